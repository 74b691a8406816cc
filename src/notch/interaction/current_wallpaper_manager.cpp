#include "current_wallpaper_manager.h"

#include "platform/services.h"
#include "platform/wallpaper_source.h"

#include <QGuiApplication>
#include <QScreen>

namespace tarvik {

CurrentWallpaperManager& CurrentWallpaperManager::shared()
{
    static auto* instance = new CurrentWallpaperManager(Services::current().wallpaper, []() -> std::optional<Screen> {
        const QScreen* screen = QGuiApplication::primaryScreen();
        if (!screen)
            return std::nullopt;
        return Screen{screen->geometry(), screen->devicePixelRatio()};
    });
    return *instance;
}

CurrentWallpaperManager::CurrentWallpaperManager(WallpaperSource* source, MainScreen mainScreen, QObject* parent)
    : QObject(parent), source_(source), mainScreen_(std::move(mainScreen))
{
    if (source_)
        connect(source_, &WallpaperSource::changed, this, &CurrentWallpaperManager::onSourceChanged);
}

void CurrentWallpaperManager::load() const
{
    loaded_ = true;
    picture_ = {};
    revision_ = source_ ? source_->revision() : 0;
    const std::optional<Screen> screen = mainScreen_ ? mainScreen_() : std::nullopt;
    if (source_ && screen)
        picture_ = source_->pictureFor(screen->geometry, screen->devicePixelRatio);
}

QImage CurrentWallpaperManager::currentWallpaper() const
{
    if (!loaded_)
        load();
    return picture_;
}

QUrl CurrentWallpaperManager::currentWallpaperUrl() const
{
    if (currentWallpaper().isNull())
        return {};
    // A new picture gets a new address, so an Image asks again.
    return QUrl(QStringLiteral("image://%1/%2").arg(QLatin1String(imageProviderId)).arg(revision_));
}

// Nothing is read before someone asked; after that, each new picture is read once.
void CurrentWallpaperManager::onSourceChanged()
{
    if (!loaded_ || !source_ || source_->revision() == revision_)
        return;
    const bool hadPicture = !picture_.isNull();
    load();
    if (hadPicture || !picture_.isNull())
        Q_EMIT currentWallpaperChanged();
}

} // namespace tarvik
