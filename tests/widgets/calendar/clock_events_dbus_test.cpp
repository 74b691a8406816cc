// Runs under its own `dbus-run-session`: a mock logind on that private bus.
#include "platform/linux/linux_clock_events.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QFile>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace tarvik::linux_platform;

namespace {
const QString kLogin1 = QStringLiteral("org.freedesktop.login1");

// Asks the mock, through its own control interface, to emit the signal with any signature and
// value, which lets a test send a wrongly typed one. A failed check in here returns only from this
// helper, so the calling test runs on although it is already marked as failed.
void emitPrepareForSleep(const QString& signature, const QVariant& value)
{
    QDBusMessage call = QDBusMessage::createMethodCall(kLogin1, "/org/freedesktop/login1", "org.freedesktop.DBus.Mock",
                                                       "EmitSignal");
    // The mock expects interface, signal name, signature and then a single array holding the
    // signal's arguments, hence the list wrapped as one variant.
    call << QStringLiteral("org.freedesktop.login1.Manager") << QStringLiteral("PrepareForSleep") << signature
         << QVariant::fromValue(QVariantList{value});
    const QDBusMessage reply = QDBusConnection::sessionBus().call(call);
    QVERIFY2(reply.type() == QDBusMessage::ReplyMessage, qPrintable(reply.errorMessage()));
}
} // namespace

class TestClockEventsDbus : public QObject {
    Q_OBJECT
    QProcess logind_;

private Q_SLOTS:
    void initTestCase()
    {
        if (qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS"))
            QSKIP("needs a private session bus (run through dbus-run-session)");
        logind_.start("/usr/bin/python3", {"-m", "dbusmock", "--session", "-t", "logind"});
        QVERIFY(logind_.waitForStarted());
        // A started process does not yet own its bus name, so the test polls until the name is
        // registered.
        QTRY_VERIFY_WITH_TIMEOUT(QDBusConnection::sessionBus().interface()->isServiceRegistered(kLogin1), 15000);
    }
    void cleanupTestCase()
    {
        logind_.terminate();
        logind_.waitForFinished(5000);
    }

    void resumeComesFromPrepareForSleepFalse()
    {
        QTemporaryDir dir;
        LinuxClockEvents events(QDBusConnection::sessionBus(), dir.filePath("localtime"));
        QSignalSpy resumed(&events, &LinuxClockEvents::resumed);
        emitPrepareForSleep("b", true);        // going to sleep: nothing
        emitPrepareForSleep("s", "false");     // a peer sending the wrong type: ignored
        emitPrepareForSleep("b", false);       // woke up
        // Waiting runs the event loop, which delivers the bus signals queued by the calls above.
        QVERIFY(resumed.wait(5000));
        QCOMPARE(resumed.count(), 1);
    }

    void zoneChangeFollowsTheLocaltimeLink()
    {
        QTemporaryDir dir;
        const QString link = dir.filePath("localtime");
        QVERIFY(QFile::link("/usr/share/zoneinfo/Europe/Berlin", link));
        LinuxClockEvents events(QDBusConnection::sessionBus(), link);
        QSignalSpy zone(&events, &LinuxClockEvents::timeZoneChanged);
        // QFile::link does not replace an existing file, so the old link goes first. The watcher
        // therefore has to cope with a moment in which the path does not exist.
        QVERIFY(QFile::remove(link));
        QVERIFY(QFile::link("/usr/share/zoneinfo/America/Santiago", link));
        QVERIFY(zone.wait(5000));
    }
};

TARVIK_TEST_GUILESS_MAIN(TestClockEventsDbus)
#include "clock_events_dbus_test.moc"
