#pragma once

// The real program in a home of its own: private HOME and XDG folders in a temporary
// folder, the environment that points it there on the X server, and what the top of the
// screen then shows.

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QProcessEnvironment>
#include <QScreen>
#include <QTemporaryDir>

namespace tarvik::testing {

class ProgramHome {
public:
    ProgramHome()
    {
        for (const char* folder : {"home", "config/Tarvik", "data", "cache", "run"})
            QDir(dir_.path()).mkpath(QLatin1String(folder));
        QFile::setPermissions(path("run"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

    bool isValid() const { return dir_.isValid(); }
    QString path(const QString& relative) const { return dir_.filePath(relative); }
    QString settingsPath() const { return path("config/Tarvik/settings.json"); }

    QProcessEnvironment environment() const
    {
        auto e = QProcessEnvironment::systemEnvironment();
        e.insert("QT_QPA_PLATFORM", "xcb");
        e.insert("HOME", path("home"));
        e.insert("XDG_CONFIG_HOME", path("config"));
        e.insert("XDG_DATA_HOME", path("data"));
        e.insert("XDG_CACHE_HOME", path("cache"));
        e.insert("XDG_RUNTIME_DIR", path("run"));
        return e;
    }

    // The program is listening (and so has started) once its socket is there.
    QString socketPath() const { return path("run/tarvik.socket"); }

private:
    QTemporaryDir dir_;
};

// The top `height` rows of the primary screen, as the X server shows them.
inline QImage screenTop(int height)
{
    QScreen* screen = QGuiApplication::primaryScreen();
    return screen->grabWindow(0, 0, 0, screen->geometry().width(), height).toImage().convertToFormat(QImage::Format_RGB32);
}

} // namespace tarvik::testing
