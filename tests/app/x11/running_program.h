#pragma once

// The built program on the test's X server, with private XDG folders under one temporary
// home, over a plain coloured desktop; optionally a compositing manager and a playing media
// player. Real input through xdotool, pictures from the root window.
#include "platform/user_defaults.h"
#include "settings-model/general_settings.h"
#include "settings-model/settings_keys.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QProcess>
#include <QScreen>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <functional>
#include <memory>
#include <optional>

namespace tarvik::testing {

// The desktop's colour behind the panels.
inline constexpr QRgb kDesktop = 0xff3366aa;

inline bool xdotool(const QStringList& args)
{
    return QProcess::execute(QStringLiteral("xdotool"), args) == 0;
}

inline bool moveTo(QPoint p)
{
    return xdotool({"mousemove", QString::number(p.x()), QString::number(p.y())});
}

inline bool clickAt(QPoint p)
{
    return moveTo(p) && xdotool({"click", "1"});
}

// The X window under the pointer at `p`, as the server picks it by the windows' input shapes.
inline QString windowAt(QPoint p)
{
    QProcess q;
    q.start(QStringLiteral("xdotool"), {"mousemove", QString::number(p.x()), QString::number(p.y()),
                                        "getmouselocation", "--shell"});
    q.waitForFinished(5000);
    for (const QByteArray& line : q.readAllStandardOutput().split('\n'))
        if (line.startsWith("WINDOW="))
            return QString::fromLatin1(line.mid(7));
    return {};
}

inline QString rootWindow()
{
    QProcess q;
    q.start(QStringLiteral("xwininfo"), {"-root"});
    q.waitForFinished(5000);
    const QByteArray out = q.readAllStandardOutput();
    const int at = out.indexOf("Window id: ");
    if (at < 0)
        return {};
    bool ok = false;
    const qulonglong id = out.mid(at + 11).split(' ').value(0).toULongLong(&ok, 16);
    return ok ? QString::number(id) : QString();
}

// The top of the screen, where the notch is drawn.
inline QImage screenTop(int height = 300)
{
    QScreen* screen = QGuiApplication::primaryScreen();
    return screen->grabWindow(0, 0, 0, screen->geometry().width(), height).toImage().convertToFormat(QImage::Format_RGB32);
}

inline int screenMiddle()
{
    return QGuiApplication::primaryScreen()->geometry().center().x();
}

inline bool near(QRgb c, QRgb to, int tolerance)
{
    return std::abs(qRed(c) - qRed(to)) <= tolerance && std::abs(qGreen(c) - qGreen(to)) <= tolerance
        && std::abs(qBlue(c) - qBlue(to)) <= tolerance;
}

// The bounds of the pixels in `area` that `match`; none when there are fewer than `least`.
inline std::optional<QRect> pixelsIn(const QImage& image, QRect area, const std::function<bool(QRgb)>& match,
                                     int least = 4)
{
    area &= image.rect();
    QRect found;
    int n = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (match(image.pixel(x, y))) {
                found |= QRect(x, y, 1, 1);
                ++n;
            }
    if (n < least)
        return std::nullopt;
    return found;
}

// Waits until `look` gives the same value on three grabs 250 ms apart: a closing or opening
// notch trails on (a spring's overshoot, the glass's closing) after it first looks done.
template <typename Look>
bool waitStill(Look look, int timeout)
{
    std::optional<decltype(look())> before;
    int same = 0;
    return QTest::qWaitFor(
        [&] {
            const auto now = look();
            same = before && *before == now ? same + 1 : 0;
            before = now;
            if (same < 2)
                QTest::qWait(250);
            return same >= 2;
        },
        timeout);
}

struct RunningProgram {
    QTemporaryDir home;
    QProcess program;
    QByteArray log;
    std::unique_ptr<QProcess> compositor;
    std::unique_ptr<QProcess> player;
    // Variables the program starts with beyond the test's own (e.g. which glass draws).
    QProcessEnvironment extraEnvironment;

    QString path(const QString& relative) const { return home.filePath(relative); }

