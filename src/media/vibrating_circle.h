#pragma once

#include "media/audio_bars.h"
#include "platform/scheduler.h"

#include <QColor>
#include <QPainterPath>
#include <QPointF>
#include <QPointer>
#include <QQuickPaintedItem>
#include <QtQml/qqmlregistration.h>

#include <array>
#include <functional>
#include <memory>
#include <optional>

namespace tarvik {

class MediaViews;

// A uniform draw in lo...hi from a whole-number source; an empty range (or no source)
// gives its midpoint rather than undefined behaviour.
double uniformDraw(const std::function<int(int, int)>& random, double lo, double hi);

// Improved three-dimensional Perlin noise over a permutation shuffled by `random`
// (identity without one), so that two generators animate differently.
class PerlinNoiseGenerator {
public:
    explicit PerlinNoiseGenerator(const std::function<int(int, int)>& random = {});
    // Roughly within -1...1; 0 on every lattice point; period 256 on each axis.
    double noise(double x, double y, double z) const;
    const std::array<int, 512>& permutation() const { return p_; }

private:
    std::array<int, 512> p_{};
};

// The four wobbling rings: geometry only, in item coordinates (y down).
struct VibratingRings {
    static constexpr int layerCount = 4;
    static constexpr double amplitude = 4;
    static constexpr double velocity = 1.3;
    static constexpr double lineWidth = 0.8;
    static constexpr int points = 51;

    // The rings' common centre and radius in a view of `bounds`: inset by a tenth of the
    // smaller side, radius half the smaller side of what is left.
    static QPointF center(QSizeF bounds);
    static double radius(QSizeF bounds);
    // Ring `index` at animation time `t`: 51 points at the noise-displaced radius, closed;
    // points with a non-finite radius are left out, and with none left the path is empty.
    // The ring is then scaled by 1 - 0.02 x index about the view's lower-left corner.
    static QPainterPath ringPath(const PerlinNoiseGenerator& noise, int index, double t, QSizeF bounds);
    static QPainterPath ringPath(const std::function<double(double theta, int index)>& radiusAt, int index,
                                 QSizeF bounds);
};

// The vibrating circle: four thin rings that wobble at up to 30 frames a second while
// media plays and stand still in their last shape on a pause. Frames run only while
// `animating`.
class VibratingCircleItem : public QQuickPaintedItem {
    Q_OBJECT
    QML_NAMED_ELEMENT(VibratingCircleRings)
    Q_MOC_INCLUDE("media/media_views.h")
    Q_PROPERTY(tarvik::MediaViews* views READ views WRITE setViews NOTIFY viewsChanged)
    Q_PROPERTY(bool isPlaying READ isPlaying WRITE setIsPlaying NOTIFY isPlayingChanged)
    Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY colorChanged)
    Q_PROPERTY(bool animating READ animating NOTIFY animatingChanged)
public:
    explicit VibratingCircleItem(QQuickItem* parent = nullptr);

    MediaViews* views() const { return views_; }
    void setViews(MediaViews* views);
    bool isPlaying() const { return isPlaying_; }
    void setIsPlaying(bool playing);
    QColor color() const { return color_; }
    void setColor(const QColor& color);
    bool animating() const { return animating_; }
    // The animation time the rings were last drawn at.
    double time() const { return t_; }

    // One display frame at `seconds` (any monotonic clock).
    Q_INVOKABLE void frame(double seconds);
    void paint(QPainter* painter) override;

Q_SIGNALS:
    void viewsChanged();
    void isPlayingChanged();
    void colorChanged();
    void animatingChanged();

protected:
    void geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) override;

private:
    void setAnimating(bool animating);

    QPointer<MediaViews> views_;
    std::unique_ptr<PerlinNoiseGenerator> noise_;
    DisplayLinkHandler link_{30};
    bool isPlaying_ = false;
    bool animating_ = false;
    QColor color_;
    std::optional<double> startTime_;
    double t_ = 0;
};

} // namespace tarvik
