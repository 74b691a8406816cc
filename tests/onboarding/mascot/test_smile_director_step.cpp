/*
 * Checks what one call of step() does: it runs due cues, divides the frame into substeps, refuses
 * bad input, chooses eye and mouth targets by priority and builds the pose. Most tests start from
 * a director without entrance cues, park its springs at chosen levels and call step(0), which
 * evaluates the rules without letting time or springs move on. Targets are compared together with
 * spring response and damping, because these tell which rule won when two rules give the same
 * shape.
 */
#include "mascot_test_util.h"

#include <QTest>

#include <limits>
#include "non_finite.h"

using namespace tarvik;
using namespace tarvik::testing;
using SmileFace::Eye;
using SmileFace::Mouth;

// Lets the optional shapes travel through test data columns, which store their values as
// QVariant-like typed data.
Q_DECLARE_METATYPE(std::optional<SmileFace::Eye>)
Q_DECLARE_METATYPE(std::optional<SmileFace::Mouth>)

namespace {

using tarvik::testing::kNaN;
using tarvik::testing::kInf;

// A reduced-motion director with its entrance removed: nothing moves unless a test says so.
struct Quiet {
    // The order matters: the director receives both helpers in its constructor, so they are built
    // before it and destroyed after it.
    ScriptedRandom random;
    RecordingSeam seam;
    SmileDirector d{true, false, random, &seam};
    Quiet() { d.cues.clear(); }
};

// Parks a spring at a level, so that a following step of 0 applies its rules to exactly that
// level.
void holdAt(SmileDirector::Spring& s, double v) { s.rest(v); }

// Looks at targets and spring settings, not at current values, since a step of 0 retargets a
// spring without moving it. Equality is exact because the settings are constants.
bool eyeTargets(const SmileDirector& d, int n, Eye shape, double response, double damping)
{
    const auto pieces = SmileFace::eye(shape, n);
    for (std::size_t k = 0; k < 3; ++k) {
        const auto& s = d.eyes[std::size_t(n)][k];
        if (!(s.target == pieces[k] && s.response == response && s.damping == damping))
            return false;
    }
    return true;
}

bool mouthTargets(const SmileDirector& d, Mouth m, double response, double damping)
{
    const auto pieces = SmileFace::mouth(m);
    for (std::size_t k = 0; k < 5; ++k) {
        if (!(d.mouth[k].target == pieces[k] && d.mouth[k].response == response
              && d.mouth[k].damping == damping))
            return false;
    }
    return true;
}

} // namespace

class TestSmileDirectorStep : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void cuesRunInListOrder();
    void zeroFrameStillRunsDueCues();
    void substeps_data();
    void substeps();
    void badInputAtTheBoundary();
    void notReentrant();
    void eyeRules_data();
    void eyeRules();
    void mouthRules_data();
    void mouthRules();
    void entranceSpinIsSetOnce();
    void poseModulation();
};

void TestSmileDirectorStep::cuesRunInListOrder()
{
    Quiet q;
    QStringList order;
    auto log = [&order](QString s) { return [&order, s](SmileDirector&) { order << s; }; };
    // The list order is deliberately not the time order: the cue for 0.02 stands before the one
    // for 0.01 and must run first, as both are due at 0.03.
    q.d.cues.push_back({0.02, log("late")});
    q.d.cues.push_back({0.01, log("early")});
    q.d.cues.push_back({0.015, [&](SmileDirector& d) {
                            order << "appender";
                            // A negative delay makes the new cue due at once. It was appended
                            // while the list was being run, and still runs within the same step,
                            // so the list must tolerate growing during the walk.
                            d.after(-1, [&](SmileDirector&) { order << "appended"; });
                        }});
    q.d.cues.push_back({0.5, log("not yet")});
    q.d.step(0.03, {}, std::nullopt);
    QCOMPARE(order, (QStringList{"late", "early", "appender", "appended"}));
    // The cue for 0.5 is the one left. It stays in the list for the next part, where the clearing
    // cue removes it too.
    QCOMPARE(q.d.cues.size(), std::size_t(1));

    // A cue may clear the list, due cues behind it included.
    order.clear();
    q.d.cues.push_back({0.0, [&](SmileDirector& d) {
                            order << "clearer";
                            d.cues.clear();
                        }});
    q.d.cues.push_back({0.0, log("cleared")});
    q.d.step(1.0 / 120, {}, std::nullopt);
    QCOMPARE(order, (QStringList{"clearer"}));
    QVERIFY(q.d.cues.empty());
}

