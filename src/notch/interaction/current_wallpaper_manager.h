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

// The shared holder of the main screen's part of the desktop wallpaper. Nothing is read
// until the first read of `currentWallpaper`; with a background runner that read answers
// none and notifies once the picture is in. Once read, each new picture from the source
// replaces it and is announced; a refresh that finds none keeps the stored one.
class CurrentWallpaperManager : public QObject {
    Q_OBJECT
    Q_PROPERTY(QImage currentWallpaper READ currentWallpaper WRITE setCurrentWallpaper NOTIFY currentWallpaperChanged)
    // For an Image: served by the "currentwallpaper" image provider; empty without a picture.
    Q_PROPERTY(QUrl currentWallpaperUrl READ currentWallpaperUrl NOTIFY currentWallpaperChanged)
public:
    struct Screen {
        QRect geometry;
        qreal devicePixelRatio = 1;
    };
    // The main screen; none when there is none.
    using MainScreen = std::function<std::optional<Screen>()>;
    // Runs `work` off the GUI thread, then `then` on it while `context` lives.
    using Background = std::function<void(std::function<void()> work, QObject* context, std::function<void()> then)>;

    static constexpr const char* imageProviderId = "currentwallpaper";

    static CurrentWallpaperManager& shared();

    // Without `background` the crop runs inline, inside the read that asks for it.
    CurrentWallpaperManager(WallpaperSource* source, MainScreen mainScreen, Background background = {},
                            QObject* parent = nullptr);
    ~CurrentWallpaperManager() override;

    // Null when there is no main screen or no wallpaper (or while the first read runs).
    QImage currentWallpaper() const;
    void setCurrentWallpaper(const QImage& picture);
    QUrl currentWallpaperUrl() const;
    bool didLoad() const { return loaded_; }

    // Reads the picture again; one found replaces the stored one, none keeps it.
    Q_INVOKABLE void refresh();

Q_SIGNALS:
    void currentWallpaperChanged();

private:
    enum class Keep { anything, pictureOnly };
    void load(Keep keep) const;
    void store(const QImage& picture) const;
    void onSourceChanged();

    QPointer<WallpaperSource> source_;
    MainScreen mainScreen_;
    Background background_;
    mutable bool loaded_ = false;
    mutable bool reading_ = false;
    mutable QImage picture_;
    mutable quint64 sourceRevision_ = 0;
    mutable quint64 loads_ = 0; // an answer from an older load than the latest is dropped
    mutable quint64 serial_ = 0; // moves on with every stored picture, for the address
};

} // namespace tarvik
