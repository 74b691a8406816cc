/*
 * Drives a director by hand on virtual time, with scripted random draws and a seam that records
 * its calls, and checks its starting state, its entrances, its cue list, its blinks and the end of
 * a press. Time moves when step() is called or a test writes it, so runs are repeatable. Several
 * tests clear the cue list right after construction, because the constructor already fills it with
 * the entrance, which would otherwise mix with the cues under test.
 */
#include "mascot_test_util.h"

#include <QTest>

using namespace tarvik;
using namespace tarvik::testing;
using SmileFace::Eye;
using SmileFace::Mouth;
using SmileFace::Zone;


namespace {

// Timed expectations allow a delay of up to one such frame, since a cue can take effect no earlier
// than the first frame that reaches its time.
constexpr double kFrame = 1.0 / 120;

// Steps at 120 Hz until `until`, or until `stop` holds after a frame; returns the time.
template <typename Stop>
double runUntil(SmileDirector& d, double until, Stop stop)
{
    // The time is a sum of many 1/120 steps and may end a hair below `until`; without the margin
    // that would cost one extra frame.
    while (d.time < until - 1e-9) {
        d.step(kFrame, {}, std::nullopt);
        if (stop()) break;
    }
    return d.time;
}

// True when the three pieces of each eye and the five of the mouth sit exactly on the given
// shapes, with value and target equal. The comparison is exact because a starting shape is set,
// not approached.
bool piecesRestOn(const SmileDirector& d, Eye eye, Mouth mouth)
{
    for (int side = 0; side < 2; ++side) {
        const auto pieces = SmileFace::eye(eye, side);
        for (std::size_t k = 0; k < 3; ++k) {
            const auto& s = d.eyes[std::size_t(side)][k];
            if (!(s.value == pieces[k] && s.target == pieces[k] && s.velocity == SmileVec8{}))
                return false;
        }
    }
    const auto pieces = SmileFace::mouth(mouth);
    for (std::size_t k = 0; k < 5; ++k) {
        if (!(d.mouth[k].value == pieces[k] && d.mouth[k].target == pieces[k])) return false;
    }
    return true;
}

} // namespace

class TestSmileDirector : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void startFields_data();
    void startFields();
    void entrances_data();
    void entrances();
    void sameInstantCuesRunInAppendOrder();
    void secondBlinkKeepsTheLaterEnd();
    void idleBlink_data();
    void idleBlink();
    void release_data();
    void release();
};

void TestSmileDirector::startFields_data()
{
    QTest::addColumn<bool>("reduceMotion");
    QTest::addColumn<bool>("again");
    QTest::addColumn<double>("y");
    QTest::addColumn<double>("yaw");
    QTest::addColumn<double>("breath");
    QTest::addColumn<double>("fade");
    QTest::addColumn<bool>("asleep");
    QTest::addColumn<bool>("spun");
    QTest::addColumn<int>("eyes");
    QTest::addColumn<Mouth>("mouth");
    // The first entrance starts 900 up and one and a half turns away from the front, already
    // opaque. The reduced ones start in place and facing forward with fade 0, so they appear by
    // fading instead of moving.
    QTest::newRow("first time") << false << false << 900.0 << -3 * M_PI << 7.0 << 1.0 << true
                                << false << int(Eye::closed) << Mouth::sleep(84);
    QTest::newRow("return") << false << true << 900.0 << 0.0 << 3.0 << 1.0 << false << true
                            << int(Eye::open) << Mouth::grin();
    QTest::newRow("reduced") << true << false << 0.0 << 0.0 << 0.0 << 0.0 << false << false
                             << int(Eye::open) << Mouth::neutral();
    QTest::newRow("reduced again") << true << true << 0.0 << 0.0 << 0.0 << 0.0 << false << false
                                   << int(Eye::open) << Mouth::grin();
}