void TestSmileDirectorStep::zeroFrameStillRunsDueCues()
{
    Quiet q;
    // Moves the clock off 0 first, so that the unchanged time checked at the end is 0.05 and not
    // merely a starting value.
    q.d.step(0.05, {}, std::nullopt);
    bool ran = false;
    q.d.after(0, [&](SmileDirector&) { ran = true; });
    q.d.step(0, {}, std::nullopt);
    QVERIFY(ran);
    QCOMPARE(q.d.time, 0.05);
}

// A frame is cut into the fewest equal parts no longer than 1 ms: 10.1 ms gives 11 parts of about
// 0.918 ms. Long frames are cut to 0.1 s first, so 1e9 gives 100 parts. Infinite, NaN and negative
// frames count as 0 with a single part; an infinite one is not treated like a very long one.
void TestSmileDirectorStep::substeps_data()
{
    QTest::addColumn<double>("dt");
    QTest::addColumn<int>("substeps");
    QTest::addColumn<double>("h");
    QTest::newRow("half a millisecond") << 0.0005 << 1 << 0.0005;
    QTest::newRow("one millisecond") << 0.001 << 1 << 0.001;
    QTest::newRow("just over") << 0.0010001 << 2 << 0.0010001 / 2;
    QTest::newRow("10.1 ms") << 0.0101 << 11 << 0.0101 / 11;
    QTest::newRow("frame cap") << 0.1 << 100 << 0.001;
    QTest::newRow("above the cap") << 1e9 << 100 << 0.001;
    QTest::newRow("infinite") << kInf << 1 << 0.0;
    QTest::newRow("NaN") << kNaN << 1 << 0.0;
    QTest::newRow("negative") << -0.5 << 1 << 0.0;
}

void TestSmileDirectorStep::substeps()
{
    QFETCH(double, dt);
    QFETCH(int, substeps);
    QFETCH(double, h);
    Quiet q;
    q.d.x.retarget(40, 0.05, 0.4);
    q.d.step(dt, {}, std::nullopt);
    // A separate spring takes the expected substeps and must match bit for bit. A different number
    // or length of substeps would integrate to a slightly different value.
    SmileSpring<double> expected(0.0);
    expected.retarget(40, 0.05, 0.4);
    for (int i = 0; i < substeps; ++i) expected.step(h);
    QVERIFY2(q.d.x.value == expected.value, qPrintable(QString::number(q.d.x.value, 'g', 17)));
    QCOMPARE(q.d.time, h * substeps);
}

void TestSmileDirectorStep::badInputAtTheBoundary()
{
    Quiet q;
    holdAt(q.d.gazeWeight, 1.0);
    // One bad component discards the whole pointer: {NaN, 10} is not repaired into {0, 10}. The
    // angles must come out as exactly 0, not just finite.
    const auto pose = q.d.step(1.0 / 120, {kNaN, kInf}, SmileVec2{kNaN, 10});
    QCOMPARE(pose.pitch, 0.0);
    QCOMPARE(pose.yaw, 0.0);
    QVERIFY(pose.eyeShift[0].isFinite() && pose.eyeShift[1].isFinite());
    QVERIFY2(!q.seam.lastReactHadPointer, "a non-finite pointer is no pointer");
    // A usable pointer in the next frame is accepted again, so a bad one leaves no lasting state.
    q.d.step(1.0 / 120, {}, SmileVec2{10, 10});
    QVERIFY(q.seam.lastReactHadPointer);
}

