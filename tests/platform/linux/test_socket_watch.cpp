#include "platform/linux/pulse/socket_watch.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace tarvik::linux_platform;

namespace {

bool makeFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly);
}

} // namespace

// What wakes a reconnect to a server that was not there: its socket appearing, without a poll.
class TestSocketWatch : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The folders on the way are made one after the other, as a server starting makes them.
    void appearsBelowFoldersMadeLater()
    {
        QTemporaryDir root;
        const QString socket = root.filePath("run/pulse/native");
        SocketWatch watch(socket);
        QSignalSpy appeared(&watch, &SocketWatch::appeared);
        watch.setWatching(true);

        QVERIFY(QDir(root.path()).mkpath("run"));
        QVERIFY(QDir(root.path()).mkpath("run/pulse"));
        QVERIFY(makeFile(root.filePath("run/pulse/pid")));
        QVERIFY(makeFile(socket));
        QTRY_COMPARE(appeared.count(), 1);
    }

    // A stale socket left by a server that died is replaced by the next one.
    void replacedSocket()
    {
        QTemporaryDir root;
        const QString socket = root.filePath("native");
        QVERIFY(makeFile(socket));
        SocketWatch watch(socket);
        QSignalSpy appeared(&watch, &SocketWatch::appeared);
        watch.setWatching(true);

        QVERIFY(QFile::remove(socket));
        QVERIFY(makeFile(root.filePath("moved-in")));
        QVERIFY(QFile::rename(root.filePath("moved-in"), socket));
        QTRY_COMPARE(appeared.count(), 1);

        // Watching again after a pause, it is told of the next replacement too.
        watch.setWatching(false);
        watch.setWatching(true);
        QVERIFY(QFile::remove(socket));
        QVERIFY(makeFile(socket));
        QTRY_COMPARE(appeared.count(), 2);
    }
};

TARVIK_TEST_GUILESS_MAIN(TestSocketWatch)
#include "test_socket_watch.moc"