void TestSmileDirector::startFields()
{
    QFETCH(bool, reduceMotion);
    QFETCH(bool, again);
    QFETCH(double, y);
    QFETCH(double, yaw);
    QFETCH(double, breath);
    QFETCH(double, fade);
    QFETCH(bool, asleep);
    QFETCH(bool, spun);
    QFETCH(int, eyes);
    QFETCH(Mouth, mouth);
    ScriptedRandom random;
    SmileDirector d(reduceMotion, again, random);
    QCOMPARE(d.lively, !reduceMotion);
    // Value and target agree and the velocity is 0, so these four springs stay put until something
    // retargets them.
    for (auto [spring, value] : {std::pair{&d.y, y}, {&d.yaw, yaw}, {&d.breath, breath},
                                 {&d.fade, fade}}) {
        QCOMPARE(spring->value, value);
        QCOMPARE(spring->target, value);
        QCOMPARE(spring->velocity, 0.0);
    }
    QCOMPARE(d.asleep, asleep);
    QCOMPARE(d.spun, spun);
    QCOMPARE(d.interactive, false);
    QCOMPARE(d.idleBlinks, false);
    QCOMPARE(int(d.eyeShape[0]), eyes);
    QCOMPARE(int(d.eyeShape[1]), eyes);
    QCOMPARE(d.mouthShape, mouth);
    QVERIFY(piecesRestOn(d, Eye(eyes), mouth));
    QVERIFY(!d.cues.empty());
    // Minus infinity is earlier than every finite time and plus infinity is above every finite
    // limit, so neither field needs a separate flag for being unset.
    QCOMPARE(d.rubbedAt, -std::numeric_limits<double>::infinity());
    QCOMPARE(d.ceiling, std::numeric_limits<double>::infinity());
}

void TestSmileDirector::entrances_data()
{
    QTest::addColumn<bool>("reduceMotion");
    QTest::addColumn<bool>("again");
    QTest::addColumn<double>("interactiveAt");
    QTest::addColumn<double>("nextBlinkAfter");
    QTest::addColumn<QStringList>("calls");
    QTest::addColumn<QList<double>>("callTimes");
    // Interactive after 8.4 s, first idle blink 1.6 s later, and one recorded call at 2.40 s.
    // Calls and their times are parallel lists.
    QTest::newRow("first time") << false << false << 8.4 << 1.6 << QStringList{"addZed"}
                                << QList<double>{2.40};
    QTest::newRow("return") << false << true << 0.8 << 2.5 << QStringList{"addLandingPair"}
                            << QList<double>{0.45};
    QTest::newRow("reduced") << true << false << 1.95 << 3.0 << QStringList{} << QList<double>{};
}

void TestSmileDirector::entrances()
{
    QFETCH(bool, reduceMotion);
    QFETCH(bool, again);
    QFETCH(double, interactiveAt);
    QFETCH(double, nextBlinkAfter);
    QFETCH(QStringList, calls);
    QFETCH(QList<double>, callTimes);
    ScriptedRandom random;
    // Scripted before the director exists, so that the draw is ready whenever the entrance asks
    // for it.
    random.closed = {0.0};  // the fidget clock's draw: 6 s
    RecordingSeam seam;
    SmileDirector d(reduceMotion, again, random, &seam);

    // The run ends one frame short of the expected moment, which proves the face is not
    // interactive early. The second run covers the frames around that moment and stops at the
    // first interactive one.
    const double before = runUntil(d, interactiveAt - kFrame, [&] { return d.interactive; });
    QVERIFY2(!d.interactive, qPrintable(QString("interactive early, at %1").arg(before)));
    const double at = runUntil(d, interactiveAt + 2 * kFrame, [&] { return d.interactive; });
    QVERIFY(d.interactive);
    // 8.4 s is 1008 frames, but the summed clock may stand slightly below 8.4 at frame 1008, and
    // the cue then waits for the next. Hence a window one frame wide instead of an exact time.
    QVERIFY(at >= interactiveAt && at < interactiveAt + kFrame + 1e-9);
    QVERIFY(d.idleBlinks);
    // Both schedules count from the frame that made the face interactive, so they are compared
    // before any further step moves d.time.
    QCOMPARE(d.nextBlink, d.time + nextBlinkAfter);
    QCOMPARE(d.nextFidget, d.time + 6);

    QCOMPARE(seam.names(), calls);
    for (qsizetype i = 0; i < callTimes.size(); ++i) {
        QVERIFY(seam.calls[std::size_t(i)].at >= callTimes[i]);
        QVERIFY(seam.calls[std::size_t(i)].at < callTimes[i] + kFrame + 1e-9);
    }

    // Once alive the face has settled where it belongs: in place, visible, facing forward.
    runUntil(d, d.time + 2.0, [] { return false; });
    // Springs approach their targets gradually, so after two seconds the face is held to bounds,
    // not to exact values.
    QVERIFY(std::abs(d.y.value) < 5);
    QVERIFY(std::abs(d.yaw.value) < 0.05);
    QVERIFY(d.fade.value > 0.99);
    QVERIFY(!d.asleep);
}

