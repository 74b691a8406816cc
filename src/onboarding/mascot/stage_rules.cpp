/*
 * Stateless arithmetic behind the stage: it maps the pointer to face units, gaze angles and
 * nearness, steps the gaze spring, and derives shape keys, glow strengths and the wash picture.
 * For gaze, gazeTarget() supplies the target that stepGaze() moves towards, over a time that
 * frameDt() bounds. stepGaze() alone writes to its arguments; the other functions return their
 * results.
 */
#include "onboarding/mascot/stage_rules.h"

#include <QPainter>
#include <QRadialGradient>

#include <algorithm>
#include <cmath>
#include <limits>

namespace tarvik::StageRules {

namespace {

double finiteOr(double v, double fallback)
{
    return std::isfinite(v) ? v : fallback;
}

} // namespace

double faceUnitsPerPoint(double height)
{
    // Needs a height that passes isStageHeight(), since zero would divide to infinity. Height 56
    // gives about 6.37 units per point.
    return 410.0 / (1.15 * height);
}

bool isStageHeight(double height)
{
    return std::isfinite(height) && height > 0.0;
}

double lookAngle(double delta, double below, double above)
{
    if (!std::isfinite(delta)) return 0.0;
    const double span = delta < 0 ? below : above;
    const double q = delta / 260.0;
    // Room of 260 or less falls back to q, which avoids a zero or negative divisor. For delta 130
    // with 520 above, the arctangent is capped at 0.4 and r is 0.25, giving 0.26 + 0.035 = 0.295.
    // The result stays within ±0.4.
    double r = span > 260.0 ? delta / span : q;
    r = std::clamp(finiteOr(r, 0.0), -1.0, 1.0);
    return 0.65 * std::clamp(std::atan(q), -0.4, 0.4) + 0.13999999999999999 * r;
}

SmileVec2 facePointer(QPointF pointer, QPointF centre, double C, SmileVec2 offset)
{
    const double dx = pointer.x() - centre.x();
    const double dyUp = centre.y() - pointer.y();
    // The same mapping as StageInput::facePoint(), so the two must change together.
    return {174.0 + C * dx - offset.x, 178.0 - C * dyUp + offset.y};
}

SmileVec2 gazeTarget(QPointF pointer, QPointF centre, const QRectF& screen)
{
    const double dx = pointer.x() - centre.x();
    const double dyUp = centre.y() - pointer.y();
    const double below = screen.bottom() - centre.y();
    const double above = centre.y() - screen.top();
    const double left = centre.x() - screen.left();
    const double right = screen.right() - centre.x();
    // lookAngle() takes the room for negative offsets first, so left stands in for below and right
    // for above.
    return {-lookAngle(dyUp, below, above), lookAngle(dx, left, right)};
}

double ceiling(QPointF centre, const QRectF& screen, double topInset, double C)
{
    // Without a positive inset the bar counts as 32 points: a centre 300 below the screen top at C
    // = 2 gives 536.
    const double t = topInset > 0 ? topInset : 32.0;
    return C * ((centre.y() - screen.top()) - t);
}

double frameDt(double last, double now)
{
    // A last time of exactly 0 means no frame yet. Below, a clock that runs back yields 0, which
    // stepGaze() ignores.
    if (last == 0.0 || !std::isfinite(last) || !std::isfinite(now)) return 1.0 / 120.0;
    return std::clamp(now - last, 0.0, 0.1);
}

void stepGaze(SmileVec2& angle, SmileVec2& velocity, SmileVec2 target, double dt)
{
    if (!(dt > 0.0)) return;
    // A 1/60 s frame becomes 5 steps of about 3.3 ms. Each step updates velocity before angle,
    // which helps keep the spring stable.
    const int n = std::max(1, int(std::ceil(dt / 0.004)));
    const double h = dt / n;
    for (int i = 0; i < n; ++i) {
        velocity.x += (-35.90391604102621 * velocity.x + 322.27279677026473 * (target.x - angle.x)) * h;
        velocity.y += (-35.90391604102621 * velocity.y + 322.27279677026473 * (target.y - angle.y)) * h;
        angle.x += velocity.x * h;
        angle.y += velocity.y * h;
    }
}

Proximity proximity(QPointF pointer, const std::optional<QRectF>& target)
{
    if (!target) return {};
    const QRectF& r = *target;
    if (!std::isfinite(r.x()) || !std::isfinite(r.y()) || !std::isfinite(r.width()) || !std::isfinite(r.height())
        || !std::isfinite(pointer.x()) || !std::isfinite(pointer.y()))
        return {};
    // A rectangle with negative width or height would otherwise have its edges swapped in the
    // distances below.
    const QRectF n = r.normalized();
    const double dx = std::max({n.left() - pointer.x(), pointer.x() - n.right(), 0.0});
    const double dy = std::max({n.top() - pointer.y(), pointer.y() - n.bottom(), 0.0});
    const double d = std::hypot(dx, dy);
    // Invited only inside or on the edge. A pointer 30 right of and 40 below a corner is 50 away,
    // so near is 0.5.
    return {d == 0.0, std::max(0.0, 1.0 - d / 100.0)};
}

std::vector<int> shapeKey(std::span<const SmileVec8> pieces)
{
    // Beyond this a lane is off any drawable face; clamping keeps the conversion defined.
    constexpr double kKeyLimit = 1e8;
    std::vector<int> key;
    key.reserve(pieces.size() * 8);
    for (const SmileVec8& piece : pieces) {
        for (double lane : piece.v) {
            // Doubling before rounding gives half-unit steps: 10.2 becomes 20 and 10.3 becomes 21.
            const double v = std::isfinite(lane) ? std::clamp(2.0 * lane, -kKeyLimit, kKeyLimit) : 0.0;
            key.push_back(int(std::round(v)));  // halves away from zero
        }
    }
    return key;
}

double flicker(double time, bool reduceMotion)
{
    if (reduceMotion || !std::isfinite(time)) return 1.0;
    // The sines keep the result within 0.972 to 1.028.
    return 1.0 + 0.02 * std::sin(37 * time) * std::sin(4.7 * time) + 0.008 * std::sin(93 * time);
}

Glow glow(double g, double w, double o, double b)
{
    g = finiteOr(g, 0.0);
    w = finiteOr(w, 0.0);
    o = std::clamp(finiteOr(o, 0.0), 0.0, 1.0);
    // Divides the halo by the core's own gain; g <= 0 takes 1 to avoid dividing by zero. For g =
    // 0.5, k is 1.2, and with b = o = 1 the halo alpha is about 0.354.
    const double k = g <= 0 ? 1.0 : std::min(1.6, g * (g > 1 ? 1.4 : 1 + 0.4 * g)) / std::min(1.0, g);
    Glow out;
    out.haloAlpha = std::clamp(std::min(1.0, 0.85 * g * b) / k * o, 0.0, 1.0);
    out.washAlpha = std::clamp(std::min(1.0, b * w) * o, 0.0, 1.0);
    // The wash alpha stops at 1, so strength beyond that shows as size: w = 1.5 gives 1.2.
    out.grow = 1 + 0.4 * std::max(w - 1, 0.0);
    return out;
}

QRectF washFrame(const QRectF& bounds, double grow, SmileVec2 faceOffset, double C)
{
    const double w = bounds.width() * grow;
    const double h = bounds.height() * grow;
    QRectF frame(bounds.center().x() - w / 2, bounds.center().y() - h / 2, w, h);
    // Division by C turns face units into points, and y flips from up to down. An unusable C or
    // offset leaves the frame centred.
    if (C > 0 && std::isfinite(C) && faceOffset.isFinite())
        frame.translate(faceOffset.x / C, -faceOffset.y / C);
    return frame;
}

double coreIntensity(double glow)
{
    // Gain rises from 1 to 1.4 at glow 1, then holds: 0.5 gives 0.6, 2 gives 2.8.
    return glow * (1 + 0.4 * std::min(glow, 1.0));
}

double glassEmission(double glow)
{
    return 0.25 + 0.35 * std::min(glow, 1.0);
}

double haloBlurRadius(double height)
{
    return isStageHeight(height) ? 0.11 * height : 0.0;
}

double haloBloomRadius(double height)
{
    return isStageHeight(height) ? 0.3 * height : 0.0;
}

QImage washImage()
{
    QImage image(512, 512, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds uninitialised pixels, and the circle never covers the corners.
    image.fill(Qt::transparent);
    QRadialGradient gradient(QPointF(256, 256), 256);
    struct WashStop {
        double at, t, alpha;
    };
    // Colour follows t while alpha has its own curve, reaching 0 at the rim so the circle shows no
    // edge.
    static constexpr WashStop stops[] = {{0.0, 0.0, 0.56},  {0.06, 0.15, 0.43}, {0.14, 0.35, 0.31}, {0.26, 0.55, 0.21},
                                         {0.42, 0.75, 0.13}, {0.64, 0.9, 0.06}, {1.0, 1.0, 0.0}};
    for (const WashStop& s : stops)
        gradient.setColorAt(s.at, QColor::fromRgbF(float(0.93 - 0.3 * s.t), float(0.88 - 0.36 * s.t), 1.0f, float(s.alpha)));
    QPainter painter(&image);
    painter.setPen(Qt::NoPen);
    painter.setBrush(gradient);
    painter.drawEllipse(QPointF(256, 256), 256, 256);
    return image;
}

} // namespace tarvik::StageRules
