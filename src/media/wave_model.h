#pragma once

#include "platform/scheduler.h"

#include <QColor>
#include <QObject>
#include <QPointF>
#include <QPointer>
#include <QSizeF>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <vector>

namespace tarvik {

class MediaViews;

// The wave maths, in item coordinates (y down).
namespace waves {

struct MiddlePoint {
    QPointF control, direction1, direction2;
};

// One wave's curve: from the left edge's middle to the right edge, bent by two points.
struct Curve {
    QPointF start, control1, control2, end;
    bool operator==(const Curve&) const = default;
};

using Random = std::function<int(int, int)>;

// A point within 8 pt of the sides, at most 10 % of the height times the volume above or
// below the middle.
QPointF randomMiddlePoint(QSizeF bounds, double volume, const Random& random);
// Two control points around `c`, spread more vertically than horizontally (|cos| <= 0.5),
// 1 to 5 pt away.
MiddlePoint bendDirections(QPointF c, const Random& random);
Curve nextCurve(QSizeF bounds, double volume, const Random& random, MiddlePoint* middle = nullptr);

// The stroke of wave `n`: first shown `base` darkened by n x 0.2; after a colour change
// darkened by n x 0.1 and then shaded toward black by n x 0.2.
QColor waveColor(const QColor& base, int n, bool recoloured);
// Lightness lowered by `amount` in HSL, clamped.
QColor darkened(const QColor& color, double amount);
// Mixed toward opaque black by `weight` (0...1) in each channel and alpha.
QColor shaded(const QColor& color, double weight);

} // namespace waves

// Three thin curves across the view that take a new random shape every 0.6 s while media
// plays, swinging further with the output volume. The view animates each change over
// 0.9 s from the curve on screen; a pause stops the ticks and the waves keep their shape.
class WaveModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_MOC_INCLUDE("media/media_views.h")
    Q_PROPERTY(tarvik::MediaViews* views READ views WRITE setViews NOTIFY viewsChanged)
    Q_PROPERTY(bool isPlaying READ isPlaying WRITE setIsPlaying NOTIFY isPlayingChanged)
    Q_PROPERTY(double volume READ volume WRITE setVolume NOTIFY volumeChanged)
    Q_PROPERTY(QSizeF size READ size WRITE setSize NOTIFY sizeChanged)
    Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY colorChanged)
    // False until the first tick: no wave is drawn before it.
    Q_PROPERTY(bool shown READ shown NOTIFY shownChanged)
    // Per wave {startX, startY, c1x, c1y, c2x, c2y, endX, endY}.
    Q_PROPERTY(QVariantList curves READ curvesForView NOTIFY curvesChanged)
    Q_PROPERTY(QVariantList colors READ colorsForView NOTIFY colorChanged)
    Q_PROPERTY(bool ticking READ ticking NOTIFY tickingChanged)
public:
    static constexpr int count = 3;
    static constexpr double tickInterval = 0.6;
    static constexpr double animationDuration = 0.9;

    explicit WaveModel(QObject* parent = nullptr);
    ~WaveModel() override;

    MediaViews* views() const { return views_; }
    void setViews(MediaViews* views);
    bool isPlaying() const { return isPlaying_; }
    void setIsPlaying(bool playing);
    double volume() const { return volume_; }
    void setVolume(double volume);
    QSizeF size() const { return size_; }
    void setSize(QSizeF size);
    QColor color() const { return color_; }
    void setColor(const QColor& color);
    bool shown() const { return shown_; }
    bool ticking() const { return timer_ != Scheduler::kNoHandle; }
    const std::vector<waves::Curve>& curves() const { return curves_; }
    const std::vector<waves::MiddlePoint>& middlePoints() const { return middle_; }
    QVariantList curvesForView() const;
    QVariantList colorsForView() const;

    // One movement tick: every wave takes a new shape.
    void animateWaves();

Q_SIGNALS:
    void viewsChanged();
    void isPlayingChanged();
    void volumeChanged();
    void sizeChanged();
    void colorChanged();
    void shownChanged();
    void curvesChanged();
    void tickingChanged();

private:
    void restartMovementTimer();
    void stopMovementTimer();
    void armTick();
    Scheduler* scheduler() const;

    QPointer<MediaViews> views_;
    bool isPlaying_ = false;
    double volume_ = 1;
    QSizeF size_;
    QColor color_;
    bool recoloured_ = false;
    bool shown_ = false;
    std::vector<waves::Curve> curves_;
    std::vector<waves::MiddlePoint> middle_;
    Scheduler::Handle timer_ = Scheduler::kNoHandle;
};

} // namespace tarvik
