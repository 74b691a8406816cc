/*
 * Feeds synthetic pointer paths to the motion sense and checks which gesture it reports, when, and
 * what it remembers afterwards. A path is a function from seconds to a position; `feed` samples it
 * 240 times a second and passes each point with the one before it to `update`, stopping at the
 * first gesture. Some tests look only at that result, while others seed or read the sense's public
 * fields to pin down what a pause, a diagonal stroke or a bad sample does to them. The sense keeps
 * its state between calls to `feed`, so one path can prepare the ground for the next.
 */
#include "onboarding/mascot/smile_motion_sense.h"

#include <QTest>

#include <functional>
#include <limits>

using namespace tarvik;
using MotionGesture = SmileMotionSense::Gesture;
using Path = std::function<SmileVec2(double)>;

// Both types travel through QTest's data tables as QVariant values, which requires them to be
// declared as metatypes.
Q_DECLARE_METATYPE(Path)
Q_DECLARE_METATYPE(std::optional<SmileMotionSense::Gesture>)

namespace {

constexpr SmileVec2 kCentre{174, 178};
constexpr double kDt = 1.0 / 240;

// An empty `gesture` means the path ran out first. `at` counts from the start of that feed and
// leaves out `t0`.
struct Run {
    std::optional<MotionGesture> gesture;
    double at = 0.0;
};

// Feeds the path sample by sample until a gesture or the end.
Run feed(SmileMotionSense& sense, const Path& path, double seconds, double t0 = 0.0)
{
    // The starting point serves only as the previous position of the first sample, which is taken
    // at `kDt`.
    SmileVec2 q = path(0);
    // The small slack keeps rounding in the summed steps from dropping the last sample.
    for (double t = kDt; t <= seconds + 1e-9; t += kDt) {
        const SmileVec2 p = path(t);
        // `t0` shifts only the clock the sense sees; the path itself still starts at 0, so a later
        // feed can carry on in time.
        if (auto g = sense.update(p, q, kDt, t0 + t)) return {g, t};
        q = p;
    }
    return {};
}

// Back and forth along one axis through the centre at a steady speed.
Path shuttle(double speed, double half, bool vertical = false)
{
    // A triangle wave that starts at `-half`. With speed 6000 and half 600 the period is 4 * 600 /
    // 6000 = 0.4 s, so the direction flips every 0.2 s.
    return [=](double t) {
        const double period = 4 * half / speed;
        const double phase = std::fmod(t, period) / period;
        const double s = phase < 0.5 ? -half + 4 * half * phase : 3 * half - 4 * half * phase;
        return vertical ? SmileVec2{kCentre.x, kCentre.y + s} : SmileVec2{kCentre.x + s, kCentre.y};
    };
}

Path circle(double radius, double turnsPerSecond)
{
    // A positive rate turns from +x towards +y, which counts as clockwise because y grows
    // downwards.
    return [=](double t) {
        const double a = 2 * M_PI * turnsPerSecond * t;
        return SmileVec2{kCentre.x + radius * std::cos(a), kCentre.y + radius * std::sin(a)};
    };
}

MotionGesture shake(bool fast, double way) { return {MotionGesture::Case::shake, fast, way, false, {}}; }
MotionGesture only(MotionGesture::Case c) { return {c, false, 0.0, false, {}}; }

// Exact comparison with the defaults is deliberate: values that had merely decayed towards zero
// would not pass as a reset.
bool isFresh(const SmileMotionSense& s)
{
    return s.velocity == SmileVec2{} && s.reversals[0].empty() && s.reversals[1].empty()
        && s.turned == 0.0 && !s.lastAngle && s.creeping == 0.0 && s.still == 0.0 && !s.spot
        && s.rubs.empty() && s.direction == std::array<double, 2>{};
}

} // namespace

class TestSmileMotionSense : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void gestures_data();
    void gestures();
    void rubNeedsStrokesOfTheRightLength_data();
    void rubNeedsStrokesOfTheRightLength();
    void pauseClearsAllButCreeping();
    void diagonalStrokeEmptiesReversals();
    void nothingChangesWithoutTimeOrWithBadSamples();
};

