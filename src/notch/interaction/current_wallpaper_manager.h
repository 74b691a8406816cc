#pragma once

#include <QImage>
#include <QObject>
#include <QPointer>
#include <QRect>
#include <QUrl>

#include <functional>
#include <optional>

namespace tarvik {

class WallpaperSource;

// The shared holder of the current desktop wallpaper: the main screen's part of it, read
// on first use and kept; a new picture from the source replaces it and is announced.
class CurrentWallpaperManager : public QObject {
    Q_OBJECT
    Q_PROPERTY(QImage currentWallpaper READ currentWallpaper NOTIFY currentWallpaperChanged)
    // For an Image: served by the "currentwallpaper" image provider; empty without a picture.
    Q_PROPERTY(QUrl currentWallpaperUrl READ currentWallpaperUrl NOTIFY currentWallpaperChanged)
public:
    struct Screen {
        QRect geometry;
        qreal devicePixelRatio = 1;
    };
    // The main screen; none when there is none.
    using MainScreen = std::function<std::optional<Screen>()>;

    static constexpr const char* imageProviderId = "currentwallpaper";

    static CurrentWallpaperManager& shared();

    CurrentWallpaperManager(WallpaperSource* source, MainScreen mainScreen, QObject* parent = nullptr);

    // Null when there is no main screen or no wallpaper.
    QImage currentWallpaper() const;
    QUrl currentWallpaperUrl() const;

Q_SIGNALS:
    void currentWallpaperChanged();

private:
    void load() const;
    void onSourceChanged();

    QPointer<WallpaperSource> source_;
    MainScreen mainScreen_;
    mutable bool loaded_ = false;
    mutable QImage picture_;
    mutable quint64 revision_ = 0;
};

} // namespace tarvik
