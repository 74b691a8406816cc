// Shows the glass backdrop on each path and the public glass fallbacks over the desktop's
// wallpaper, with an open glass notch and a group of glass buttons. `--grab FILE` saves one
// frame, once the wallpaper is in, and exits.

#include "glass/buttons/glass_button_services.h"
#include "glass/renderer/backdrop/glass_environment.h"
#include "glass/renderer/backdrop/glass_graphics.h"
#include "notch/glass-views/notch_surface.h"
#include "platform/desktop_settings.h"
#include "platform/linux/linux_services.h"
#include "platform/linux/portal_settings_reader.h"
#include "platform/linux/x11/x11_root_wallpaper.h"
#include "platform/pointer_location.h"
#include "platform/user_defaults.h"
#include "platform/wallpaper_source.h"

#include <QCommandLineParser>
#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQuickWindow>
#include <QTimer>
#include <QUrl>
#include <QtQml/qqmlextensionplugin.h>

#include <memory>

Q_IMPORT_QML_PLUGIN(Tarvik_GlassPlugin)
Q_IMPORT_QML_PLUGIN(Tarvik_GlassButtonsPlugin)
Q_IMPORT_QML_PLUGIN(Tarvik_Notch_GlassPlugin)

using namespace tarvik;

int main(int argc, char* argv[])
{
    QGuiApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addHelpOption();
    const QCommandLineOption grab(QStringLiteral("grab"), QStringLiteral("Save a frame to FILE and exit."),
                                  QStringLiteral("FILE"));
    parser.addOption(grab);
    parser.process(app);

    glass_graphics::prepare();
    DesktopSettings settings;
    linux_platform::PortalSettingsReader portal(QDBusConnection::sessionBus(), &settings);
    WallpaperSource wallpaper;
    std::unique_ptr<x11::X11RootWallpaper> root;
    if (QGuiApplication::platformName() == QLatin1String("xcb"))
        root = std::make_unique<x11::X11RootWallpaper>(&wallpaper, &settings);
    GlassEnvironment::instance().install(&settings, &wallpaper);
    UserDefaults defaults; // in memory: the gallery stores nothing
    linux_platform::NoHaptics haptics;
    CursorPointerLocation pointer;
    GlassButtonServices::instance().install(&defaults, &haptics, &pointer, nullptr);

    // A notch standing open in the glass look, still: no pointer, no video.
    NotchSurface notch;
    NotchSurfaceState open;
    open.glassLook = true;
    open.notchSize = QSizeF(200, 32);
    open.pose = 1.0;
    open.targetPose = 1.0;
    open.morph = GlassMorph::fromPose(1.0);
    open.stainLag = 1.0;
    open.renderVisible = true;
    notch.setState(open);

    QQmlApplicationEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/"));
    engine.setInitialProperties({{QStringLiteral("notchSurface"), QVariant::fromValue(&notch)}});
    QObject::connect(&engine, &QQmlApplicationEngine::objectCreationFailed, &app,
                     [] { QCoreApplication::exit(1); }, Qt::QueuedConnection);
    engine.load(QUrl(QStringLiteral("qrc:/Tarvik/GlassGallery/Main.qml")));
    if (engine.rootObjects().isEmpty())
        return 1;

    if (parser.isSet(grab)) {
        auto* window = qobject_cast<QQuickWindow*>(engine.rootObjects().constFirst());
        const QString file = parser.value(grab);
        auto save = [window, file] {
            // Let the blurred wallpaper reach the panes first.
            QTimer::singleShot(1500, window, [window, file] {
                const bool ok = window->grabWindow().save(file);
                QCoreApplication::exit(ok ? 0 : 2);
            });
        };
        if (root)
            QObject::connect(root.get(), &x11::X11RootWallpaper::updated, window, save, Qt::SingleShotConnection);
        else
            save();
    }
    return app.exec();
}