void TestSmileMotionSense::gestures_data()
{
    QTest::addColumn<Path>("path");
    QTest::addColumn<double>("seconds");
    QTest::addColumn<std::optional<MotionGesture>>("expected");
    const double half = 600;  // strokes long enough for the smoothed speed to settle
    QTest::newRow("fast shake") << shuttle(9500, half) << 1.6 << std::optional(shake(true, 1));
    QTest::newRow("slow shake") << shuttle(5000, half) << 1.7 << std::optional(shake(false, 1));
    QTest::newRow("too slow to count") << shuttle(450, 150) << 3.0 << std::optional<MotionGesture>();
    QTest::newRow("vertical shake")
        << shuttle(6000, half, true) << 1.7 << std::optional(only(MotionGesture::Case::verticalShake));
    QTest::newRow("circle clockwise")
        << circle(300, 1.0) << 2.5 << std::optional(MotionGesture{MotionGesture::Case::circle, false, 0, true, {}});
    QTest::newRow("circle anticlockwise")
        << circle(300, -1.0) << 2.5
        << std::optional(MotionGesture{MotionGesture::Case::circle, false, 0, false, {}});
    QTest::newRow("circle too far out") << circle(1700, 0.2) << 3.0 << std::optional<MotionGesture>();
    // Starts 700 to the right and closes in at 300 a second, so after 1.8 s it is still 160 short
    // of the centre and never crosses it.
    const Path creep = [](double t) { return SmileVec2{kCentre.x + 700 - 300 * t, kCentre.y}; };
    QTest::newRow("creep") << creep << 1.8 << std::optional(only(MotionGesture::Case::creep));
    // Same speed and duration as the creep, but heading outwards from 200 to 740, so the direction
    // is what rules it out.
    const Path retreat = [](double t) { return SmileVec2{kCentre.x + 200 + 300 * t, kCentre.y}; };
    QTest::newRow("moving away is no creep") << retreat << 1.8 << std::optional<MotionGesture>();
}

void TestSmileMotionSense::gestures()
{
    QFETCH(Path, path);
    QFETCH(double, seconds);
    QFETCH(std::optional<MotionGesture>, expected);
    SmileMotionSense sense;
    const Run run = feed(sense, path, seconds);
    QCOMPARE(run.gesture.has_value(), expected.has_value());
    if (!expected) return;
    QCOMPARE(int(run.gesture->kind), int(expected->kind));
    QCOMPARE(run.gesture->fast, expected->fast);
    QCOMPARE(run.gesture->way, expected->way);
    QCOMPARE(run.gesture->clockwise, expected->clockwise);
    // `feed` returned on the gesture's own sample, so no later sample has written to the state
    // yet.
    QVERIFY2(isFresh(sense), "a recognised gesture starts the sense afresh");
    if (expected->kind == MotionGesture::Case::creep) QVERIFY(run.at > 1.4);
    if (expected->kind == MotionGesture::Case::circle) QVERIFY2(run.at > 1.5, "one and a half turns");
}

void TestSmileMotionSense::rubNeedsStrokesOfTheRightLength_data()
{
    QTest::addColumn<double>("stroke");
    QTest::addColumn<double>("perSecond");
    QTest::addColumn<bool>("rubs");
    QTest::newRow("25-unit strokes") << 25.0 << 9.0 << true;
    QTest::newRow("60-unit strokes") << 60.0 << 6.0 << true;
    QTest::newRow("80-unit strokes") << 80.0 << 6.0 << true;
    // Covers 15 * 15 = 225 units a second, as the first row does with 25 * 9, and makes 30 strokes
    // in two seconds. Neither low speed nor too few strokes explains the refusal.
    QTest::newRow("shorter than 20") << 15.0 << 15.0 << false;
}

void TestSmileMotionSense::rubNeedsStrokesOfTheRightLength()
{
    QFETCH(double, stroke);
    QFETCH(double, perSecond);
    QFETCH(bool, rubs);
    // Over the nose (longer strokes that fast would count as a shake first).
    SmileMotionSense sense;
    // One cycle is a stroke out and a stroke back, hence the division by 2: nine strokes a second
    // make 4.5 cycles.
    const Path path = [=](double t) {
        const double phase = std::fmod(t * perSecond / 2, 1.0);
        const double s = phase < 0.5 ? phase * 2 : 2 - phase * 2;
        return SmileVec2{kCentre.x - stroke / 2 + stroke * s, 190};
    };
    const Run run = feed(sense, path, 2.0);
    if (!rubs) {
        QVERIFY(!run.gesture);
        return;
    }
    QVERIFY(run.gesture);
    QCOMPARE(int(run.gesture->kind), int(MotionGesture::Case::rub));
    QVERIFY2(run.at < 2.0, "eight strokes within two seconds");
    // The reported place must lie within the rubbed stretch, less than half a stroke from its
    // middle.
    QVERIFY((run.gesture->at - SmileVec2{kCentre.x, 190}).length() < stroke / 2);
}

