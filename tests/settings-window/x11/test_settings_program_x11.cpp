// The real program on a real X server: a second launch and the notch menu open the
// settings window; Ctrl+W closes it and the program keeps running.
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>

namespace {
// Returns the tool's trimmed standard output. A tool that did not start or is still running after
// ten seconds gives an empty string, and the exit code is not looked at.
QString run(const QString& program, const QStringList& args)
{
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(10000))
        return {};
    return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
}

// Finds the window by its exact title and only while it is visible, so an empty id means none is
// showing. Of several matches the first line is kept.
QString settingsWindowId()
{
    return run("xdotool", {"search", "--onlyvisible", "--name", "^General$"}).section('\n', 0, 0);
}

QRect geometryOf(const QString& id)
{
    const QString out = run("xwininfo", {"-id", id});
    // Reads the number after a label: "Width: 640" gives 640. The sign is optional because a
    // window can lie left of or above the screen's origin; a label that is not found gives 0.
    auto number = [&](const char* label) {
        const QRegularExpression re(QStringLiteral("%1:\\s+(-?\\d+)").arg(QLatin1String(label)));
        return re.match(out).captured(1).toInt();
    };
    return QRect(number("Absolute upper-left X"), number("Absolute upper-left Y"), number("Width"),
                 number("Height"));
}

int screenWidth()
{
    const QString out = run("xdpyinfo", {});
    const QRegularExpression re(QStringLiteral("dimensions:\\s+(\\d+)x"));
    return re.match(out).captured(1).toInt();
}
} // namespace

class SettingsProgramTest : public QObject {
    Q_OBJECT
    QTemporaryDir home_;
    // Declared after home_ and so destroyed before it: the process is gone when its folder is
    // removed.
    QProcess first_;

    QProcessEnvironment env() const
    {
        auto e = QProcessEnvironment::systemEnvironment();
        e.insert("QT_QPA_PLATFORM", "xcb");
        e.insert("XDG_CONFIG_HOME", home_.filePath("config"));
        e.insert("XDG_DATA_HOME", home_.filePath("data"));
        e.insert("XDG_RUNTIME_DIR", home_.filePath("run"));
        return e;
    }

    void launch(QProcess& p, const QStringList& args)
    {
        p.setProcessEnvironment(env());
        p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        p.start(QStringLiteral(TARVIK_BINARY), args);
        QVERIFY(p.waitForStarted());
    }

    void secondLaunch(const QStringList& args)
    {
        QProcess second;
        launch(second, args);
        QVERIFY(second.waitForFinished(30000));
        QCOMPARE(second.exitCode(), 0);
    }

    // Reads the file afresh on each call, so a polling check sees what the program has just
    // written. A missing or unparsable file gives an empty object, and the poll tries again.
    QJsonObject settingsFile() const
    {
        QFile f(home_.filePath("config/Tarvik/settings.json"));
        if (!f.open(QIODevice::ReadOnly))
            return {};
        return QJsonDocument::fromJson(f.readAll()).object();
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(home_.isValid());
        QDir(home_.path()).mkpath("run");
        // XDG asks for a runtime folder that only its owner can enter.
        QFile::setPermissions(home_.filePath("run"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        // A frame too small to use, left by an earlier run.
        QDir(home_.path()).mkpath("config/Tarvik");
        QFile f(home_.filePath("config/Tarvik/settings.json"));
        QVERIFY(f.open(QIODevice::WriteOnly));
        // The value reads x, y, width, height: 150 by 100 lies below the 200 by 120 checked later.
        // It has to be in place before the launch.
        f.write(R"({"NSWindow Frame TarvikSettings": "10 10 150 100"})");
        f.close();

        launch(first_, {});
        // Until the socket exists, a second launch has no running program to reach.
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(home_.filePath("run/tarvik.socket")), 15000);
    }

    void cleanupTestCase()
    {
        if (first_.state() == QProcess::Running) {
            ::kill(pid_t(first_.processId()), SIGTERM);
            first_.waitForFinished(15000);
        }
    }

    void linkOpensSettingsCentred()
    {
        // Shows that the plain first start opened no settings window, so the one found below comes
        // from the link.
        QVERIFY(settingsWindowId().isEmpty());
        secondLaunch({"tarvik://settings"});
        QString id;
        QTRY_VERIFY_WITH_TIMEOUT(!(id = settingsWindowId()).isEmpty(), 15000);
        const QRect g = geometryOf(id);
        // One pixel is allowed because QRect::center() rounds: a window 600 wide at x 660 has its
        // centre at (660 + 1259) / 2 = 959, while half of 1920 is 960.
        QVERIFY2(std::abs(g.center().x() - screenWidth() / 2) <= 1, qPrintable(QString::number(g.x())));

        // The small frame is gone; the one saved now is usable.
        QTRY_VERIFY_WITH_TIMEOUT(settingsFile().contains("NSWindow Frame TarvikSettings")
                                     && settingsFile().value("NSWindow Frame TarvikSettings").toString()
                                            != "10 10 150 100",
                                 10000);
        const QStringList parts = settingsFile().value("NSWindow Frame TarvikSettings").toString().split(' ');
        QCOMPARE(parts.size(), 4);
        QVERIFY(parts[2].toInt() >= 200);
        QVERIFY(parts[3].toInt() >= 120);
    }

    // Needs the window that the test before left open; Qt Test runs the slots in the order they
    // are declared.
    void ctrlWClosesAndRelaunchShowsAgain()
    {
        QString id = settingsWindowId();
        QVERIFY(!id.isEmpty());
        run("xdotool", {"windowactivate", "--sync", id});
        // Typed as a user types, into the focused window: a key event sent to the window
        // itself was seen closing it a second time once it had reopened.
        run("xdotool", {"key", "ctrl+w"});
        QTRY_VERIFY_WITH_TIMEOUT(settingsWindowId().isEmpty(), 10000);
        QCOMPARE(first_.state(), QProcess::Running);

        secondLaunch({});
        QTRY_VERIFY_WITH_TIMEOUT(!settingsWindowId().isEmpty(), 15000);
    }
};

// A core application is enough, as the test looks at the screen through command-line tools only.
TARVIK_TEST_GUILESS_MAIN(SettingsProgramTest)
#include "test_settings_program_x11.moc"
