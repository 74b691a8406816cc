#pragma once

#include "media/av_looper_player.h"
#include "settings-model/model_enums.h"

#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

#include <functional>

class QMediaPlayer;

namespace tarvik {

class NotchSurface;

// The wallpaper video under the notch's glass: its player is made the first time the notch
// is engaged with a wallpaper that has a video, plays while engaged and pauses otherwise;
// a later engagement with another wallpaper replaces it.
class NotchBackdropVideo : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_MOC_INCLUDE("notch/glass-views/notch_surface.h")
    Q_PROPERTY(tarvik::NotchSurface* surface READ surface WRITE setSurface NOTIFY surfaceChanged)
    Q_PROPERTY(tarvik::AVLooperPlayer* player READ player NOTIFY playerChanged)
    Q_PROPERTY(double verticalAnchor READ verticalAnchor NOTIFY playerChanged)
    Q_PROPERTY(bool isHDR READ isHDR NOTIFY playerChanged)
    Q_PROPERTY(bool playing READ playing NOTIFY playingChanged)
public:
    // Makes a looping, silent, paused player of a video; null when it cannot.
    using MakePlayer = std::function<AVLooperPlayer*(const QUrl&, QObject* owner)>;

    explicit NotchBackdropVideo(QObject* parent = nullptr);
    ~NotchBackdropVideo() override;

    NotchSurface* surface() const { return surface_; }
    void setSurface(NotchSurface* surface);
    AVLooperPlayer* player() const { return player_; }
    double verticalAnchor() const;
    bool isHDR() const { return loadedIsHDR_; }
    bool playing() const { return playing_; }

    // Tests look the videos up elsewhere and make fake players.
    void setMakePlayer(MakePlayer make) { make_ = std::move(make); }
    void setVideoFolder(const QString& folder) { folder_ = folder; }
    // The wallpaper the last load was for; none before the first engagement.
    std::optional<SlabVideoBackdrop> loadedBackdrop() const { return loaded_; }

Q_SIGNALS:
    void surfaceChanged();
    void playerChanged();
    void playingChanged();

private:
    void follow();
    void loadIfNeeded();
    void refreshPlaying();

    QPointer<NotchSurface> surface_;
    QMetaObject::Connection link_;
    MakePlayer make_;
    QString folder_;
    QPointer<AVLooperPlayer> player_;
    std::optional<SlabVideoBackdrop> loaded_;
    bool loadedIsHDR_ = false;
    bool engaged_ = false;
    bool playing_ = false;
};

// Where the wallpaper's video is anchored vertically and how fast it plays.
double wallpaperVideoAnchor(SlabVideoBackdrop wallpaper) noexcept;
double wallpaperVideoRate(SlabVideoBackdrop wallpaper) noexcept;

} // namespace tarvik