void TestSmileDirectorStep::notReentrant()
{
#ifndef QT_NO_DEBUG
    QSKIP("re-entering asserts in debug builds");
#endif
    Quiet q;
    int nested = 0;
    q.seam.onReact = [&](SmileDirector& d) {
        // The counter limits the recursion to one attempt, so a director that did allow re-entry
        // would fail the checks below instead of recursing without end.
        if (nested++ == 0) d.step(0.05, {}, std::nullopt);
    };
    q.d.step(0.01, {}, std::nullopt);
    QCOMPARE(nested, 1);
    // The inner 0.05 leaves no trace; otherwise the time would be 0.06. A frame of 0.01 has
    // several substeps, so the single react also shows that the seam is asked once per step and
    // not once per substep.
    QCOMPARE(q.d.time, 0.01);
    QCOMPARE(q.seam.reacts, 1);
}

// From strongest to weakest: blink, forced shape, eagerness (keen), leer (aware), hover, stare,
// resting shape. Eagerness, leer, hover and stare need an open resting eye, while a forced shape
// also replaces a closed one. Each rule has its own response and damping, except that for a short
// time after a blink all of them use 0.12 and 0.7. Rows switch on weaker rules alongside the
// expected one to prove the order.
void TestSmileDirectorStep::eyeRules_data()
{
    QTest::addColumn<int>("eye");
    QTest::addColumn<int>("base");
    QTest::addColumn<double>("blinkEndFromNow");  // 0: no blink
    QTest::addColumn<std::optional<Eye>>("forced");
    QTest::addColumn<double>("keen");
    QTest::addColumn<double>("aware");
    QTest::addColumn<double>("towardX");
    QTest::addColumn<bool>("hovered");
    QTest::addColumn<bool>("staring");
    QTest::addColumn<int>("shape");
    QTest::addColumn<double>("response");
    QTest::addColumn<double>("damping");
    // A typed empty optional, because the type of each value must match its column; std::nullopt
    // has a type of its own and would not.
    const std::optional<Eye> none;
    const int open = int(Eye::open);
    // The leer row used throughout: leading eye `wince`, the other `angry`.
    QTest::newRow("blink beats all") << 0 << open << 0.1 << std::optional(Eye::dot) << 0.8 << 0.5
                                     << -1.0 << true << true << int(Eye::closed) << 0.05 << 1.0;
    QTest::newRow("reopened: forced") << 0 << open << -0.1 << std::optional(Eye::dot) << 0.8
                                      << 0.0 << -1.0 << false << false << int(Eye::dot) << 0.12
                                      << 0.7;
    // 0.29 s after the blink the quick reopening spring still applies; the row with 0.31 s gets
    // the ordinary one, so the limit lies between them.
    QTest::newRow("reopened: eager") << 0 << open << -0.29 << none << 0.8 << 0.5 << -1.0 << false
                                     << false << int(Eye::wide) << 0.12 << 0.7;
    QTest::newRow("reopened: leer") << 0 << open << -0.1 << none << 0.0 << 0.5 << -1.0 << true
                                    << false << int(Eye::wince) << 0.12 << 0.7;
    QTest::newRow("reopened: hover") << 0 << open << -0.1 << none << 0.0 << 0.0 << -1.0 << true
                                     << true << int(Eye::squint) << 0.12 << 0.7;
    QTest::newRow("reopened: stare") << 0 << open << -0.1 << none << 0.0 << 0.0 << -1.0 << false
                                     << true << int(Eye::wary) << 0.12 << 0.7;
    // With a resting shape other than open, all the moods switched on here are ignored, and only
    // the reopening spring is left to see.
    QTest::newRow("reopened: base") << 1 << int(Eye::dot) << -0.1 << none << 0.8 << 0.5 << -1.0
                                    << true << true << int(Eye::dot) << 0.12 << 0.7;
    QTest::newRow("reopened long ago") << 0 << open << -0.31 << none << 0.0 << 0.0 << -1.0
                                       << false << false << open << 0.25 << 0.8;
    QTest::newRow("forced beats eager") << 0 << open << 0.0 << std::optional(Eye::dot) << 0.8
                                        << 0.5 << -1.0 << true << true << int(Eye::dot) << 0.18
                                        << 0.55;
    QTest::newRow("forced on a closed base") << 1 << int(Eye::closed) << 0.0
                                             << std::optional(Eye::wide) << 0.0 << 0.0 << -1.0
                                             << false << false << int(Eye::wide) << 0.18 << 0.55;
    QTest::newRow("eager beats leer") << 0 << open << 0.0 << none << 0.8 << 0.5 << -1.0 << true
                                      << true << int(Eye::wide) << 0.22 << 0.6;
    QTest::newRow("keen 0.5 is tall") << 0 << open << 0.0 << none << 0.5 << 0.0 << -1.0 << false
                                      << false << int(Eye::tall) << 0.22 << 0.6;
    // Between this row and the one before lie two results: 0.5 opens the eye to tall, 0.35 leaves
    // it alone, and 0.8 in other rows makes it wide.
    QTest::newRow("keen 0.35 is not eager") << 0 << open << 0.0 << none << 0.35 << 0.0 << -1.0
                                            << false << false << open << 0.25 << 0.8;
    QTest::newRow("closed base ignores keen") << 0 << int(Eye::closed) << 0.0 << none << 0.8
                                              << 0.0 << -1.0 << false << false
                                              << int(Eye::closed) << 0.25 << 0.8;
    // Exactly 0.12 is enough for the eyes. The mouth differs: there 0.12 does nothing and 0.13
    // leers.
    QTest::newRow("leer on the leading eye") << 0 << open << 0.0 << none << 0.0 << 0.12 << -1.0
                                             << true << true << int(Eye::wince) << 0.3 << 0.65;
    QTest::newRow("leer on the other eye") << 1 << open << 0.0 << none << 0.0 << 0.5 << -1.0
                                           << false << false << int(Eye::angry) << 0.3 << 0.65;
    // A negative x in toward makes eye 0 the leading one; 0 already makes it eye 1.
    QTest::newRow("leading eye follows toward") << 1 << open << 0.0 << none << 0.0 << 0.5 << 0.0
                                                << false << false << int(Eye::wince) << 0.3
                                                << 0.65;
    QTest::newRow("aware below 0.12") << 0 << open << 0.0 << none << 0.0 << 0.1199 << -1.0
                                      << false << false << open << 0.25 << 0.8;
    QTest::newRow("hover beats stare") << 0 << open << 0.0 << none << 0.0 << 0.0 << -1.0 << true
                                       << true << int(Eye::squint) << 0.2 << 0.75;
    QTest::newRow("hover needs an open base") << 0 << int(Eye::tall) << 0.0 << none << 0.0
                                              << 0.0 << -1.0 << true << false << int(Eye::tall)
                                              << 0.25 << 0.8;
    QTest::newRow("stare") << 0 << open << 0.0 << none << 0.0 << 0.0 << -1.0 << false << true
                           << int(Eye::wary) << 1.3 << 1.0;
}

