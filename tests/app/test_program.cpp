// The real program: single instance hand-off and quitting on signals.
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <memory>

// Runs the built program as child processes and judges it from outside, by its socket file,
// output, exit code and exit status. Each test gets a private home directory, and the processes it
// starts share that home, which is how a second launch finds the first. Tests that need a running
// instance wait for its socket before going on, since an earlier launch or signal could arrive
// before it is ready. They end that instance with SIGTERM and wait for it to finish.
class ProgramTest : public QObject {
    Q_OBJECT
    // One home per test function: a second program must not find the first one's files.
    std::unique_ptr<QTemporaryDir> homeDir_;

    QString home(const QString& path) const { return homeDir_->filePath(path); }

    // Keeps the system environment but points the XDG directories into the test's home, so neither
    // the user's files nor an instance the user is running get involved. The offscreen platform
    // lets the program run without a display.
    QProcessEnvironment env() const
    {
        auto e = QProcessEnvironment::systemEnvironment();
        e.insert("QT_QPA_PLATFORM", "offscreen");
        e.insert("XDG_CONFIG_HOME", home("config"));
        e.insert("XDG_DATA_HOME", home("data"));
        e.insert("XDG_RUNTIME_DIR", home("run"));
        return e;
    }

    void start(QProcess& p, const QStringList& args = {})
    {
        p.setProcessEnvironment(env());
        // The child's error output goes straight to the test's own, where it helps to explain a
        // failure. It cannot be read back from the QProcess, so tests that inspect error text
        // start their process by hand instead.
        p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        p.start(QStringLiteral(TARVIK_BINARY), args);
        QVERIFY(p.waitForStarted());
    }

private Q_SLOTS:
    void init()
    {
        homeDir_ = std::make_unique<QTemporaryDir>();
        QVERIFY(homeDir_->isValid());
        QDir(homeDir_->path()).mkpath("run");
        // Owner-only access is what the XDG convention asks of a runtime directory. The directory
        // has to exist before its permissions can be set.
        QFile::setPermissions(home("run"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    // The QProcess objects are local to the test functions, and their destructors kill a child
    // that still runs. After a failed check, the child is therefore gone before its home is
    // removed.
    void cleanup() { homeDir_.reset(); }

    void secondLaunchHandsOverAndExits()
    {
        QProcess first;
        start(first);
        // The first instance is listening once its socket exists.
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(home("run/tarvik.socket")), 15000);

        QProcess second;
        start(second, {"tarvik://settings"});
        QVERIFY(second.waitForFinished(15000));
        QCOMPARE(second.exitStatus(), QProcess::NormalExit);
        QCOMPARE(second.exitCode(), 0);
        // The hand-over must leave the first instance running, not replace it.
        QCOMPARE(first.state(), QProcess::Running);

        ::kill(pid_t(first.processId()), SIGTERM);
        QVERIFY(first.waitForFinished(15000));
        QCOMPARE(first.exitStatus(), QProcess::NormalExit);
        QCOMPARE(first.exitCode(), 0);
    }

    void refusedHandOverFailsTheSecondLaunch()
    {
        QProcess first;
        start(first);
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(home("run/tarvik.socket")), 15000);

        QProcess second;
        second.setProcessEnvironment(env());
        // The repeated character takes two bytes in UTF-8, so each argument is about 120,000 bytes
        // and the four together about 480,000. Linux limits a single argument to 128 KiB, which is
        // why the bulk is spread over several.
        const QString huge = "tarvik://" + QString(60000, QChar(0xfc));
        second.start(QStringLiteral(TARVIK_BINARY), {huge, huge, huge, huge});
        QVERIFY(second.waitForFinished(15000));
        QCOMPARE(second.exitStatus(), QProcess::NormalExit);
        // Unlike an accepted hand-over, a refusal must show in the exit code, and the reason must
        // appear on the error output.
        QCOMPARE(second.exitCode(), 1);
        QVERIFY(second.readAllStandardError().contains("refused the request"));
        QCOMPARE(first.state(), QProcess::Running);

        ::kill(pid_t(first.processId()), SIGTERM);
        QVERIFY(first.waitForFinished(15000));
        QCOMPARE(first.exitCode(), 0);
    }

    // Answered by the launched program itself, without a display, whether or not
    // another instance runs.
    void helpAndVersionAreAnsweredHere_data()
    {
        QTest::addColumn<QString>("option");
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<bool>("othersRunning");
        QTest::newRow("--help") << "--help" << QByteArray("Usage: tarvik") << false;
        // The trailing newline is part of the expected prefix, so extra text after the version
        // number would fail the comparison.
        QTest::newRow("--version") << "--version" << QByteArray("tarvik " TARVIK_VERSION "\n") << false;
        QTest::newRow("--help, another instance running") << "--help" << QByteArray("Usage: tarvik") << true;
    }

    void helpAndVersionAreAnsweredHere()
    {
        QFETCH(QString, option);
        QFETCH(QByteArray, answer);
        QFETCH(bool, othersRunning);
        QProcess first;
        if (othersRunning) {
            start(first);
            QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(home("run/tarvik.socket")), 15000);
        }
        QProcess p;
        auto e = env();
        // With the xcb platform and no display to connect to, creating a GUI application would
        // abort. A normal exit with code 0 shows that the option was answered before that point.
        e.remove("DISPLAY");
        e.remove("WAYLAND_DISPLAY");
        e.insert("QT_QPA_PLATFORM", "xcb");
        p.setProcessEnvironment(e);
        p.start(QStringLiteral(TARVIK_BINARY), {option});
        QVERIFY(p.waitForFinished(15000));
        QCOMPARE(p.exitStatus(), QProcess::NormalExit);
        QCOMPARE(p.exitCode(), 0);
        QVERIFY2(p.readAllStandardOutput().startsWith(answer), answer.constData());
        if (othersRunning) {
            QCOMPARE(first.state(), QProcess::Running);
            ::kill(pid_t(first.processId()), SIGTERM);
            QVERIFY(first.waitForFinished(15000));
        }
    }

