#pragma once

#include "platform/scheduler.h"

#include <QColor>
#include <QObject>
#include <QPointer>
#include <QRectF>
#include <QSizeF>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <array>
#include <functional>
#include <optional>

namespace tarvik {

class MediaViews;

// The tint of the media animations: the cover's average colour brightened by 0.25 (capped)
// while automatic colouring is on, else, or without a usable colour, `fallback`.
QColor audioAnimationTint(const std::optional<QColor>& average, bool automaticallyColored, const QColor& fallback);

// A frame timer's guard: a frame closer than 0.9 of the interval to the last accepted
// one is skipped, so a faster display does not speed the animation up.
class DisplayLinkHandler {
public:
    explicit DisplayLinkHandler(double fps) : interval_(fps > 0 ? 1.0 / fps : 0) {}
    // Whether a frame at `now` (seconds) runs the update.
    bool tick(double now)
    {
        if (now - lastUpdate_ < 0.9 * interval_)
            return false;
        lastUpdate_ = now;
        return true;
    }
    void restart(double now) { lastUpdate_ = now; }
    double interval() const { return interval_; }

private:
    double interval_;
    double lastUpdate_ = 0;
};

// The three bars of the spectrograph: random whole targets from 2 to 15 pt while playing,
// eased by 5 % a frame, snapped within 0.02 pt, scaled by the output volume.
class SpectrographBars {
public:
    static constexpr int barsCount = 3;
    static constexpr double minHeight = 2;
    static constexpr double maxHeight = 15;
    static constexpr double barsSpacing = 1.5;
    static constexpr double barsThickness = 2;

    // `random(lo, hi)` draws a whole number in lo...hi inclusive.
    void updateTargets(bool playing, const std::function<int(int, int)>& random);
    void ease();
    void reset();
    bool atRest() const;
    const std::array<double, barsCount>& current() const { return current_; }
    const std::array<double, barsCount>& targets() const { return target_; }

    // 0 at volume 0, else volume 0.01...1 mapped linearly onto 0.25...1 (unclamped, but a
    // non-finite volume counts as 1 and a negative one as 0).
    static double volumeScale(double volume);
    // Bar `i` in a view of `bounds`, centred.
    QRectF barRect(int i, QSizeF bounds, double scale) const;

private:
    std::array<double, barsCount> target_{minHeight, minHeight, minHeight};
    std::array<double, barsCount> current_{minHeight, minHeight, minHeight};
};

// The spectrograph as its view drives it: frames run only while `animating`; a pause lets
// the bars sink and stops the frames 0.5 s later, or sooner once every bar rests.
class AudioSpectrographModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_MOC_INCLUDE("media/media_views.h")
    Q_PROPERTY(tarvik::MediaViews* views READ views WRITE setViews NOTIFY viewsChanged)
    Q_PROPERTY(bool isPlaying READ isPlaying WRITE setIsPlaying NOTIFY isPlayingChanged)
    Q_PROPERTY(double volume READ volume WRITE setVolume NOTIFY volumeChanged)
    Q_PROPERTY(QSizeF size READ size WRITE setSize NOTIFY sizeChanged)
    Q_PROPERTY(bool animating READ animating NOTIFY animatingChanged)
    Q_PROPERTY(QVariantList bars READ bars NOTIFY barsChanged)
public:
    static constexpr double pauseDelay = 0.5;

    explicit AudioSpectrographModel(QObject* parent = nullptr);
    ~AudioSpectrographModel() override;

    MediaViews* views() const { return views_; }
    void setViews(MediaViews* views);
    bool isPlaying() const { return isPlaying_; }
    void setIsPlaying(bool playing);
    double volume() const { return volume_; }
    void setVolume(double volume);
    QSizeF size() const { return size_; }
    void setSize(QSizeF size);
    bool animating() const { return animating_; }
    QVariantList bars() const;
    const SpectrographBars& spectrograph() const { return bars_; }

    // One display frame at `seconds` (any monotonic clock).
    Q_INVOKABLE void frame(double seconds);

Q_SIGNALS:
    void viewsChanged();
    void isPlayingChanged();
    void volumeChanged();
    void sizeChanged();
    void animatingChanged();
    void barsChanged();

private:
    void startAnimating();
    void stopAnimating();
    void cancelPause();
    Scheduler* scheduler() const;

    QPointer<MediaViews> views_;
    SpectrographBars bars_;
    DisplayLinkHandler link_{60};
    bool isPlaying_ = false;
    bool animating_ = false;
    double volume_ = 1;
    QSizeF size_;
    Scheduler::Handle pauseTimer_ = Scheduler::kNoHandle;
};

} // namespace tarvik