void TestSmileDirectorStep::eyeRules()
{
    QFETCH(int, eye);
    QFETCH(int, base);
    QFETCH(double, blinkEndFromNow);
    QFETCH(std::optional<Eye>, forced);
    QFETCH(double, keen);
    QFETCH(double, aware);
    QFETCH(double, towardX);
    QFETCH(bool, hovered);
    QFETCH(bool, staring);
    QFETCH(int, shape);
    QFETCH(double, response);
    QFETCH(double, damping);
    Quiet q;
    // The step is cut to 0.1 s, so an end 0.31 s in the past lies at -0.21, which the director
    // takes like any other time.
    q.d.step(1.0, {}, std::nullopt);  // away from time 0, so blink ends can lie in the past
    q.seam.forcedEye = forced;
    q.seam.leerRow = SmileSeam::LeerRow{Eye::wince, Eye::angry, Mouth::frown()};
    q.d.eyeShape = {Eye(base), Eye(base)};
    // A 0 in the column leaves the end at its starting value, far enough back that the eye does
    // not count as reopening.
    if (blinkEndFromNow != 0.0) q.d.blinkEnd[std::size_t(eye)] = q.d.time + blinkEndFromNow;
    holdAt(q.d.keen, keen);
    holdAt(q.d.aware, aware);
    q.d.toward = {towardX, 0.3};
    if (hovered) q.d.hoverEye = eye;
    q.d.staring = staring;
    q.d.step(0, {}, std::nullopt);
    QVERIFY(eyeTargets(q.d, eye, Eye(shape), response, damping));
    QCOMPARE(int(q.d.eyeShape[std::size_t(eye)]), base);  // moods never write the resting shape
}

