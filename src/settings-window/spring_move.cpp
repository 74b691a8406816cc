/*
 * Finds a short move that frees a window's title bar from an outline, and times the curved path
 * there. The band and covering tests tell whether a move is needed, search() is run once per
 * direction family, and choose() weighs the two results. controlPoint() and pointAt() then turn
 * the chosen end into positions over time. Nothing is kept between calls: the caller supplies the
 * elapsed time and the direction of the last move.
 */
#include "spring_move.h"

#include <cmath>
#include <numbers>

namespace tarvik::spring_move {

namespace {
constexpr double kCover = 0.85;
constexpr double kFreeShare = 0.25;
constexpr int kMaxDistance = 4000;
constexpr double kPreferFactor = 1.6;
constexpr double kBend = 0.22;
// Spring of response 0.55 s, damping ratio 0.72: decay rate, damped frequency, their ratio.
constexpr double kDecayRate = 8.225260765762366;
constexpr double kDampedFrequency = 7.927941155776177;
constexpr double kRatio = 1.0375027518676228;
constexpr double kSettled = 0.001;

bool isNull(const QRectF& r)
{
    // Written as negated comparisons so that a NaN size counts as null too.
    return !(r.width() > 0) || !(r.height() > 0);
}
} // namespace

QRectF titleBand(const QRectF& frame, double titleBarHeight)
{
    // In y-up coordinates bottom() is the upper edge: a frame from 100 to 500 with a 28 high title
    // bar gives a band from 486 to 500.
    const double h = titleBarHeight * 0.5;
    return QRectF(frame.x(), frame.bottom() - h, frame.width(), h);
}

std::optional<QRectF> coveringOutline(const QRectF& band, const QList<QRectF>& outlines)
{
    const double area = band.width() * band.height();
    if (!(area > 0))
        return std::nullopt;
    for (const QRectF& outline : outlines) {
        const QRectF cut = band.intersected(outline);
        if (isNull(cut))
            continue;
        if (cut.width() * cut.height() / area >= kCover)
            return outline;
    }
    return std::nullopt;
}

bool bandIsFree(const QRectF& band, const QRectF& outline)
{
    const QRectF cut = band.intersected(outline);
    if (isNull(cut))
        return true;
    // Only the wider of the two side pieces counts, not their sum. A 400 wide band cut from 80 to
    // 320 keeps 80 on each side, and 80 / 400 = 0.2 is not free.
    const double freeWidth = std::max(cut.left() - band.left(), band.right() - cut.right());
    return freeWidth / band.width() >= kFreeShare;
}

std::optional<Found> search(Family family, const QRectF& frame, double titleBarHeight, const QRectF& outline,
                            const std::optional<QRectF>& bounds)
{
    // Whole degrees are tried: 30 to 60 and 120 to 150 for upward, 210 to 240 and 300 to 330 for
    // downward. Straight and nearly level moves are thus left out.
    const int first = family == Family::upward ? 30 : 210;
    std::optional<Found> best;
    for (int range = 0; range < 2; ++range) {
        for (int angle = first + range * 90; angle <= first + range * 90 + 30; ++angle) {
            const double radians = angle * std::numbers::pi / 180.0;
            const double c = std::cos(radians);
            const double s = std::sin(radians);
            // Later angles are walked only to distances below the best so far, which both shortens
            // the search and lets the first angle win a tie.
            for (int d = 1; d <= kMaxDistance && (!best || d < best->distance); ++d) {
                const QRectF candidate = frame.translated(std::round(c * d), std::round(s * d));
                const QRectF band = titleBand(candidate, titleBarHeight);
                if (bounds && !bounds->contains(band))
                    break;
                if (!(band.width() > 0))
                    continue;
                if (bandIsFree(band, outline)) {
                    best = Found{d, candidate};
                    break;
                }
            }
        }
    }
    return best;
}

std::optional<Choice> choose(const QRectF& current, const std::optional<Found>& up, const std::optional<Found>& down,
                             bool lastWentDown)
{
    std::optional<Found> taken;
    if (up && down) {
        const Found& preferred = lastWentDown ? *up : *down;
        const Found& other = lastWentDown ? *down : *up;
        // After an upward move, down is preferred: at 150 against 100 it wins, since 150 <= 160,
        // while at 161 up is taken.
        taken = preferred.distance <= kPreferFactor * other.distance ? preferred : other;
    } else {
        taken = up ? up : down;
    }
    if (!taken)
        return std::nullopt;
    return Choice{taken->frame, current.y() >= taken->frame.y()};
}

QPointF controlPoint(QPointF start, QPointF end, int side)
{
    const QPointF mid = (start + end) / 2;
    const QPointF delta = end - start;
    if (!(std::hypot(delta.x(), delta.y()) > 0))
        return mid;
    // The offset is the path turned a quarter counter-clockwise: from (0, 0) to (100, 0) with side
    // 1 the control point is (50, 22).
    return mid + side * kBend * QPointF(-delta.y(), delta.x());
}

PathPoint pointAt(QPointF start, QPointF control, QPointF end, double elapsed)
{
    const double decay = std::exp(-kDecayRate * elapsed);
    // The decay falls below 0.001 after about 0.84 s; returning the end itself then removes the
    // remaining error.
    if (decay < kSettled)
        return {end, true};
    // s starts at 0 with no speed and overshoots 1 by about 4 % near 0.4 s. r is then negative, so
    // the window runs slightly past the end and comes back.
    const double s = 1 - (std::sin(kDampedFrequency * elapsed) * kRatio + std::cos(kDampedFrequency * elapsed)) * decay;
    const double r = 1 - s;
    return {r * r * start + 2 * r * s * control + s * s * end, false};
}

QPointF snapToPixels(QPointF point, double scale)
{
    if (!(scale > 0))
        scale = 1;
    // At scale 2, 10.3 becomes 20.6, rounds to 21 and gives 10.5.
    return QPointF(std::round(point.x() * scale) / scale, std::round(point.y() * scale) / scale);
}

} // namespace tarvik::spring_move
