/*
 * Turns pointer samples into at most one gesture each. A sample updates the smoothed velocity,
 * then separate tallies for strokes along each axis, turning around the centre, slow approach and
 * rubbing on the spot. The tallies are checked in the order rub, circle, sideways shake, vertical
 * shake, creep; the first to pass wins and clears them all. Samples must arrive in time order,
 * since old entries expire against t.
 */
#include "smile_motion_sense.h"

#include "smile_face.h"

#include <algorithm>
#include <cmath>

namespace tarvik {

namespace {

constexpr SmileVec2 kCentre{174, 178};

double sign(double v) { return v < 0 ? -1.0 : 1.0; }

double component(SmileVec2 v, int i) { return i == 0 ? v.x : v.y; }

template <typename T, typename Pred>
void dropWhere(std::vector<T>& list, Pred pred)
{
    list.erase(std::remove_if(list.begin(), list.end(), pred), list.end());
}

} // namespace

void SmileMotionSense::reset()
{
    // Keeps the vectors' capacity: the sense is fed every frame.
    velocity = {};
    direction = {};
    travel = {};
    peak = {};
    crossed = {};
    for (auto& list : reversals) list.clear();
    turned = 0.0;
    lastAngle.reset();
    creeping = 0.0;
    still = 0.0;
    rubDirection = {};
    clearRub();
}

void SmileMotionSense::clearRub()
{
    spot.reset();
    rubs.clear();
    rubTravel = 0.0;
}

std::optional<SmileMotionSense::Gesture> SmileMotionSense::update(SmileVec2 p, SmileVec2 q,
                                                                   double dt, double t)
{
    // Written as a negation so that a NaN dt is refused as well.
    if (!(dt > 0.0) || !std::isfinite(dt) || !p.isFinite() || !q.isFinite() || !std::isfinite(t))
        return std::nullopt;

    const SmileVec2 delta = p - q;
    // Moves a share of the way to the raw velocity: with dt 0.01 a jump from 0 to 1000 gives 200,
    // and from dt 0.05 up the raw value is taken whole.
    velocity = velocity + (delta * (1.0 / dt) - velocity) * std::min(dt / 0.05, 1.0);
    const double speed = velocity.length();
    const SmileVec2 r = p - kCentre;
    const double d = r.length();

    if (speed < 120) {
        still += dt;
        if (still > 0.45) {
            // Speeds from 100 to 120 count as both still and creeping, so a slow approach has to
            // keep its time here.
            const double keep = creeping;
            reset();
            creeping = keep;
            return std::nullopt;
        }
    } else {
        still = 0.0;
    }

    for (int i = 0; i < 2; ++i) {
        const auto ai = std::size_t(i);
        travel[ai] = travel[ai] + SmileVec2{std::abs(delta.x), std::abs(delta.y)};
        peak[ai] = std::max(peak[ai], speed);
        if (std::abs(r.x) < 230 && std::abs(r.y) < 270) crossed[ai] = true;
        dropWhere(reversals[ai], [&](const Reversal& e) { return t - e.at > 1.8; });
        const double v = component(velocity, i);
        if (std::abs(v) > 500) {
            const double s = sign(v);
            if (s != direction[ai]) {
                const double along = component(travel[ai], i);
                const double across = component(travel[ai], 1 - i);
                // A stroke counts when it is long, mostly along this axis and has passed near the
                // centre: 200 along allows 80 across (176) but not 100 (220). A stroke that fails
                // wipes the count.
                if (along > 90 && along > 2.2 * across && crossed[ai])
                    reversals[ai].push_back({t, peak[ai]});
                else
                    reversals[ai].clear();
                travel[ai] = {};
                peak[ai] = 0.0;
                crossed[ai] = false;
            }
            direction[ai] = s;
        }
    }

    if (d > 100 && d < 1600 && speed > 500) {
        const double a = std::atan2(r.y, r.x);
        if (lastAngle) {
            // Crossing the seam of atan2 must not look like a jump: from 3.1 to -3.1 the raw step
            // is -6.2, corrected to about 0.08.
            double step = a - *lastAngle;
            if (step > M_PI) step -= 2 * M_PI;
            else if (step < -M_PI) step += 2 * M_PI;
            turned += step;
        }
        lastAngle = a;
    } else {
        lastAngle.reset();
    }
    turned *= std::exp(-0.25 * dt);

    const double towards = r.x * delta.x + r.y * delta.y;
    // A sample that is too slow, too close or moving away pauses the count; speed over 700 or
    // distance over 800 zeroes it.
    if (speed >= 100 && speed <= 700 && d >= 150 && d <= 800 && towards < 0)
        creeping += dt;
    else if (speed > 700 || d > 800)
        creeping = 0.0;

    dropWhere(rubs, [&](double at) { return t - at > 2.0; });
    if (!SmileFace::zone(p)) {
        clearRub();
    } else {
        const SmileVec2 c = spot.value_or(p);
        if ((p - c).length() >= 130) {
            clearRub();
        } else {
            spot = c + (p - c) * std::min(dt / 0.3, 1.0);
            rubTravel += delta.length();
            for (int i = 0; i < 2; ++i) {
                const double v = component(velocity, i);
                if (std::abs(v) <= 150) continue;
                const double s = sign(v);
                if (s != rubDirection[std::size_t(i)]) {
                    // Turns after 20 to 170 units count, and longer strokes wipe the tally. Both
                    // axes share rubTravel, so when both turn in one sample the second finds 0 and
                    // adds nothing.
                    if (rubTravel > 170) rubs.clear();
                    else if (rubTravel >= 20) rubs.push_back(t);
                    rubTravel = 0.0;
                }
                rubDirection[std::size_t(i)] = s;
            }
            if (rubs.size() > 7) {
                // Copied out because reset empties spot.
                const SmileVec2 at = *spot;
                reset();
                return Gesture{Gesture::Case::rub, false, 0.0, false, at};
            }
        }
    }

    if (std::abs(turned) > 3 * M_PI) {
        const bool clockwise = turned > 0;
        reset();
        return Gesture{Gesture::Case::circle, false, 0.0, clockwise, {}};
    }
    if (reversals[0].size() >= 4) {
        double sum = 0.0;
        for (const Reversal& e : reversals[0]) sum += e.speed;
        // Compares the mean of the peaks: 8000, 7000, 6000 and 9000 give 7500, which is fast.
        const bool fast = sum / double(reversals[0].size()) > 7000;
        const double way = direction[0];
        reset();
        return Gesture{Gesture::Case::shake, fast, way, false, {}};
    }
    if (reversals[1].size() >= 4) {
        reset();
        return Gesture{Gesture::Case::verticalShake, false, 0.0, false, {}};
    }
    if (creeping > 1.4) {
        reset();
        return Gesture{Gesture::Case::creep, false, 0.0, false, {}};
    }
    return std::nullopt;
}

} // namespace tarvik