// From strongest to weakest: pressed mouth, leer, eagerness, stare, stored mouth. The three moods
// replace a neutral mouth and leave any other stored shape in this table alone, while a pressed
// mouth covers that as well.
void TestSmileDirectorStep::mouthRules_data()
{
    QTest::addColumn<Mouth>("stored");
    QTest::addColumn<bool>("staring");
    QTest::addColumn<double>("keen");
    QTest::addColumn<double>("aware");
    QTest::addColumn<std::optional<Mouth>>("pressed");
    QTest::addColumn<Mouth>("shown");
    QTest::addColumn<double>("response");
    QTest::addColumn<double>("damping");
    const std::optional<Mouth> none;
    const Mouth neutral = Mouth::neutral();
    QTest::newRow("resting") << neutral << false << 0.0 << 0.0 << none << neutral << 0.3 << 0.8;
    QTest::newRow("stare") << neutral << true << 0.0 << 0.0 << none << Mouth::sleep(58) << 1.3
                           << 1.0;
    QTest::newRow("keen replaces stare") << neutral << true << 0.5 << 0.0 << none << Mouth::grin()
                                         << 0.22 << 0.6;
    // Above about 0.7 the grin turns into an open mouth; both use the same spring, so the shape
    // alone tells them apart.
    QTest::newRow("very keen") << neutral << false << 0.71 << 0.0 << none << Mouth::oh() << 0.22
                               << 0.6;
    QTest::newRow("keen 0.3 is not enough") << neutral << false << 0.3 << 0.0 << none << neutral
                                            << 0.3 << 0.8;
    QTest::newRow("leer replaces keen") << neutral << false << 0.8 << 0.13 << none
                                        << Mouth::frown() << 0.35 << 0.7;
    QTest::newRow("aware 0.12 is not enough") << neutral << false << 0.0 << 0.12 << none
                                              << neutral << 0.3 << 0.8;
    QTest::newRow("moods only touch neutral") << Mouth::grin() << true << 0.8 << 0.5 << none
                                              << Mouth::grin() << 0.3 << 0.8;
    QTest::newRow("press beats everything") << Mouth::grin() << true << 0.8 << 0.5
                                            << std::optional(Mouth::zigzag()) << Mouth::zigzag()
                                            << 0.18 << 0.55;
}

void TestSmileDirectorStep::mouthRules()
{
    QFETCH(Mouth, stored);
    QFETCH(bool, staring);
    QFETCH(double, keen);
    QFETCH(double, aware);
    QFETCH(std::optional<Mouth>, pressed);
    QFETCH(Mouth, shown);
    QFETCH(double, response);
    QFETCH(double, damping);
    Quiet q;
    q.seam.forcedMouth = pressed;
    // The leer is supplied by the seam, so the expected frown is this row's mouth and not a shape
    // built into the director.
    q.seam.leerRow = SmileSeam::LeerRow{Eye::wary, Eye::wary, Mouth::frown()};
    q.d.mouthShape = stored;
    q.d.staring = staring;
    holdAt(q.d.keen, keen);
    holdAt(q.d.aware, aware);
    q.d.step(0, {}, std::nullopt);
    QVERIFY(mouthTargets(q.d, shown, response, damping));
    // The shown mouth is a target for the springs. The stored shape stays as it was and returns
    // once the mood or the press ends.
    QCOMPARE(q.d.mouthShape, stored);
}

