#include "current_wallpaper_manager.h"

#include "platform/wallpaper_source.h"

#include <memory>

namespace tarvik {

CurrentWallpaperManager::CurrentWallpaperManager(WallpaperSource* source, MainScreen mainScreen, Background background,
                                                 QObject* parent)
    : QObject(parent), source_(source), mainScreen_(std::move(mainScreen)), background_(std::move(background))
{
    if (source_)
        connect(source_, &WallpaperSource::changed, this, &CurrentWallpaperManager::onSourceChanged);
}

CurrentWallpaperManager::~CurrentWallpaperManager() = default;

QImage CurrentWallpaperManager::currentWallpaper() const
{
    if (!loaded_) {
        // The reader receives an inline result directly; observers hear only of later ones.
        reading_ = true;
        load(Keep::anything);
        reading_ = false;
    }
    return picture_;
}

void CurrentWallpaperManager::setCurrentWallpaper(const QImage& picture)
{
    loaded_ = true;
    ++loads_; // a write wins over a load still running
    store(picture);
    Q_EMIT const_cast<CurrentWallpaperManager*>(this)->currentWallpaperChanged();
}

QUrl CurrentWallpaperManager::currentWallpaperUrl() const
{
    if (currentWallpaper().isNull())
        return {};
    // A new picture gets a new address, so an Image asks again.
    return QUrl(QStringLiteral("image://%1/%2").arg(QLatin1String(imageProviderId)).arg(serial_));
}

void CurrentWallpaperManager::refresh()
{
    load(Keep::pictureOnly);
}

void CurrentWallpaperManager::store(const QImage& picture) const
{
    picture_ = picture;
    ++serial_;
}

void CurrentWallpaperManager::load(Keep keep) const
{
    loaded_ = true;
    const quint64 load = ++loads_;
    sourceRevision_ = source_ ? source_->revision() : 0;
    const std::optional<Screen> screen = mainScreen_ ? mainScreen_() : std::nullopt;
    // The GUI thread only takes a reference to the picture; the crop runs on the worker.
    const QImage picture = source_ && screen ? source_->picture() : QImage();
    const WallpaperSource::Kind kind = source_ ? source_->kind() : WallpaperSource::Kind::none;
    const Screen where = screen.value_or(Screen{});
    auto cropped = std::make_shared<QImage>();
    auto work = [picture, kind, where, cropped] {
        *cropped = WallpaperSource::crop(picture, kind, where.geometry, where.devicePixelRatio);
    };
    auto then = [this, cropped, load, keep] {
        if (load != loads_ || (keep == Keep::pictureOnly && cropped->isNull()))
            return;
        if (picture_.isNull() && cropped->isNull())
            return;
        store(*cropped);
        if (!reading_)
            Q_EMIT const_cast<CurrentWallpaperManager*>(this)->currentWallpaperChanged();
    };
    if (background_ && !picture.isNull()) {
        background_(std::move(work), const_cast<CurrentWallpaperManager*>(this), std::move(then));
    } else {
        work();
        then();
    }
}

// Nothing is read before someone asked; after that, each new picture is read once.
void CurrentWallpaperManager::onSourceChanged()
{
    if (!loaded_ || !source_ || source_->revision() == sourceRevision_)
        return;
    load(Keep::anything);
}

} // namespace tarvik
