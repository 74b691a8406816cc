#include "app/single_instance.h"

#include <QLocalSocket>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using tarvik::SingleInstance;

class SingleInstanceTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void forwardsReopenAndUrls()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("tarvik.socket");
        SingleInstance running(path);
        QVERIFY(running.listen());
        QSignalSpy reopen(&running, &SingleInstance::reopenRequested);
        QSignalSpy urls(&running, &SingleInstance::openUrlsRequested);

        SingleInstance second(path);
        QVERIFY(second.forwardToRunningInstance({}));
        QTRY_COMPARE(reopen.count(), 1);
        QVERIFY(second.forwardToRunningInstance({"tarvik://a", "tarvik://b c"}));
        QTRY_COMPARE(urls.count(), 2);
        QCOMPARE(urls.at(1).at(0).toStringList(), QStringList{"tarvik://b c"});
    }

    void noRunningInstanceMeansNoHandOver()
    {
        QTemporaryDir dir;
        SingleInstance alone(dir.filePath("tarvik.socket"));
        QVERIFY(!alone.forwardToRunningInstance({}, 200));
    }

    void takesOverAStaleSocket()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("tarvik.socket");
        {
            QFile stale(path); // left behind by a process that died
            QVERIFY(stale.open(QIODevice::WriteOnly));
        }
        SingleInstance running(path);
        QVERIFY(running.listen());
    }

    void garbageFromAPeerIsIgnored()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("tarvik.socket");
        SingleInstance running(path);
        QVERIFY(running.listen());
        QSignalSpy reopen(&running, &SingleInstance::reopenRequested);
        QLocalSocket peer;
        peer.connectToServer(path);
        QVERIFY(peer.waitForConnected(1000));
        peer.write(QByteArray(100 * 1024, 'x')); // no line end, oversized
        peer.write("\nreopen\n");
        peer.waitForBytesWritten(1000);
        // The instance hangs up on an oversized request; only then is nothing more to come.
        QTRY_COMPARE(peer.state(), QLocalSocket::UnconnectedState);
        QCOMPARE(reopen.count(), 0);
    }
};

QTEST_GUILESS_MAIN(SingleInstanceTest)
#include "test_single_instance.moc"