void TestSmileDirector::sameInstantCuesRunInAppendOrder()
{
    ScriptedRandom random;
    SmileDirector d(true, false, random);
    d.cues.clear();
    QStringList order;
    // The name is captured by value because the loop variable is gone when the cue runs.
    for (QString name : {"a", "b", "c"})
        d.after(0.5, [&order, name](SmileDirector&) { order << name; });
    // runUntil stops on a whole frame: 0.49 ends at frame 59, time 0.4917, still before the cues
    // at 0.5. The second run ends at frame 62, time 0.5167, after them.
    runUntil(d, 0.49, [] { return false; });
    QVERIFY(order.isEmpty());
    runUntil(d, 0.51, [] { return false; });
    QCOMPARE(order, (QStringList{"a", "b", "c"}));
}

void TestSmileDirector::secondBlinkKeepsTheLaterEnd()
{
    ScriptedRandom random;
    SmileDirector d(true, false, random);
    d.cues.clear();
    d.blink({0, 1}, 0.075);
    // Moves the clock to 0.05 while the first blink, which ends at 0.075, is still running. The
    // second one then ends at 0.05 + 0.075 = 0.125 for both eyes.
    d.step(0.05, {}, std::nullopt);
    d.blink({0, 1}, 0.075);
    QCOMPARE(d.blinkEnd[0], 0.125);
    QCOMPARE(d.blinkEnd[1], 0.125);
    // Names the right eye alone: its end moves to 0.05 + 0.2 = 0.25 and the left one keeps 0.125.
    d.blink({1}, 0.2);
    QCOMPARE(d.blinkEnd[0], 0.125);
    QCOMPARE(d.blinkEnd[1], 0.25);
}

// The first draw sets the wait for the next blink: 0, 0.5 and 1 give 2.4, 4.0 and 5.6 s, a
// straight line. The second draw picks the kind: below 0.45 both eyes, from 0.45 a slow wink, from
// 0.75 a double blink, and at 0.9 and 0.99 a staggered one. Rows sit directly on and just under
// the first two bounds.
void TestSmileDirector::idleBlink_data()
{
    QTest::addColumn<double>("nextDraw");
    QTest::addColumn<double>("u");
    QTest::addColumn<int>("side");
    QTest::addColumn<double>("nextAfter");
    QTest::addColumn<QList<double>>("endsNow");    // blinkEnd − time per eye
    QTest::addColumn<QList<double>>("endsLater");  // after the follow-up cue, or the same
    QTest::addColumn<double>("followUpAt");        // 0 when none
    const double off = -10.0 - 3.0;  // blinkEnd untouched (−10) relative to time 3
    QTest::newRow("both, earliest next") << 0.0 << 0.0 << 0 << 2.4 << QList<double>{0.075, 0.075}
                                         << QList<double>{0.075, 0.075} << 0.0;
    QTest::newRow("both, latest next") << 1.0 << 0.4499 << 0 << 5.6
                                       << QList<double>{0.075, 0.075}
                                       << QList<double>{0.075, 0.075} << 0.0;
    QTest::newRow("slow right wink") << 0.5 << 0.45 << 1 << 4.0 << QList<double>{off, 0.13}
                                     << QList<double>{off, 0.13} << 0.0;
    QTest::newRow("slow left wink") << 0.5 << 0.7499 << 0 << 4.0 << QList<double>{0.13, off}
                                    << QList<double>{0.13, off} << 0.0;
    // The follow-up comes 0.24 s later and again lasts 0.075, so both eyes end at 0.315.
    QTest::newRow("double blink") << 0.5 << 0.75 << 0 << 4.0 << QList<double>{0.075, 0.075}
                                  << QList<double>{0.315, 0.315} << 0.24;
    // The drawn side closes at once and the other follows after 0.06 s, ending at 0.06 + 0.075 =
    // 0.135.
    QTest::newRow("staggered from the left")
        << 0.5 << 0.9 << 0 << 4.0 << QList<double>{0.075, off} << QList<double>{0.075, 0.135}
        << 0.06;
    QTest::newRow("staggered from the right")
        << 0.5 << 0.99 << 1 << 4.0 << QList<double>{off, 0.075} << QList<double>{0.135, 0.075}
        << 0.06;
}

