/*
 * Turns plain numbers into what small interface pieces show: angles, opacities, outlines, scroll
 * offsets, sizes and short texts. Each function works from its arguments alone and keeps nothing
 * between calls, so they can run in any order. The outline builders share one guard for unusable
 * rectangles and answer those with an empty path. Many conditions are written as !(x > 0) instead
 * of x <= 0, because a NaN fails every comparison and so lands in the rejecting branch too.
 */
#include "view_kit_rules.h"

#include <QSizeF>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

namespace tarvik::view_kit {

namespace {
bool finite(const QRectF& r)
{
    return std::isfinite(r.x()) && std::isfinite(r.y()) && std::isfinite(r.width()) && std::isfinite(r.height());
}

double easeInOut(double p)
{
    p = std::clamp(p, 0.0, 1.0);
    return p * p * (3 - 2 * p);
}
} // namespace

BatteryLook batteryLook(std::optional<int> percentage, bool charging)
{
    BatteryLook look;
    look.percentage = percentage ? std::clamp(*percentage, 0, 100) : 0;
    // Without a known level the icon is neither charging, full nor red, whatever the flag says,
    // and its text reads "0%".
    look.charging = percentage && charging;
    look.full = percentage && *percentage == 100;
    // Red covers 0 to 19; 20 is already normal, and charging suppresses it at any level.
    look.red = percentage && look.percentage < 20 && !look.charging;
    look.centreText = QStringLiteral("%1%").arg(look.percentage);
    return look;
}

double batteryRockAngle(double t)
{
    constexpr double kSwing = 0.1;
    constexpr double kAngle = 15;
    // The negated test sends NaN to 0 as well, before t is cast to int below.
    if (!(t > 0) || t >= kBatteryRockDuration)
        return 0;
    if (t >= 6 * kSwing)
        return kAngle * (1 - easeInOut((t - 6 * kSwing) / kSwing));
    // Even swings climb from 0 to 15 degrees and odd ones come back. At t = 0.25, k is 2 and p is
    // 0.5, giving 7.5.
    const int k = int(t / kSwing);
    const double p = easeInOut((t - k * kSwing) / kSwing);
    return k % 2 == 0 ? kAngle * p : kAngle * (1 - p);
}

QPainterPath outsetShape(const QRectF& rect, double top, double leading, double bottom, double trailing,
                         double cornerRadius)
{
    // Negative outsets shrink the frame; if they use up a whole side, the check below returns an
    // empty path.
    const QRectF grown(rect.x() - leading, rect.y() - top, rect.width() + leading + trailing,
                       rect.height() + top + bottom);
    QPainterPath path;
    if (!finite(grown) || !(grown.width() > 0) || !(grown.height() > 0) || !std::isfinite(cornerRadius))
        return path;
    // A 30 by 20 area asked for radius 40 gets 10, and a negative radius gives square corners.
    const double radius = std::max(0.0, std::min(cornerRadius, std::min(grown.width(), grown.height()) / 2));
    path.addRoundedRect(grown, radius, radius);
    return path;
}

double circleSymbolOpacity(bool fade, bool hovering)
{
    return fade && !hovering ? 0.75 : 1.0;
}

bool circleButtonSpins(bool spinsOnPress, bool reduceMotion)
{
    return spinsOnPress && !reduceMotion;
}

std::optional<double> wheelScrollX(double x0, double viewWidth, double documentWidth, double dx, double dy)
{
    // A tie, or a NaN in either delta, counts as not vertical and leaves the event to the standard
    // handling.
    if (!(std::abs(dy) > std::abs(dx)))
        return std::nullopt;
    const double maxX = documentWidth - viewWidth;
    // A positive dy moves towards the start. From x0 = 100 with dy = -30 the result is 130,
    // provided maxX is at least that.
    const double newX = x0 - dy;
    // A document narrower than its view has nowhere to go.
    if (!(newX >= 0) || !(maxX > 0))
        return 0.0;
    return std::min(newX, maxX);
}

QString withoutWhitespace(const QString& text)
{
    QString out;
    out.reserve(text.size());
    // Goes by UTF-16 unit. Surrogate halves are not spaces, so characters outside the basic plane
    // stay whole.
    for (const QChar c : text) {
        if (!c.isSpace())
            out.append(c);
    }
    return out;
}

// Draws a horizontal bar with a separate half height at each end, a on the left and b on the
// right, joined by slanting straight edges. It starts at the left tip and runs over the top, round
// the right end and back below.
QPainterPath horizontalComet(const QRectF& rect, double leadingScale, double trailingScale, bool smoothing,
                             double smoothingLength)
{
    QPainterPath path;
    const double h = rect.height();
    const double a = h * leadingScale / 2;
    const double b = h * trailingScale / 2;
    // Smoothing moves the start of each end curve a further s inwards, which makes the ends longer
    // and more pointed. Without it s is 0 and the ends are quarter circles of radius a and b.
    const double s = smoothing ? smoothingLength : 0;
    if (!finite(rect) || !(rect.width() > 0) || !(h > 0) || !(a >= 0) || !(b >= 0) || !(s >= 0)
        || !std::isfinite(a + b + s))
        return path;
    const double minX = rect.left(), maxX = rect.right(), midY = rect.center().y();
    path.moveTo(minX, midY);
    // Arc angles here run towards positive y; Qt's arcTo counts them the other way.
    if (smoothing)
        path.quadTo(minX, midY - a, minX + a + s, midY - a);
    else
        path.arcTo(QRectF(minX, midY - a, 2 * a, 2 * a), 180, -90);
    path.lineTo(maxX - b - s, midY - b);
    if (smoothing) {
        path.quadTo(maxX, midY - b, maxX, midY);
        path.quadTo(maxX, midY + b, maxX - b - s, midY + b);
    } else {
        path.arcTo(QRectF(maxX - 2 * b, midY - b, 2 * b, 2 * b), 90, -90);
        path.arcTo(QRectF(maxX - 2 * b, midY - b, 2 * b, 2 * b), 0, -90);
    }
    path.lineTo(minX + a + s, midY + a);
    if (smoothing)
        path.quadTo(minX, midY + a, minX, midY);
    else
        path.arcTo(QRectF(minX, midY - a, 2 * a, 2 * a), 270, -90);
    return path;
}

QPainterPath roundedTriangle(const QRectF& rect, double cornerRadius)
{
    QPainterPath path;
    const double w = rect.width(), h = rect.height();
    if (!finite(rect) || !(w > 0.5) || !(h > 0.5))
        return path;
    const double side = std::min(w, h);
    const double r = std::max(0.0, std::isfinite(cornerRadius) ? std::min(cornerRadius, side / 2) : side / 2);
    // The height of an equilateral triangle with this side. The tip a points right, with b and c
    // at the lower and upper left.
    const double t = 1.7320508075688772 / 2 * side;
    const QPointF centre = rect.center();
    const QPointF a(centre.x() + t / 2, centre.y());
    const QPointF b(centre.x() - t / 2, centre.y() + side / 2);
    const QPointF c(centre.x() - t / 2, centre.y() - side / 2);

    // A corner rounded with radius r between the edges towards and away from `corner`.
    auto corner = [&path, r](QPointF from, QPointF corner, QPointF to) {
        const QPointF u = from - corner, v = to - corner;
        const double lu = std::hypot(u.x(), u.y()), lv = std::hypot(v.x(), v.y());
        const QPointF du = u / lu, dv = v / lv;
        const double cosA = std::clamp(du.x() * dv.x() + du.y() * dv.y(), -1.0, 1.0);
        const double half = std::acos(cosA) / 2;
        // Distance from the corner to where the arc touches each edge. At a 60 degree corner half
        // is 30 degrees, so r = 1 touches 1.73 along the edge and puts the arc's centre 2 away on
        // the bisector.
        const double along = r / std::tan(half);
        const QPointF p1 = corner + du * along;
        const QPointF p2 = corner + dv * along;
        path.lineTo(p1);
        // The circle's centre lies on the bisector.
        const QPointF bis = (du + dv) / std::hypot((du + dv).x(), (du + dv).y());
        const QPointF centreOfArc = corner + bis * (r / std::sin(half));
        // y is negated because Qt measures arc angles counter-clockwise while y grows downwards.
        const double start = std::atan2(-(p1.y() - centreOfArc.y()), p1.x() - centreOfArc.x()) * 180 / std::numbers::pi;
        double end = std::atan2(-(p2.y() - centreOfArc.y()), p2.x() - centreOfArc.x()) * 180 / std::numbers::pi;
        double sweep = end - start;
        // Takes the short way round. From -60 to 180 degrees the plain difference is 240, which
        // would circle the wrong side; it becomes -120.
        while (sweep > 180)
            sweep -= 360;
        while (sweep < -180)
            sweep += 360;
        path.arcTo(QRectF(centreOfArc.x() - r, centreOfArc.y() - r, 2 * r, 2 * r), start, sweep);
    };
    // Starts at the midpoint of the edge from c to a, so the first corner has a straight run
    // before it and closing the path completes that same edge.
    path.moveTo(centre.x(), centre.y() - side / 4);
    corner(c, a, b);
    corner(a, b, c);
    corner(b, c, a);
    path.closeSubpath();
    return path;
}

// All measures follow the width alone. At width 100 the core has radius 18 and the rays start at
// 34; a raysLength of 1 ends them at 50.
QPainterPath sunShape(const QRectF& rect, double raysLength)
{
    QPainterPath path;
    const double w = rect.width();
    if (!finite(rect) || !(w > 0) || !std::isfinite(raysLength) || raysLength < 0)
        return path;
    const QPointF c = rect.center();
    const double core = 0.18 * w;
    path.addEllipse(c, core, core);
    const double rIn = core + 0.16 * w;
    const double rOut = rIn + raysLength * (core - 2);
    // Eight rays, 45 degrees apart. Each is a bare line in its own subpath, so it shows only when
    // the path is stroked.
    for (int k = 0; k < 8; ++k) {
        const double th = k * std::numbers::pi / 4;
        path.moveTo(c.x() + rIn * std::cos(th), c.y() + rIn * std::sin(th));
        path.lineTo(c.x() + rOut * std::cos(th), c.y() + rOut * std::sin(th));
    }
    return path;
}

MarqueePlan marqueePlan(double contentWidth, double contentHeight, double windowWidth, double windowHeight,
                        double spacing, double horizontalPadding, double fadeLength, double speed)
{
    MarqueePlan plan;
    // A size counts as unmeasured only when both its sides are 0.
    const bool contentKnown = contentWidth != 0 || contentHeight != 0;
    const bool windowKnown = windowWidth != 0 || windowHeight != 0;
    plan.visible = contentKnown && windowKnown;
    const bool wider = plan.visible && contentWidth > windowWidth;
    // Without a positive finite speed nothing can move: the content stays still.
    plan.scrolls = wider && speed > 0 && std::isfinite(speed);
    if (!plan.scrolls)
        return plan;
    plan.secondCopy = true;
    plan.leadingPadding = std::max(horizontalPadding, fadeLength);
    plan.fade = fadeLength > 0 ? fadeLength : 0;
    // The gap is part of a pass, so after it the second copy stands where the first began and the
    // restart is not seen. Content 180 with spacing 20 at speed 40 takes 200 / 40 = 5 seconds.
    plan.distance = contentWidth + spacing;
    plan.duration = plan.distance / speed;
    return plan;
}

QString remainingText(double now, double initialDate, double maxTimeInHours)
{
    const double remaining = maxTimeInHours * 3600 - (now - initialDate);
    // Range and finiteness are checked before the cast, since converting an unrepresentable double
    // to an integer is undefined.
    if (!std::isfinite(remaining) || !(remaining >= 1) || remaining >= double(std::numeric_limits<qint64>::max()))
        return {};
    // Fractions of a second are dropped and units that come to 0 are left out: 90061 gives "1d 1h
    // 1m 1s", 3600 just "1h".
    const qint64 s = qint64(remaining);
    QString text;
    if (s >= 86400)
        text += QStringLiteral("%1d ").arg(s / 86400);
    if (s % 86400 >= 3600)
        text += QStringLiteral("%1h ").arg((s % 86400) / 3600);
    const qint64 hours = s / 3600 * 3600;
    if (s - hours > 59)
        text += QStringLiteral("%1m ").arg((s - hours) / 60);
    const qint64 minutes = s / 60 * 60;
    if (s - minutes > 0)
        text += QStringLiteral("%1s").arg(s - minutes);
    // Each larger unit brings a trailing space, which is left over when no seconds follow.
    return text.trimmed();
}

QString timeLeftText(bool charging, int percentage, std::optional<int> minutesUntilEmpty)
{
    if (charging)
        return QStringLiteral("%1%").arg(percentage);
    if (!minutesUntilEmpty || *minutesUntilEmpty < 1)
        return {};
    // Whole hours only, rounded down: 125 minutes reads "2h".
    if (*minutesUntilEmpty > 59)
        return QStringLiteral("%1h").arg(*minutesUntilEmpty / 60);
    return QStringLiteral("%1m").arg(*minutesUntilEmpty);
}

QSizeF wallpaperLayoutSize(std::optional<QSizeF> mainScreen)
{
    QSizeF size(1920, 1080);
    // Each side falls back separately: 2560 by 0 becomes 2560 by 1080.
    if (mainScreen) {
        if (mainScreen->width() > 0)
            size.setWidth(mainScreen->width());
        if (mainScreen->height() > 0)
            size.setHeight(mainScreen->height());
    }
    return size;
}

QRectF wallpaperVisibleRect(QSizeF screenSize, QSizeF viewSize)
{
    const double w = std::max(0.0, viewSize.width());
    const double h = std::max(0.0, viewSize.height());
    // Centred across and held to the top: a 400 wide view on a 1920 wide screen starts at x = 760.
    // A view wider than the screen gets a negative x.
    return QRectF((screenSize.width() - w) / 2, 0, w, h);
}

} // namespace tarvik::view_kit
