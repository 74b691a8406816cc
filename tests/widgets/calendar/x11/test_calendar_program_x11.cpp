// The running program picks up an event file written while it runs, raises the calendar
// live activity for it, and drops both when the file is deleted.
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>

// One process serves all the tests: initTestCase() starts it on a private home, each test changes
// files in its calendar folder, and what the program made of them is read from its error output.
class CalendarProgramTest : public QObject {
    Q_OBJECT
    QTemporaryDir home_;
    // Declared after home_, so it is destroyed first and the folder is not deleted under a running
    // program.
    QProcess program_;
    QByteArray log_;

    // Moves whatever has arrived into log_ and searches the whole of it. A needle split over two
    // reads is therefore still found, and one seen once stays found, which lets a test join two
    // needles with && while it polls.
    bool logged(const QByteArray& needle)
    {
        log_ += program_.readAllStandardError();
        return log_.contains(needle);
    }

    // On a miss the program's own account is what tells a slow program from a stuck one.
    void explainMiss()
    {
        if (QTest::currentTestFailed())
            qWarning("program %s; its last output:\n%s", program_.state() == QProcess::Running ? "running" : "gone",
                     log_.right(4000).constData());
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(home_.isValid());
        for (const char* d : {"run", "config", "data/calendars/work"})
            QVERIFY(QDir(home_.path()).mkpath(d));
        // The XDG rules ask for a runtime folder that only its owner can enter, mode 0700.
        QFile::setPermissions(home_.filePath("run"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        auto env = QProcessEnvironment::systemEnvironment();
        env.insert("HOME", home_.path());
        env.insert("XDG_CONFIG_HOME", home_.filePath("config"));
        env.insert("XDG_DATA_HOME", home_.filePath("data"));
        env.insert("XDG_RUNTIME_DIR", home_.filePath("run"));
        // The needles are lines of the program's calendar log, so its debug output has to be
        // switched on.
        env.insert("QT_LOGGING_RULES", "tarvik.calendar.debug=true");
        program_.setProcessEnvironment(env);
        program_.start(QStringLiteral(TARVIK_BINARY));
        QVERIFY(program_.waitForStarted());
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(home_.filePath("run/tarvik.socket")), 20000);
        // The store's first reading has reached the model.
        QTRY_VERIFY_WITH_TIMEOUT(logged("store changed: reload"), 20000);
    }

    // QtTest calls this after each test function, failed ones included, while the program is still
    // running for the next.
    void cleanup() { explainMiss(); }

    void cleanupTestCase()
    {
        if (program_.state() == QProcess::Running) {
            ::kill(pid_t(program_.processId()), SIGTERM);
            program_.waitForFinished(15000);
        }
    }

    void eventWrittenWhileRunningIsPublishedThenRemoved()
    {
        // Ten minutes ahead, so that the event is near enough to raise the live activity. The time
        // is UTC to agree with the Z in the stamp.
        const QDateTime start = QDateTime::currentDateTimeUtc().addSecs(600);
        // The quoted T and Z are copied as they are: 09:05 on 10 March 2026 gives
        // 20260310T090500Z.
        const QByteArray stamp = start.toString("yyyyMMdd'T'HHmmss'Z'").toLatin1();
        const QByteArray end = start.addSecs(1800).toString("yyyyMMdd'T'HHmmss'Z'").toLatin1();
        const QString path = home_.filePath("data/calendars/work/standup.ics");
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("BEGIN:VCALENDAR\r\nVERSION:2.0\r\nBEGIN:VEVENT\r\nUID:standup-x11\r\nSUMMARY:Standup\r\nDTSTART:" + stamp
                   + "\r\nDTEND:" + end + "\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n");
        // Closing flushes the buffered text to disk, so the clock below starts with the file
        // complete.
        file.close();
        QElapsedTimer clock;
        clock.start();
        QTRY_VERIFY_WITH_TIMEOUT(logged("standup-x11@") && logged("insert calendar for standup-x11"), 15000);
        qInfo("published and raised %lld ms after the write", clock.elapsed());

        QVERIFY(QFile::remove(path));
        clock.restart();
        // Both must go: the event from the published list and the activity raised for it.
        QTRY_VERIFY_WITH_TIMEOUT(logged("publish 0 events") && logged("remove calendar"), 15000);
        qInfo("withdrawn %lld ms after the delete", clock.elapsed());
    }

    // A rule libical would search minute by minute until the year 2582 must not hold the
    // calendar's worker: an event written beside it is published as promptly.
    void eventBesideAnEndlessRuleIsPublished()
    {
        const QString hostile = home_.filePath("data/calendars/work/hostile.ics");
        QFile rule(hostile);
        QVERIFY(rule.open(QIODevice::WriteOnly));
        // Written and closed before the good event, so the rule is already in the folder when
        // review.ics arrives.
        rule.write("BEGIN:VCALENDAR\r\nVERSION:2.0\r\nBEGIN:VEVENT\r\nUID:never\r\nDTSTART:20200101T090000Z\r\n"
                   "RRULE:FREQ=MINUTELY;BYMONTH=2;BYMONTHDAY=30\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n");
        rule.close();
        const QDateTime start = QDateTime::currentDateTimeUtc().addSecs(900);
        const QString path = home_.filePath("data/calendars/work/review.ics");
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("BEGIN:VCALENDAR\r\nVERSION:2.0\r\nBEGIN:VEVENT\r\nUID:review-x11\r\nSUMMARY:Review\r\nDTSTART:"
                   + start.toString("yyyyMMdd'T'HHmmss'Z'").toLatin1() + "\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n");
        file.close();
        // The UID differs from that of the other test because log_ still holds the earlier lines.
        QTRY_VERIFY_WITH_TIMEOUT(logged("review-x11@"), 15000);
        QVERIFY(QFile::remove(path) && QFile::remove(hostile));
    }
};

TARVIK_TEST_GUILESS_MAIN(CalendarProgramTest)
#include "test_calendar_program_x11.moc"