void TestSmileMotionSense::pauseClearsAllButCreeping()
{
    SmileMotionSense sense;
    // The state is written directly, so the test does not depend on a path that would build it up
    // without firing a gesture.
    sense.reversals[0] = {{0.1, 8000}, {0.2, 8000}, {0.3, 8000}};
    sense.reversals[1] = {{0.3, 900}};
    sense.turned = 5.0;
    sense.creeping = 0.9;
    sense.rubs = {0.2, 0.3};
    const SmileVec2 p{600, 178};
    // Still for 0.44 s: nothing is forgotten yet.
    feed(sense, [&](double) { return p; }, 0.44, 0.4);
    QCOMPARE(sense.reversals[0].size(), std::size_t(3));
    // The first feed fits 105 samples, or 0.4375 s, and this one adds four, reaching about 0.454
    // s. The pause limit is crossed between the two, with the clock running on from 0.84.
    feed(sense, [&](double) { return p; }, 0.02, 0.84);
    QVERIFY(sense.reversals[0].empty());
    QVERIFY(sense.reversals[1].empty());
    QCOMPARE(sense.turned, 0.0);
    QVERIFY(sense.rubs.empty());
    QCOMPARE(sense.creeping, 0.9);
}

void TestSmileMotionSense::diagonalStrokeEmptiesReversals()
{
    SmileMotionSense sense;
    // Two good sideways reversals, then a diagonal swipe back across the face.
    feed(sense, shuttle(6000, 600), 0.45);
    // With turns at 0.2 and 0.4 s there is something to lose. A shake recognised on the way would
    // have emptied the list already.
    QVERIFY(!sense.reversals[0].empty());
    const SmileVec2 from{kCentre.x + 300, kCentre.y + 300};
    // Runs 720 units along both axes at once and back again, passing through the centre after 0.05
    // s.
    const Path diagonal = [&](double t) {
        const double s = (t < 0.12 ? t : 0.24 - t) * 6000;
        return SmileVec2{from.x - s, from.y - s};
    };
    feed(sense, diagonal, 0.24, 1.0);
    QVERIFY(sense.reversals[0].empty());
}

void TestSmileMotionSense::nothingChangesWithoutTimeOrWithBadSamples()
{
    SmileMotionSense sense;
    // Leaves the sense with a real velocity, so that "unchanged" below means more than "still
    // zero".
    feed(sense, shuttle(3000, 300), 0.3);
    const SmileVec2 velocity = sense.velocity;
    const auto travel = sense.travel;
    const double turned = sense.turned;
    const double still = sense.still;
    constexpr double nan = std::numeric_limits<double>::quiet_NaN();
    const struct {
        SmileVec2 p, q;
        double dt;
    } bad[] = {{{0, 0}, {900, 900}, 0.0},
               {{0, 0}, {900, 900}, -0.01},
               {{0, 0}, {900, 900}, nan},
               {{nan, 0}, {900, 900}, 0.01},
               {{0, 0}, {std::numeric_limits<double>::infinity(), 0}, 0.01}};
    // The samples are applied in turn to the same sense, and each must leave the first snapshot
    // intact.
    for (const auto& b : bad) {
        QVERIFY(!sense.update(b.p, b.q, b.dt, 1.0));
        QCOMPARE(sense.velocity, velocity);
        QVERIFY(sense.travel == travel);
        QCOMPARE(sense.turned, turned);
        QCOMPARE(sense.still, still);
    }
    // A teleport is a huge but finite step: the sense stays finite and recovers.
    sense.update({5000, -4000}, {0, 0}, kDt, 1.0);
    QVERIFY(sense.velocity.isFinite());
}

TARVIK_TEST_APPLESS_MAIN(TestSmileMotionSense)
#include "test_smile_motion_sense.moc"