    RunningProgram()
    {
        for (const char* dir : {"home", "config/Tarvik", "data/Tarvik", "cache", "run"})
            QDir(home.path()).mkpath(dir);
        QFile::setPermissions(path("run"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QObject::connect(&program, &QProcess::readyReadStandardError, &program,
                         [this] { log += program.readAllStandardError(); });
        QProcess::execute(QStringLiteral("xsetroot"), {"-solid", "#3366aa"});
    }
    ~RunningProgram()
    {
        if (program.state() == QProcess::Running) {
            ::kill(pid_t(program.processId()), SIGTERM);
            program.waitForFinished(15000);
        }
        for (QProcess* p : {player.get(), compositor.get()})
            if (p && p->state() == QProcess::Running) {
                p->terminate();
                p->waitForFinished(5000);
            }
    }

    // The settings the program starts with: past the introduction, with `general`.
    bool writeSettings(const GeneralSettings& general) const
    {
        UserDefaults store(path("config/Tarvik/settings.json"));
        store.setObject("intro", false);
        return generalSettingsKey().write(general, store) && store.flush();
    }

    // One file kept on the tray from an earlier run.
    bool keepTrayFile() const
    {
        const QString folder = path("data/Tarvik/TrayFiles");
        QDir().mkpath(folder);
        QFile file(folder + "/kept.txt");
        QFile state(path("data/Tarvik/tray_state.json"));
        if (!file.open(QIODevice::WriteOnly) || !state.open(QIODevice::WriteOnly))
            return false;
        file.write("kept");
        state.write("[{\"url\":\"file://" + QFile::encodeName(folder) + "/kept.txt\","
                    "\"addedAt\":\"2025-01-31T09:15:00Z\",\"originalName\":\"kept.txt\"}]");
        return true;
    }

    bool startCompositor()
    {
        compositor = std::make_unique<QProcess>();
        compositor->start(QStringLiteral("xcompmgr"), {});
        if (!compositor->waitForStarted())
            return false;
        QTest::qWait(500);
        return true;
    }

    // A media player on the session bus playing a generated tone; false where none can run.
    bool startPlayer(const QString& script = QStringLiteral("/usr/lib/mpv-mpris/mpris.so"))
    {
        if (QStandardPaths::findExecutable("mpv").isEmpty() || QStandardPaths::findExecutable("ffmpeg").isEmpty()
            || !QFile::exists(script) || qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS"))
            return false;
        const QString song = path("song.mp3");
        if (QProcess::execute("ffmpeg", {"-loglevel", "error", "-y", "-f", "lavfi", "-i",
                                         "sine=frequency=440:duration=120", "-metadata", "title=First Song", song})
            != 0)
            return false;
        player = std::make_unique<QProcess>();
        player->start("mpv", {"--no-config", "--script=" + script, "--ao=null", "--vo=null", "--no-terminal",
                              "--loop=inf", "--", song});
        return player->waitForStarted();
    }

    bool launch()
    {
        auto e = QProcessEnvironment::systemEnvironment();
        e.insert("QT_QPA_PLATFORM", "xcb");
        e.insert("HOME", path("home"));
        e.insert("XDG_CONFIG_HOME", path("config"));
        e.insert("XDG_DATA_HOME", path("data"));
        e.insert("XDG_CACHE_HOME", path("cache"));
        e.insert("XDG_RUNTIME_DIR", path("run"));
        e.insert(extraEnvironment);
        QFile::remove(path("run/tarvik.socket"));
        log.clear();
        program.setProcessEnvironment(e);
        program.start(QStringLiteral(TARVIK_BINARY), {});
        return program.waitForStarted()
            && QTest::qWaitFor([this] { return QFile::exists(path("run/tarvik.socket")); }, 15000);
    }

    bool quit()
    {
        ::kill(pid_t(program.processId()), SIGTERM);
        return program.waitForFinished(15000) && program.exitStatus() == QProcess::NormalExit
            && program.exitCode() == 0;
    }
};

} // namespace tarvik::testing
