#include "tray/views/tray_views_glue.h"
#include "qml_engine.h"

#include "notch/interaction/current_wallpaper_manager.h"

#include <QQmlEngine>
#include <QQuickImageProvider>
#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(Tarvik_AppPlugin)
Q_IMPORT_QML_PLUGIN(Tarvik_NotchViewPlugin)
Q_IMPORT_QML_PLUGIN(Tarvik_PanelPlugin)
Q_IMPORT_QML_PLUGIN(Tarvik_LiveActivitiesPlugin)
Q_IMPORT_QML_PLUGIN(Tarvik_GlassPlugin)
Q_IMPORT_QML_PLUGIN(Tarvik_UiKitPlugin)
Q_IMPORT_QML_PLUGIN(Tarvik_MediaPlugin)
Q_IMPORT_QML_PLUGIN(Tarvik_UiKit_MotionPlugin)
Q_IMPORT_QML_PLUGIN(Tarvik_TodoMirrorShortcutsPlugin)
Q_IMPORT_QML_PLUGIN(Tarvik_CalendarPlugin)
Q_IMPORT_QML_PLUGIN(Tarvik_TimersPlugin)
Q_IMPORT_QML_PLUGIN(Tarvik_NotchInputPlugin)
Q_IMPORT_QML_PLUGIN(Tarvik_OnboardingPlugin)
Q_IMPORT_QML_PLUGIN(Tarvik_MascotPlugin)
Q_IMPORT_QML_PLUGIN(Tarvik_UpdatesPlugin)
Q_IMPORT_QML_PLUGIN(Tarvik_NookPlugin)

namespace tarvik {

namespace {

// The current wallpaper for Image elements; they load it on the GUI thread (not asynchronous),
// where the manager lives.
class CurrentWallpaperImages final : public QQuickImageProvider {
public:
    CurrentWallpaperImages() : QQuickImageProvider(QQuickImageProvider::Image) {}

    QImage requestImage(const QString& /*id*/, QSize* size, const QSize& requestedSize) override
    {
        QImage image = CurrentWallpaperManager::shared().currentWallpaper();
        if (!image.isNull() && requestedSize.width() > 0 && requestedSize.height() > 0)
            image = image.scaled(requestedSize, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
        if (size)
            *size = image.size();
        return image;
    }
};

} // namespace

void setUpQmlEngine(QQmlEngine& engine)
{
    // Static modules live in the resources; this Qt does not look there by itself.
    engine.addImportPath(QStringLiteral("qrc:/"));
    engine.addImageProvider(QLatin1String(CurrentWallpaperManager::imageProviderId), new CurrentWallpaperImages);
    TrayViews::installImageProvider(engine);
}

} // namespace tarvik
