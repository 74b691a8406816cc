#include "app/quit_signals.h"

#include <QSignalSpy>
#include <QTest>

#include <csignal>

using tarvik::QuitSignals;

class QuitSignalsTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void signalsAskToQuitThenRepeatsAreIgnoredUntilExit_data()
    {
        QTest::addColumn<int>("signalNumber");
        QTest::newRow("SIGTERM") << SIGTERM;
        QTest::newRow("SIGINT") << SIGINT;
    }

    void signalsAskToQuitThenRepeatsAreIgnoredUntilExit()
    {
        QFETCH(int, signalNumber);
        {
            QuitSignals signals_;
            QSignalSpy quit(&signals_, &QuitSignals::quitRequested);
            QCOMPARE(::raise(signalNumber), 0);
            QVERIFY(quit.wait(5000));
            QCOMPARE(quit.at(0).at(0).toInt(), signalNumber);
        }
        // Teardown goes on after the handler object is gone: a repeat must not end the
        // process with the default action (it would end this test too).
        QCOMPARE(::raise(signalNumber), 0);
        QCOMPARE(::raise(signalNumber), 0);

        QuitSignals again; // a later handler takes the signals back
        QSignalSpy quit(&again, &QuitSignals::quitRequested);
        QCOMPARE(::raise(signalNumber), 0);
        QVERIFY(quit.wait(5000));
    }
};

TARVIK_TEST_GUILESS_MAIN(QuitSignalsTest)
#include "test_quit_signals.moc"