void TestSmileDirector::idleBlink()
{
    QFETCH(double, nextDraw);
    QFETCH(double, u);
    QFETCH(int, side);
    QFETCH(double, nextAfter);
    QFETCH(QList<double>, endsNow);
    QFETCH(QList<double>, endsLater);
    QFETCH(double, followUpAt);
    ScriptedRandom random;
    SmileDirector d(true, false, random);
    d.cues.clear();
    d.step(0.1, {}, std::nullopt);
    // The clock is set directly, so the ends are measured from 3.0. The draws are scripted after
    // the step above, which therefore cannot use them up.
    d.time = 3.0;
    random.closed = {nextDraw};
    random.halfOpen = {u};
    random.sides = {side};
    d.idleBlink();
    QVERIFY(std::abs(d.nextBlink - (3.0 + nextAfter)) < 1e-12);
    for (int i = 0; i < 2; ++i) QVERIFY(std::abs(d.blinkEnd[std::size_t(i)] - 3.0 - endsNow[i]) < 1e-12);
    // The list was emptied before, so a cue found here is the follow-up of this blink.
    QCOMPARE(d.cues.size(), std::size_t(followUpAt > 0 ? 1 : 0));
    if (followUpAt > 0) {
        QVERIFY(std::abs(d.cues[0].at - (3.0 + followUpAt)) < 1e-12);
        // Run the follow-up exactly at its time (a step of 0 still runs due cues).
        d.time = d.cues[0].at;
        d.step(0, {}, std::nullopt);
        QVERIFY(d.cues.empty());
    }
    for (int i = 0; i < 2; ++i)
        QVERIFY(std::abs(d.blinkEnd[std::size_t(i)] - 3.0 - endsLater[i]) < 1e-9);
}

// A release gives one of three outcomes: a spent force runs nothing, otherwise a waiting onRelease
// runs in place of the click, and with neither the click goes to the seam with its zone and count.
void TestSmileDirector::release_data()
{
    QTest::addColumn<bool>("forceSpent");
    QTest::addColumn<bool>("withOnRelease");
    QTest::addColumn<Zone>("zone");
    QTest::addColumn<int>("clicks");
    QTest::addColumn<QStringList>("ran");
    QTest::newRow("click on the nose") << false << false << Zone::nose() << 1
                                       << QStringList{"respondToClick nose 0 1"};
    QTest::newRow("double click on an eye") << false << false << Zone::eye(1) << 2
                                            << QStringList{"respondToClick eye 1 2"};
    QTest::newRow("triple click on a cheek") << false << false << Zone::cheek(0) << 3
                                             << QStringList{"respondToClick cheek 0 3"};
    QTest::newRow("held: its reaction") << false << true << Zone::mouth() << 1
                                        << QStringList{"onRelease"};
    QTest::newRow("force spent") << true << false << Zone::chin() << 1 << QStringList{};
    QTest::newRow("force spent beats onRelease") << true << true << Zone::crown() << 1
                                                 << QStringList{};
}

void TestSmileDirector::release()
{
    QFETCH(bool, forceSpent);
    QFETCH(bool, withOnRelease);
    QFETCH(Zone, zone);
    QFETCH(int, clicks);
    QFETCH(QStringList, ran);
    ScriptedRandom random;
    RecordingSeam seam;
    SmileDirector d(false, true, random, &seam);
    d.cues.clear();
    // Every field that a press can leave behind gets a value other than its released one, so the
    // checks at the end cannot pass by default.
    d.squeezing = d.forced = true;
    d.forceSpent = forceSpent;
    d.forceLevel = 2;
    d.pressLevel = 4;
    d.heldSince = 0.0;
    d.holdLevel = 3;
    // Response 0.1 and damping 0.9 differ from the 0.3 and 0.5 expected later, which shows that
    // release() retargets the spring with its own settings.
    d.push.retarget(0.8, 0.1, 0.9);
    bool sawCleared = false;
    if (withOnRelease) {
        d.onRelease = [&](SmileDirector& self) {
            seam.calls.push_back({"onRelease", self.time});
            // The reaction must find the hold already cleared and onRelease already empty.
            // release() therefore has to take the function out of the member before calling it,
            // since emptying the member in mid-call would destroy the running function.
            sawCleared = !self.heldSince && self.holdLevel == 0 && !self.onRelease;
        };
    }
    d.release(zone, clicks);
    QCOMPARE(seam.names(), ran);
    if (withOnRelease && !forceSpent) QVERIFY2(sawCleared, "the reaction runs on a released face");
    // The cleanup is the same for all rows, including those where a spent force suppressed the
    // reaction.
    QVERIFY(!d.squeezing && !d.forced && !d.forceSpent);
    QCOMPARE(d.forceLevel, 0);
    QCOMPARE(d.pressLevel, 0);
    QVERIFY(!d.heldSince);
    QCOMPARE(d.holdLevel, 0);
    QVERIFY(!d.onRelease);
    QCOMPARE(d.push.target, 0.0);
    QCOMPARE(d.push.response, 0.3);
    QCOMPARE(d.push.damping, 0.5);
}

TARVIK_TEST_APPLESS_MAIN(TestSmileDirector)
#include "test_smile_director.moc"
