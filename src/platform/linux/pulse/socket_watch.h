#pragma once

#include <QObject>
#include <QString>

class QFileSystemWatcher;

namespace tarvik::linux_platform {

// Tells when a file appears at a path or is replaced there (a server starting again
// recreates its socket), without polling: the kernel reports changes to the nearest folder
// that exists on the way to it.
class SocketWatch final : public QObject {
    Q_OBJECT
public:
    explicit SocketWatch(QString path, QObject* parent = nullptr);
    ~SocketWatch() override;

    QString path() const { return path_; }
    // Watches only while on; switching on takes the file as it stands now as the known one.
    void setWatching(bool on);
    bool isWatching() const { return watcher_ != nullptr; }

Q_SIGNALS:
    // A file at the path that was not there, or not this one, when last looked at.
    void appeared();

private:
    struct Identity {
        bool exists = false;
        quint64 device = 0;
        quint64 inode = 0;
        qint64 changedNs = 0;
        bool operator==(const Identity&) const = default;
    };
    Identity look() const;
    void follow();
    void changed();

    QString path_;
    QFileSystemWatcher* watcher_ = nullptr;
    Identity known_;
};

} // namespace tarvik::linux_platform
