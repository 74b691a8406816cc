/*
 * Runs a sound server and control commands that meet at one socket path in the temporary folder.
 * Ask available() first, call start() and go on only if it returns true, then give server() to the
 * client under test; the destructor stops the daemon.
 */
#pragma once

// A private PulseAudio server for tests: its own socket in a temporary folder, two null
// sinks ("one", the default, and "two", described as "Kitchen"), started and stopped by
// the test. `pactl` drives it.

#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>

namespace tarvik::testing {

class PrivatePulse {
public:
    PrivatePulse() = default;
    ~PrivatePulse() { stop(); }

    static bool available()
    {
        return !QStandardPaths::findExecutable("pulseaudio").isEmpty() &&
               !QStandardPaths::findExecutable("pactl").isEmpty();
    }

    QString server() const { return QStringLiteral("unix:") + dir_.filePath("native"); }

    bool start()
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // With these folders redirected, the daemon keeps away from the user's own settings and
        // socket.
        env.insert("HOME", dir_.path());
        env.insert("XDG_RUNTIME_DIR", dir_.path());
        env.insert("XDG_CONFIG_HOME", dir_.filePath("config"));
        env.remove("DISPLAY");
        daemon_.setProcessEnvironment(env);
        daemon_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        // -n skips the default startup script, so just the modules named here are loaded; null
        // sinks need no sound hardware.
        daemon_.start("pulseaudio",
                      {"-n", "--daemonize=no", "--use-pid-file=no", "--exit-idle-time=10", "--disable-shm=yes",
                       "--log-level=error", "-L",
                       "module-native-protocol-unix socket=" + dir_.filePath("native") + " auth-anonymous=1", "-L",
                       "module-null-sink sink_name=one", "-L",
                       "module-null-sink sink_name=two sink_properties=device.description=Kitchen"});
        if (!daemon_.waitForStarted(5000))
            return false;
        // Ready once pactl gets an answer.
        for (int i = 0; i < 100; ++i) {
            if (pactl({"info"}))
                return true;
            // 100 pauses of 50 ms make about 5 s, on top of the time pactl itself takes.
            QTest::qWait(50);
        }
        return false;
    }

    void stop()
    {
        // The destructor calls this again after a test's own stop(), so a second call has to do
        // nothing.
        if (daemon_.state() == QProcess::NotRunning)
            return;
        daemon_.kill();
        daemon_.waitForFinished(5000);
    }

    bool pactl(const QStringList& args) const
    {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("PULSE_SERVER", server());
        env.insert("HOME", dir_.path());
        p.setProcessEnvironment(env);
        // The -- comes first, so args holds a command and its values, such as -5%, and not pactl
        // options.
        p.start("pactl", QStringList{"--"} + args);
        return p.waitForFinished(5000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    }

private:
    QTemporaryDir dir_;
    QProcess daemon_;
};

} // namespace tarvik::testing
