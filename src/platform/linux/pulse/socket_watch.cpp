/*
 * Finds out when the file at one path appears or is replaced. Switching on records the file's
 * identity and picks a folder to watch. Each change in that folder picks the folder again, then
 * compares identities and signals if a different file is there.
 */
#include "socket_watch.h"

#include <QDir>
#include <QFileInfo>
#include <QFileSystemWatcher>

#include <sys/stat.h>

namespace tarvik::linux_platform {

SocketWatch::SocketWatch(QString path, QObject* parent) : QObject(parent), path_(QDir::cleanPath(path)) {}

SocketWatch::~SocketWatch() = default;

void SocketWatch::setWatching(bool on)
{
    if (on == isWatching())
        return;
    if (!on) {
        delete watcher_;
        watcher_ = nullptr;
        return;
    }
    watcher_ = new QFileSystemWatcher(this);
    connect(watcher_, &QFileSystemWatcher::directoryChanged, this, &SocketWatch::changed);
    known_ = look();
    follow();
}

SocketWatch::Identity SocketWatch::look() const
{
    struct stat st {};
    if (::lstat(QFile::encodeName(path_).constData(), &st) != 0)
        return {};
    // A file recreated under the same inode number still differs by its change time.
    return {true, st.st_dev, st.st_ino, qint64(st.st_ctim.tv_sec) * 1000000000 + st.st_ctim.tv_nsec};
}

// Watches the folder that holds the path, or the nearest one above it that exists, so the
// folders on the way being made are seen too.
void SocketWatch::follow()
{
    QString dir = QFileInfo(path_).path();
    // With /run/user/1000 present but its pulse folder missing, the watch lands on /run/user/1000.
    while (!QFileInfo(dir).isDir()) {
        const QString up = QFileInfo(dir).path();
        if (up == dir)
            break;
        dir = up;
    }
    const QStringList watched = watcher_->directories();
    if (watched == QStringList{dir})
        return;
    if (!watched.isEmpty())
        watcher_->removePaths(watched);
    watcher_->addPath(dir);
}

void SocketWatch::changed()
{
    if (!watcher_)
        return;
    // Moved before looking, so a file made before the new watch began is still found.
    follow();
    const Identity now = look();
    if (now == known_)
        return;
    // A removal is recorded without a signal, so the next file there counts as new.
    known_ = now;
    if (now.exists)
        Q_EMIT appeared();
}

} // namespace tarvik::linux_platform