    void emptyArgumentsAreIgnored()
    {
        QProcess first;
        start(first);
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(home("run/tarvik.socket")), 15000);
        QProcess second;
        second.setProcessEnvironment(env());
        // Null strings reach the program as two empty arguments. They must neither cause a refusal
        // nor a failing exit code.
        second.start(QStringLiteral(TARVIK_BINARY), {QString(), QString()});
        QVERIFY(second.waitForFinished(15000));
        QCOMPARE(second.exitCode(), 0);
        QVERIFY(!second.readAllStandardError().contains("refused"));
        ::kill(pid_t(first.processId()), SIGTERM);
        QVERIFY(first.waitForFinished(15000));
        QCOMPARE(first.exitCode(), 0);
    }

    void quitsCleanlyOnSignals_data()
    {
        QTest::addColumn<QList<int>>("signalNumbers");
        QTest::newRow("SIGINT") << QList<int>{SIGINT};
        // Signals after the first may arrive while shutdown is already under way, and they must
        // not cut it short.
        QTest::newRow("repeats while quitting") << QList<int>{SIGTERM, SIGTERM, SIGINT, SIGTERM};
    }

    void quitsCleanlyOnSignals()
    {
        QFETCH(QList<int>, signalNumbers);
        QProcess p;
        start(p);
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(home("run/tarvik.socket")), 15000);
        // The launch has run: the notes store exists.
        QTRY_VERIFY_WITH_TIMEOUT(!QDir(home("data/Tarvik")).entryList(QDir::Files).isEmpty(), 15000);
        for (int signalNumber : signalNumbers)
            ::kill(pid_t(p.processId()), signalNumber);
        QVERIFY(p.waitForFinished(15000));
        // A process killed by a signal's default action is reported as CrashExit, so NormalExit
        // shows that the signals were handled.
        QCOMPARE(p.exitStatus(), QProcess::NormalExit);
        QCOMPARE(p.exitCode(), 0);
    }
};

TARVIK_TEST_GUILESS_MAIN(ProgramTest)
#include "test_program.moc"
