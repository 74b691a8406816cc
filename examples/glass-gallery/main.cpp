// Shows the glass backdrop on each path, our GPU glass (a notch, buttons, a magnifying
// selector) and the public glass fallbacks over the desktop's wallpaper. `--grab FILE`
// saves one frame, once the wallpaper is in, and exits.

#include "glass/renderer/backdrop/glass_environment.h"
#include "glass/renderer/backdrop/glass_graphics.h"
#include "glass/renderer/backdrop/glass_slab_source.h"
#include "glass/renderer/sdf/sdf_field_source.h"
#include "glass/renderer/sdf/sdf_scratch_worker.h"
#include "platform/desktop_settings.h"
#include "platform/linux/portal_settings_reader.h"
#include "platform/linux/x11/x11_root_wallpaper.h"
#include "platform/wallpaper_source.h"

#include <QCommandLineParser>
#include <QGuiApplication>
#include <QPainterPath>
#include <QQmlApplicationEngine>
#include <QQmlContext>
#include <QQuickWindow>
#include <QTimer>
#include <QUrl>
#include <QtQml/qqmlextensionplugin.h>

#include <memory>

Q_IMPORT_QML_PLUGIN(Tarvik_GlassPlugin)

using namespace tarvik;

namespace {

// A path of lines and cubics as a slab contour: the start, then cubic triples.
std::vector<QPointF> contourOf(const QPainterPath& path)
{
    std::vector<QPointF> out;
    QPointF last;
    for (int i = 0; i < path.elementCount(); ++i) {
        const QPainterPath::Element e = path.elementAt(i);
        if (e.isMoveTo()) {
            if (!out.empty())
                break;
            out.push_back(e);
        } else if (e.isLineTo()) {
            out.push_back(last + (QPointF(e) - last) / 3);
            out.push_back(last + (QPointF(e) - last) * 2 / 3);
            out.push_back(e);
        } else if (e.isCurveTo()) {
            out.push_back(e);
            out.push_back(path.elementAt(i + 1));
            out.push_back(path.elementAt(i + 2));
            i += 2;
        }
        last = out.back();
    }
    return out;
}

// The open notch: a body with round lower corners and ears curving out at the top.
GlassSlab notchSlab(double w, double h)
{
    const double ear = 14, r = 36;
    QPainterPath p;
    p.moveTo(0, 0);
    p.lineTo(w, 0);
    p.cubicTo(w - ear * 0.5, 0, w - ear, ear * 0.5, w - ear, ear);
    p.lineTo(w - ear, h - r);
    p.cubicTo(w - ear, h - r * 0.45, w - ear - r * 0.55, h, w - ear - r, h);
    p.lineTo(ear + r, h);
    p.cubicTo(ear + r * 0.45, h, ear, h - r * 0.45, ear, h - r);
    p.lineTo(ear, ear);
    p.cubicTo(ear, ear * 0.5, ear * 0.5, 0, 0, 0);
    GlassSlab slab;
    slab.width = w;
    slab.height = h;
    slab.top = 0;
    slab.left = 0;
    slab.contour = contourOf(p);
    return slab;
}

} // namespace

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
    SDFScratchWorker worker;
    SDFFieldSource fields(nullptr, worker);
    GlassEnvironment::instance().installFieldSource(&fields);

    GlassSlabSource notch, buttons;
    notch.setProvider([](double w, double h) { return std::vector<GlassSlab>{notchSlab(w, h)}; });
    buttons.setProvider([](double, double h) {
        std::vector<GlassSlab> out;
        for (int i = 0; i < 5; ++i) {
            GlassSlab b;
            b.width = 48;
            b.height = h - 4;
            b.cornerRadius = 24;
            b.ellipse = i == 2;
            b.top = 2;
            b.left = 4 + i * 54;
            out.push_back(b);
        }
        return out;
    });

    QQmlApplicationEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/"));
    engine.rootContext()->setContextProperty(QStringLiteral("notchSlabs"), &notch);
    engine.rootContext()->setContextProperty(QStringLiteral("buttonSlabs"), &buttons);
    QObject::connect(&engine, &QQmlApplicationEngine::objectCreationFailed, &app,
                     [] { QCoreApplication::exit(1); }, Qt::QueuedConnection);
    engine.load(QUrl(QStringLiteral("qrc:/Tarvik/GlassGallery/Main.qml")));
    if (engine.rootObjects().isEmpty())
        return 1;

    int rc;
    {
        if (parser.isSet(grab)) {
            auto* window = qobject_cast<QQuickWindow*>(engine.rootObjects().constFirst());
            const QString file = parser.value(grab);
            auto save = [window, file] {
                // Let the blurred wallpaper and the fields reach the glass first.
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
        rc = app.exec();
    }
    GlassEnvironment::instance().installFieldSource(nullptr);
    return rc;
}