void TestSmileDirectorStep::entranceSpinIsSetOnce()
{
    // The sleeping mouth breathes in width meanwhile.
    ScriptedRandom random;
    SmileDirector d(false, false, random);
    int spins = 0;
    // Starting values outside the possible widths, so the first sleeping frame replaces both.
    double widest = 0, narrowest = 1000;
    double previousY = d.y.value;
    while (d.time < 4.0) {
        const bool before = d.spun;
        d.step(1.0 / 120, {}, std::nullopt);
        if (d.asleep) {
            const double w = d.mouth[0].target[2];
            widest = std::max(widest, w);
            narrowest = std::min(narrowest, w);
        }
        if (!before && d.spun) {
            ++spins;
            // The spin starts in the frame in which the falling face passes 470: the height after
            // the previous frame was still at or above it.
            QVERIFY(d.y.value < 470 && previousY >= 470);
            // Read in the same frame that sets it, because the next step already changes the
            // velocity of a moving spring.
            QVERIFY(d.yaw.velocity == 42.298304576097244);
            QCOMPARE(d.yaw.target, 0.0);
            QCOMPARE(d.yaw.response, 1.4);
        }
        previousY = d.y.value;
    }
    QCOMPARE(spins, 1);
    // The sleeping mouth starts at 84 and must swing more than 11 to both sides, beyond 95 and
    // below 73.
    QVERIFY(widest > 95 && narrowest < 73);

    // A reduced-motion face never spins, however low it sits.
    Quiet q;
    // Height 0 is far under the 470 that starts the spin above, so reduced motion is what holds it
    // back here.
    q.d.y.rest(0);
    q.d.step(0.01, {}, std::nullopt);
    QVERIFY(!q.d.spun);
    QCOMPARE(q.d.yaw.velocity, 0.0);
}

void TestSmileDirectorStep::poseModulation()
{
    Quiet q;
    holdAt(q.d.glow, 1.0);
    holdAt(q.d.wash, 0.8);
    holdAt(q.d.keen, 0.9);
    // Power scales the light: at 0 both glow and wash vanish from the pose although their springs
    // stand at 1.0 and 0.8.
    holdAt(q.d.power, 0.0);
    // A spring can overshoot, so opacity is clamped: 1.3 gives 1 here and -0.2 gives 0 further
    // down.
    holdAt(q.d.fade, 1.3);
    holdAt(q.d.squash, 0.5);
    auto pose = q.d.step(0, {}, std::nullopt);
    QCOMPARE(pose.glow, 0.0);
    QCOMPARE(pose.wash, 0.0);
    QCOMPARE(pose.opacity, 1.0);
    // Squash 0.5 halves the height and widens x and z alike to 1.3. It also lowers the pose to
    // -89, although the height spring itself rests at 0.
    QCOMPARE(pose.scale.y, 0.5);
    QCOMPARE(pose.scale.x, 1.3);
    QCOMPARE(pose.scale.z, pose.scale.x);
    QCOMPARE(pose.y, -89.0);

    holdAt(q.d.fade, -0.2);
    holdAt(q.d.power, 1.0);
    pose = q.d.step(0, {}, std::nullopt);
    QCOMPARE(pose.opacity, 0.0);
    QVERIFY(pose.glow > 1.0);  // eagerness brightens even without full motion
    QCOMPARE(pose.eyes.size(), std::size_t(2));
    QCOMPARE(pose.eyes[0].size(), std::size_t(3));
    QCOMPARE(pose.mouth.size(), std::size_t(5));
}

TARVIK_TEST_APPLESS_MAIN(TestSmileDirectorStep)
#include "test_smile_director_step.moc"
