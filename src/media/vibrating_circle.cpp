/*
 * Draws rings whose radius is displaced by Perlin noise over angle and time. Display frames enter
 * through frame, which turns clock seconds into the animation time t_ and asks for a repaint;
 * paint then builds every ring from t_, the item's noise generator and its current size. Playing
 * switches animating_, which gates the frames, so after a stop t_ keeps its value and repaints
 * show the same shape. The geometry functions hold no state of their own.
 */
#include "vibrating_circle.h"

#include "media/media_views.h"

#include <QPainter>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace tarvik {

double uniformDraw(const std::function<int(int, int)>& random, double lo, double hi)
{
    // A reversed range takes the midpoint too: lo 8 and hi 2 give 5. The wave code depends on this
    // for very narrow bounds.
    if (!(lo < hi) || !random)
        return lo + (hi - lo) * 0.5;
    constexpr int steps = 1 << 24;
    // Clamped so that a source straying outside its range still yields a result within lo...hi.
    const int k = std::clamp(random(0, steps), 0, steps);
    return lo + (hi - lo) * (double(k) / steps);
}

namespace {

// The twelve directions from a cube's centre to its edges, with four of them repeated to fill 16
// entries, so that a hash picks one with its low four bits instead of a division.
constexpr std::array<std::array<double, 3>, 16> kGradients{{{1, 1, 0},
                                                            {-1, 1, 0},
                                                            {1, -1, 0},
                                                            {-1, -1, 0},
                                                            {1, 0, 1},
                                                            {-1, 0, 1},
                                                            {1, 0, -1},
                                                            {-1, 0, -1},
                                                            {0, 1, 1},
                                                            {0, -1, 1},
                                                            {0, 1, -1},
                                                            {0, -1, -1},
                                                            {1, 1, 0},
                                                            {-1, 1, 0},
                                                            {0, -1, 1},
                                                            {0, -1, -1}}};

double perlinFade(double f)
{
    // Runs from 0 to 1 with zero slope and curvature at both ends, so neighbouring cells join
    // without a visible crease; 0.5 maps to 0.5.
    return f * f * f * (f * (f * 6 - 15) + 10);
}

double perlinLerp(double t, double a, double b)
{
    return a + t * (b - a);
}

double perlinGrad(int h, double x, double y, double z)
{
    const auto& g = kGradients[std::size_t(h & 15)];
    // The dot product of the chosen gradient with the offset from that lattice corner, which is 0
    // at the corner itself.
    return g[0] * x + g[1] * y + g[2] * z;
}

// The lattice cell of a coordinate, wrapped to 0...255. Taken in double first, so that a
// clock running for days neither overflows nor loses the wrap.
int perlinCell(double v)
{
    // fmod keeps the sign of its input: -0.5 floors to -1, stays -1, and becomes cell 255.
    const double c = std::fmod(std::floor(v), 256.0);
    return int(c < 0 ? c + 256 : c) & 255;
}

} // namespace

PerlinNoiseGenerator::PerlinNoiseGenerator(const std::function<int(int, int)>& random)
{
    std::array<int, 256> order{};
    for (int i = 0; i < 256; ++i)
        order[std::size_t(i)] = i;
    if (random) {
        // A Fisher-Yates shuffle: swapping keeps each value 0...255 present exactly once, and the
        // clamp keeps j inside the part not yet settled.
        for (int i = 255; i > 0; --i) {
            const int j = std::clamp(random(0, i), 0, i);
            std::swap(order[std::size_t(i)], order[std::size_t(j)]);
        }
    }
    // The table is stored twice over so that noise can add without wrapping: a value and a cell
    // are at most 255 each, and the neighbour's + 1 makes 511, the last index.
    for (int i = 0; i < 512; ++i)
        p_[std::size_t(i)] = order[std::size_t(i & 255)];
}

double PerlinNoiseGenerator::noise(double x, double y, double z) const
{
    // The NaN travels on into the ring's radius, where ringPath leaves the point out.
    if (!std::isfinite(x) || !std::isfinite(y) || !std::isfinite(z))
        return std::nan("");
    // The cells must be taken before the next lines reduce the coordinates to their fractions
    // within the cell.
    const int X = perlinCell(x), Y = perlinCell(y), Z = perlinCell(z);
    x -= std::floor(x);
    y -= std::floor(y);
    z -= std::floor(z);
    const double u = perlinFade(x), v = perlinFade(y), w = perlinFade(z);
    const auto& p = p_;
    // Hashes the eight corners of the cell by chaining lookups over x, then y, then z. A and B are
    // the two x sides, the second letter picks the y side, and + 1 below picks the far z side.
    const int A = p[X] + Y, AA = p[A] + Z, AB = p[A + 1] + Z;
    const int B = p[X + 1] + Y, BA = p[B] + Z, BB = p[B + 1] + Z;
    return perlinLerp(
        w,
        perlinLerp(v, perlinLerp(u, perlinGrad(p[AA], x, y, z), perlinGrad(p[BA], x - 1, y, z)),
                   perlinLerp(u, perlinGrad(p[AB], x, y - 1, z), perlinGrad(p[BB], x - 1, y - 1, z))),
        perlinLerp(v, perlinLerp(u, perlinGrad(p[AA + 1], x, y, z - 1), perlinGrad(p[BA + 1], x - 1, y, z - 1)),
                   perlinLerp(u, perlinGrad(p[AB + 1], x, y - 1, z - 1), perlinGrad(p[BB + 1], x - 1, y - 1, z - 1))));
}

QPointF VibratingRings::center(QSizeF bounds)
{
    return {bounds.width() * 0.5, bounds.height() * 0.5};
}

double VibratingRings::radius(QSizeF bounds)
{
    // A view of 100 x 60 has an inset of 6, which leaves 88 x 48 and a radius of 24.
    const double inset = std::min(bounds.width(), bounds.height()) / 10;
    return std::max(0.0, std::min(bounds.width() - 2 * inset, bounds.height() - 2 * inset) * 0.5);
}

QPainterPath VibratingRings::ringPath(const PerlinNoiseGenerator& noise, int index, double t, QSizeF bounds)
{
    // The wobble grows outward in the index, from 1 for ring 0 to 4 for ring 3. The index is also
    // the noise's third coordinate, so each ring reads its own slice.
    const double a = amplitude * (index + 1) * 0.25;
    return ringPath([&](double theta, int i) { return noise.noise(theta, t, i) * a; }, index, bounds);
}

QPainterPath VibratingRings::ringPath(const std::function<double(double, int)>& radiusAt, int index, QSizeF bounds)
{
    const QPointF c = center(bounds);
    const double R = radius(bounds);
    const double s = 1 - 0.02 * index;
    const double h = bounds.height();
    QPainterPath path;
    bool first = true;
    for (int k = 0; k < points; ++k) {
        // Dividing by points - 1 makes 50 steps of 7.2 degrees, so the last point comes back to
        // the first one's angle.
        const double theta = k * 2 * std::numbers::pi / (points - 1);
        const double r = radiusAt(theta, index) + R;
        if (!std::isfinite(r))
            continue;
        // Angles run counter-clockwise on screen; the scale pulls toward the lower left.
        const QPointF p(c.x() + r * std::cos(theta), c.y() - r * std::sin(theta));
        // Keeps x = 0 and y = h in place. With h = 100 and index 3, s is 0.94 and the point (50,
        // 50) moves to (47, 53).
        const QPointF scaled(p.x() * s, h - (h - p.y()) * s);
        // Tied to the first usable point rather than to k = 0, which may have been skipped.
        if (first)
            path.moveTo(scaled);
        path.lineTo(scaled);
        first = false;
    }
    if (!first)
        path.closeSubpath();
    return path;
}

VibratingCircleItem::VibratingCircleItem(QQuickItem* parent)
    : QQuickPaintedItem(parent), noise_(std::make_unique<PerlinNoiseGenerator>())
{
    setAntialiasing(true);
}

void VibratingCircleItem::setViews(MediaViews* views)
{
    if (views_ == views)
        return;
    views_ = views;
    // Each view shuffles its own noise, so two circles never wobble alike.
    noise_ = std::make_unique<PerlinNoiseGenerator>(views ? views->random() : std::function<int(int, int)>());
    if (views_ && !color_.isValid())
        color_ = views_->nonShockingWhite();
    Q_EMIT viewsChanged();
    update();
}

void VibratingCircleItem::setIsPlaying(bool playing)
{
    if (isPlaying_ == playing)
        return;
    isPlaying_ = playing;
    Q_EMIT isPlayingChanged();
    if (playing) {
        link_.restart(-1);
        // Cleared so that the next accepted frame becomes time zero, however long the pause
        // lasted.
        startTime_.reset();
    } else {
        // The rings keep their last shape; the clock starts afresh next time.
        startTime_.reset();
    }
    setAnimating(playing);
}

void VibratingCircleItem::setColor(const QColor& color)
{
    if (color_ == color)
        return;
    color_ = color;
    Q_EMIT colorChanged();
    update();
}

void VibratingCircleItem::setAnimating(bool animating)
{
    if (animating_ == animating)
        return;
    animating_ = animating;
    Q_EMIT animatingChanged();
}

void VibratingCircleItem::frame(double seconds)
{
    // A frame that link_ turns down changes neither the time nor the picture, which is how the
    // frame rate is held down.
    if (!animating_ || !link_.tick(seconds))
        return;
    if (!startTime_)
        startTime_ = seconds;
    // Counted from the first accepted frame: started at 10 s, a frame at 12 s gives 2 x 1.3 = 2.6.
    t_ = (seconds - *startTime_) * VibratingRings::velocity;
    update();
}

void VibratingCircleItem::geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry)
{
    QQuickPaintedItem::geometryChange(newGeometry, oldGeometry);
    // A mere move keeps the shape and needs no new drawing.
    if (newGeometry.size() == oldGeometry.size())
        return;
    // A layout while stopped draws at the start of a fresh clock.
    if (!animating_)
        t_ = 0;
    update();
}

void VibratingCircleItem::paint(QPainter* painter)
{
    const QSizeF bounds = size();
    if (bounds.isEmpty() || !color_.isValid())
        return;
    painter->setRenderHint(QPainter::Antialiasing);
    QColor glow = color_;
    glow.setAlphaF(glow.alphaF() * 0.35);
    const QPen glowPen(glow, VibratingRings::lineWidth * 2.2, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
    const QPen pen(color_, VibratingRings::lineWidth, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
    painter->setBrush(Qt::NoBrush);
    // Each ring is stroked twice along one path, first wide and faint as a glow, then thin at full
    // colour on top.
    for (int i = 0; i < VibratingRings::layerCount; ++i) {
        const QPainterPath path = VibratingRings::ringPath(*noise_, i, t_, bounds);
        painter->setPen(glowPen);
        painter->drawPath(path);
        painter->setPen(pen);
        painter->drawPath(path);
    }
}

} // namespace tarvik
