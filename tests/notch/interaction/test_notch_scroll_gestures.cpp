/*
 * Plays recorded scroll events through a gesture rig and checks what the notch does with them: the
 * panel's log of actions, the haptic ticks and the gesture state left in the model. Recordings
 * pass through the rig's tracker to the controller, while pageChange and capturesContentDrags call
 * the controller directly to hit exact values. Conditions are set before the recording plays,
 * because they decide how the same finger movement is read. Time comes from the rig, so a release
 * stays in its settling state until the test lets that time run out.
 */
#include "gesture_fixture.h"

#include "notch/interaction/intro_pager.h"

#include <QTest>

#include <cmath>

using namespace tarvik;
using namespace tarvik::testing;

// Lets addColumn and QFETCH carry a Recording inside a QVariant. The macro has to stand at global
// scope, which is why it comes before the anonymous namespace and spells the type out in full.
Q_DECLARE_METATYPE(tarvik::testing::Recording)

namespace {

// Marks a row that expects no expansion at all. Real expansions run from 0 to 1, so -1 cannot be
// mistaken for one; the model itself reports an empty optional, not this number.
constexpr double kNone = -1.0;

// A flick of eight events 8 ms apart, fastest in its middle; `down` moves the fingers down.
Recording flick(bool down)
{
    // The steps add up to 99 pt. With 300 pt for a full scrub that is 0.33, short of half-way, so
    // a row that opens with this flick can do so by speed alone.
    Recording r;
    int t = 0;
    for (int step : {5, 10, 15, 17, 17, 15, 12, 8}) {
        // Each call makes a single event, so the start time has to be carried along in t;
        // otherwise the eight events would all fall on the same moment and have no usable speed.
        r.append(fingers(1, 0, down ? step : -step, 8, t));
        t += 8;
    }
    return r;
}

// Events with the phases a platform gives them, moving the fingers by (dx, dy) points each.
Recording phased(int startMs, int count, QPoint move, bool ends)
{
    // The begin event carries no movement and sits at startMs; updates follow every 10 ms and the
    // end comes one step after the last. With startMs 0 and count 40 the updates run from 10 to
    // 400 ms and the end is at 410.
    Recording r{{startMs, {}, {}, Qt::ScrollBegin, true, true}};
    for (int i = 1; i <= count; ++i)
        r.append({startMs + i * 10, move * 8, move, Qt::ScrollUpdate, true, true});
    // Leaving the end out imitates a gesture whose last event is lost, which
    // lostEndIsEndedByTheNextGesture() relies on.
    if (ends)
        r.append({startMs + (count + 1) * 10, {}, {}, Qt::ScrollEnd, true, true});
    return r;
}

// Translates the condition names of the data rows into panel and model settings. A name not looked
// up here is silently ignored, so a misspelt one runs the row without its condition. "editing" and
// "owner off" are handled by capturesContentDrags() itself.
void applyConditions(GestureRig& rig, const QStringList& conditions)
{
    GesturePanel& p = rig.panel;
    p.activity = conditions.contains("activity");
    p.media = conditions.contains("media");
    p.hidden = conditions.contains("hidden");
    // The two "off" names are negated, so an empty list means that gestures are allowed and
    // control the open state. Every switch is written, not just those named, so nothing depends on
    // the rig's defaults.
    p.gestures.controlOpenState = !conditions.contains("open state off");
    p.gestures.allowGestures = !conditions.contains("gestures off");
    rig.model->setShowIntro(conditions.contains("intro"));
    rig.setDisableHaptics(conditions.contains("haptics off"));
}

} // namespace

// Qt Test runs a slot once for each row of the _data slot that shares its name. Each test builds
// its own rig inside the slot, so rows share no state and can be added or reordered freely.
class TestNotchScrollGestures : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void recordedGestures_data();
    void recordedGestures();
    void pageChange_data();
    void pageChange();
    void mediaStretch_data();
    void mediaStretch();
    void introduction_data();
    void introduction();
    void introductionSwipePagesTheDeck_data();
    void introductionSwipePagesTheDeck();
    void lostEndIsEndedByTheNextGesture();
    void gesturesOffOnlyPan();
    void closedScrubFloor_data();
    void closedScrubFloor();
    void capturesContentDrags_data();
    void capturesContentDrags();
};

void TestNotchScrollGestures::recordedGestures_data()
{
    QTest::addColumn<Mode>("mode");
    QTest::addColumn<QStringList>("conditions");
    QTest::addColumn<Recording>("recording");
    QTest::addColumn<QStringList>("log");
    // In the rows that open by scrubbing, a tick marks each crossing of half-way and one more the
    // opening. A 240 pt pull crosses once and opens, giving 2; the flick stops at 0.33 but opens,
    // giving 1; the reversal crosses twice and does not open, giving 2.
    QTest::addColumn<int>("haptics");
    QTest::addColumn<double>("peak");      // the overshoot farthest from 0 on the way
    QTest::addColumn<double>("expansion"); // after the release; kNone: the scrub is over

    const QStringList none;
    // 60 events of 4 pt make 240 pt, or 0.8 of the 300 pt travel, so distance alone carries it
    // past half-way.
    QTest::newRow("slow pull down opens past half-way")
        << Mode::closed << none << fingers(60, 0, 4) << QStringList{"open nook"} << 2 << 0.0 << 1.0;
    QTest::newRow("haptics off: opens in silence")
        << Mode::closed << QStringList{"haptics off"} << fingers(60, 0, 4) << QStringList{"open nook"} << 0 << 0.0
        << 1.0;
    // 80 pt is only 0.27 of the travel, and 4 pt per 16 ms is 250 pt/s, too slow to make up for
    // the distance.
    QTest::newRow("short slow pull springs back")
        << Mode::closed << none << fingers(20, 0, 4) << QStringList{} << 0 << 0.0 << kNone;
    QTest::newRow("fast flick down opens short of half-way")
        << Mode::closed << none << flick(true) << QStringList{"open nook"} << 1 << 0.0 << 1.0;
    QTest::newRow("fast flick up, nothing shown: springs back")
        << Mode::closed << none << flick(false) << QStringList{} << 0 << -0.24 << kNone;
    // The same movement as the row above; only the live activity turns the spring back into a
    // hide.
    QTest::newRow("fast flick up with a live activity hides")
        << Mode::closed << QStringList{"activity"} << flick(false) << QStringList{"hide"} << 0 << -0.21 << kNone;
    // The first half reaches 176 pt, or 0.59, and the second takes all of it back. It starts at
    // 352 ms, which is 22 events of 16 ms, so the two recordings join into one gesture without a
    // pause.
    QTest::newRow("reversal back over half-way springs back")
        << Mode::closed << none << fingers(22, 0, 8) + fingers(22, 0, -8, 16, 352) << QStringList{} << 2 << 0.0
        << kNone;
    // 400 pt is well over the 300 pt of travel. The surplus shows up as overshoot on the way and
    // has to be gone on release, while the expansion stands at exactly 1.
    QTest::newRow("released stretched past open: opens, unstretched")
        << Mode::closed << none << fingers(100, 0, 4) << QStringList{"open nook"} << 2 << 0.3 << 1.0;
    QTest::newRow("push up on the open Nook closes")
        << Mode::nook << none << fingers(40, 0, -6) << QStringList{"close 0 0"} << 2 << 0.0 << 0.0;
    QTest::newRow("diagonal on the open Nook stays a scrub, springs back")
        << Mode::nook << none << diagonal() << QStringList{} << 0 << 0.04 << kNone;
    // 120 pt is beyond the 84 pt at which a page changes without speed; see pageChange_data() for
    // the limits.
    QTest::newRow("page swipe on the Nook")
        << Mode::nook << none << fingers(24, -5, 0, 10) << QStringList{"begin swap -1", "swap tray"} << 1 << 0.0
        << kNone;
    // 40 pt at about 312 pt/s misses both ways of changing the page: it is under 84 pt and under
    // 650 pt/s.
    QTest::newRow("short page swipe snaps back")
        << Mode::nook << none << fingers(8, -5, 0) << QStringList{"begin swap -1", "settle swap"} << 0 << 0.0
        << kNone;
    // Only 48 pt, but at 1000 pt/s, so this page change comes from speed. On the Tray the fingers
    // move the other way than on the Nook.
    QTest::newRow("page flick on the Tray")
        << Mode::tray << none << fingers(6, 8, 0, 8) << QStringList{"begin swap 1", "swap nook"} << 0 << 0.0
        << kNone;
    QTest::newRow("mostly sideways: the scrub it began gives way to the page")
        << Mode::nook << none << burst(0, 24, 10, {40, -8}) << QStringList{"begin swap -1", "swap tray"} << 1 << 0.0
        << kNone;
    QTest::newRow("mouse-wheel ticks are no gesture")
        << Mode::closed << none << wheelDetents() << QStringList{} << 0 << 0.0 << kNone;
    // Two events of 5 pt, 8 ms apart, are already 625 pt/s. The row guards against a fast-looking
    // start of just 10 pt being taken for a hide; the hidden-notch row below does the same for
    // opening.
    QTest::newRow("gentle first push with an activity does not hide")
        << Mode::closed << QStringList{"activity", "open state off"} << fingers(2, 0, -5, 8) << QStringList{} << 0
        << 0.0 << kNone;
    QTest::newRow("gentle first pull on a hidden notch does not open")
        << Mode::closed << QStringList{"hidden"} << fingers(2, 0, 5, 8) << QStringList{} << 0 << 0.0 << kNone;
    // With the open state off no scrub runs, so these rows expect kNone and no overshoot even
    // where the notch hides, closes or opens.
    QTest::newRow("fast push up with an activity hides")
        << Mode::closed << QStringList{"activity", "open state off"} << flick(false) << QStringList{"hide"} << 1
        << 0.0 << kNone;
    QTest::newRow("fast push up on the open Nook closes, and no more")
        << Mode::nook << QStringList{"activity", "open state off"} << flick(false) << QStringList{"close 1 0"} << 1
        << 0.0 << kNone;
    QTest::newRow("pull down on a hidden notch opens it")
        << Mode::closed << QStringList{"hidden", "open state off"} << fingers(30, 0, 6) << QStringList{"open nook"}
        << 1 << 0.0 << kNone;
    QTest::newRow("pull down on the open Nook enters widget editing")
        << Mode::nook << none << fingers(40, 0, 4) << QStringList{"edit"} << 2 << 0.35 << kNone;
    // Pulls 160 pt and gives back 120, leaving 40 pt. The overshoot still peaked at its limit of
    // 0.35, yet the log stays empty: what counts for editing is where the pull ends, not how far
    // it once got.
    QTest::newRow("edit pull taken back: springs back")
        << Mode::nook << none << fingers(40, 0, 4) + fingers(30, 0, -4, 16, 640) << QStringList{} << 2 << 0.35
        << kNone;
}

void TestNotchScrollGestures::recordedGestures()
{
    QFETCH(Mode, mode);
    QFETCH(QStringList, conditions);
    QFETCH(Recording, recording);
    QFETCH(QStringList, log);
    QFETCH(int, haptics);
    QFETCH(double, peak);
    QFETCH(double, expansion);

    GestureRig rig;
    rig.panel.mode = mode;
    applyConditions(rig, conditions);
    double farthest = 0.0;
    // Connected before playing because the release sets the overshoot back to 0. Comparing
    // magnitudes but storing the signed value keeps a downward extreme such as -0.24
    // distinguishable from an upward one.
    QObject::connect(rig.model.get(), &NotchViewModel::scrubOvershootChanged, [&] {
        if (std::abs(rig.model->scrubOvershoot()) > std::abs(farthest))
            farthest = rig.model->scrubOvershoot();
    });

    rig.play(recording);
    QCOMPARE(rig.panel.log, log);
    QCOMPARE(rig.services.haptics.count, haptics);
    // Rounded to hundredths because the table gives the peaks to two decimals.
    QCOMPARE(std::round(farthest * 100.0) / 100.0, peak);
    if (expansion == kNone) {
        QVERIFY(!rig.model->scrubExpansion());
    } else {
        // Checked before the rig settles: the released scrub still exists at this point, already
        // standing at its target, and is cleared only when settling ends.
        QCOMPARE(rig.model->scrubExpansion(), std::optional<double>(expansion));
        QVERIFY(rig.model->isScrubSettling());
        QCOMPARE(rig.model->scrubOvershoot(), 0.0);
    }
    // Whatever the gesture was, its end leaves nothing running.
    QVERIFY(!rig.model->gestures().isPanning());
    QVERIFY(!rig.model->gestures().tabSwipeAxis());
    QCOMPARE(rig.model->tabSwipe(), 0.0);
    QVERIFY(!rig.model->gestures().warpActive());

    rig.settle();
    QVERIFY(!rig.model->scrubExpansion());
    QVERIFY(!rig.model->isScrubSettling());
    // Compared a second time to catch an action that fires late, from something still scheduled at
    // the release.
    QCOMPARE(rig.panel.log, log);
    QVERIFY(!rig.model->gestures().hasScrubPump()); // no frames once idle
}

void TestNotchScrollGestures::pageChange_data()
{
    QTest::addColumn<Mode>("mode");
    QTest::addColumn<double>("offset");
    QTest::addColumn<double>("velocity");
    QTest::addColumn<QStringList>("log");

    // These rows pin both limits from either side. Without speed 84 pt are needed and 83 fail;
    // with at least 650 pt/s 24 pt are enough, while 23 fail even at 3000 pt/s.
    QTest::newRow("Nook, 83 pt without speed") << Mode::nook << -83.0 << 0.0 << QStringList{"settle swap"};
    QTest::newRow("Nook, 84 pt") << Mode::nook << -84.0 << 0.0 << QStringList{"swap tray"};
    QTest::newRow("Nook, 24 pt at 650 pt/s") << Mode::nook << -24.0 << -650.0 << QStringList{"swap tray"};
    QTest::newRow("Nook, 24 pt at 649 pt/s") << Mode::nook << -24.0 << -649.0 << QStringList{"settle swap"};
    QTest::newRow("Nook, 23 pt at any speed") << Mode::nook << -23.0 << -3000.0 << QStringList{"settle swap"};
    // 40 pt and 900 pt/s would each pass the fast limits, but the speed points back, so it must
    // not count. The next row does the same for distance: the Nook has a neighbour only toward
    // negative offsets.
    QTest::newRow("Nook, fast the wrong way") << Mode::nook << -40.0 << 900.0 << QStringList{"settle swap"};
    QTest::newRow("Nook, far the wrong way") << Mode::nook << 200.0 << 0.0 << QStringList{"settle swap"};
    QTest::newRow("Tray, 84 pt") << Mode::tray << 84.0 << 0.0 << QStringList{"swap nook"};
    QTest::newRow("Tray, 24 pt at 650 pt/s") << Mode::tray << 24.0 << 650.0 << QStringList{"swap nook"};
    // 200 pt would be plenty for a page change, but the notch is no longer on a page, so the swipe
    // is dropped instead of swapped or settled.
    QTest::newRow("closed meanwhile") << Mode::closed << -200.0 << 0.0 << QStringList{"reset swap"};
}

void TestNotchScrollGestures::pageChange()
{
    QFETCH(Mode, mode);
    QFETCH(double, offset);
    QFETCH(double, velocity);
    QFETCH(QStringList, log);

    GestureRig rig;
    rig.panel.mode = mode;
    // Puts the model in the middle of a sideways swipe without playing events. The controller then
    // gets the row's offset and speed exactly, with no smoothing to blur a limit such as 83
    // against 84 pt.
    rig.model->gestures().lockTabSwipeAxis(NotchGestureState::TabSwipeAxis::horizontal);
    rig.model->gestures().setTabSwipe(offset);
    rig.controller.handleDragEnded(QSizeF(offset, 0), QPointF(), QSizeF(velocity, 0));
    QCOMPARE(rig.panel.log, log);
    QCOMPARE(rig.model->tabSwipe(), 0.0);
    QVERIFY(!rig.model->gestures().tabSwipeAxis());
}

void TestNotchScrollGestures::mediaStretch_data()
{
    QTest::addColumn<QStringList>("conditions");
    QTest::addColumn<double>("dx");
    QTest::addColumn<bool>("invert");
    QTest::addColumn<int>("counter");

    // The counter follows the fingers; the arrows turn it into a skip, inverted or not.
    QTest::newRow("toward the leading side: back one track") << QStringList{"media"} << -5.0 << false << -1;
    QTest::newRow("toward the trailing side: on one track") << QStringList{"media"} << 5.0 << false << 1;
    QTest::newRow("inverted by the user: the counter still follows the fingers")
        << QStringList{"media"} << 5.0 << true << 1;
    QTest::newRow("another activity: a half-weight stretch only") << QStringList{"activity"} << -5.0 << false << 0;
}

void TestNotchScrollGestures::mediaStretch()
{
    QFETCH(QStringList, conditions);
    QFETCH(double, dx);
    QFETCH(bool, invert);
    QFETCH(int, counter);

    GestureRig rig;
    applyConditions(rig, conditions);
    rig.panel.gestures.invertMediaGestures = invert;
    double widest = 0.0;
    // Tracks the widest padding during the stretch, on whichever side it appears, since the
    // padding may be gone again by the time play() returns.
    QObject::connect(rig.model.get(), &NotchViewModel::panRawPaddingChanged, [&] {
        const QMarginsF p = rig.model->panRawPadding();
        widest = std::max({widest, p.left(), p.right()});
    });

    // A long sideways stretch of the closed notch: it fires once, then is ignored.
    rig.play(fingers(60, dx, 0));
    QVERIFY(rig.panel.log.isEmpty());
    // 300 pt of movement still move the counter by one at most, and only a step of the counter
    // earns a haptic tick.
    QCOMPARE(rig.model->panGestureCounter(), counter);
    QCOMPARE(rig.services.haptics.count, counter != 0 ? 1 : 0);
    QVERIFY(!rig.model->scrubExpansion());
    // A pan set aside after its one step must be taken up again once the gesture ends, or the next
    // one would be ignored too.
    QVERIFY(!rig.model->cancelPan());
    if (counter == 0) // half of the 300 pt the fingers moved, less the smoothing's lag
        QVERIFY2(widest > 140.0 && widest < 150.0, qPrintable(QString::number(widest)));
    else
        QCOMPARE(rig.model->panRawPadding(), QMarginsF());
}

void TestNotchScrollGestures::introduction_data()
{
    QTest::addColumn<Recording>("recording");
    QTest::addColumn<int>("direction");  // of the pager's swipe; 0: none began
    QTest::addColumn<double>("peak");    // of the pull

    // 200 pt either way is enough to reach the limits, which differ: 0.35 for a pull down, 0.25
    // for a push up.
    QTest::newRow("a pull down stretches up to its limit") << fingers(20, 0, 10) << 0 << 0.35;
    QTest::newRow("a push up stretches down to its limit") << fingers(20, 0, -10) << 0 << -0.25;
    QTest::newRow("a sideways swipe pages back") << fingers(10, -6, 0) << -1 << 0.0;
    // Drifts down by 1 pt for every 6 pt sideways. The peak of 0 shows that the drift is not
    // turned into a pull once the swipe is sideways.
    QTest::newRow("a sideways swipe pages on") << fingers(10, 6, 1) << 1 << 0.0;
}

void TestNotchScrollGestures::introduction()
{
    QFETCH(Recording, recording);
    QFETCH(int, direction);
    QFETCH(double, peak);

    GestureRig rig;
    rig.model->setShowIntro(true);
    double farthest = 0.0;
    QObject::connect(rig.model.get(), &NotchViewModel::scrubOvershootChanged, [&] {
        if (std::abs(rig.model->scrubOvershoot()) > std::abs(farthest))
            farthest = rig.model->scrubOvershoot();
    });
    double swiped = 0.0;
    // Keeps the last value the pager reported, so the direction checked below is the sign at the
    // end of the swipe, not of its widest point.
    QObject::connect(rig.model->introPager(), &IntroPager::swipeChanged,
                     [&] { swiped = rig.model->introPager()->swipe(); });

    rig.play(recording);
    // The end is reported exactly once, for vertical pulls as well as for swipes, and nothing else
    // is logged: during the introduction the gestures neither open nor hide the notch.
    QCOMPARE(rig.panel.log, QStringList{"end intro swipe"});
    QCOMPARE(swiped < 0.0 ? -1 : swiped > 0.0 ? 1 : 0, direction);
    QCOMPARE(std::round(farthest * 100.0) / 100.0, peak);
    // Let go: no axis, no pull; no scrub ever began.
    QVERIFY(!rig.model->introPager()->axis);
    QCOMPARE(rig.model->gestures().introPullRaw(), 0.0);
    QCOMPARE(rig.model->scrubOvershoot(), 0.0);
    QCOMPARE(rig.model->scrubLateral(), 0.0);
    QVERIFY(!rig.model->scrubExpansion());
}

void TestNotchScrollGestures::introductionSwipePagesTheDeck_data()
{
    QTest::addColumn<Recording>("recording");
    QTest::addColumn<int>("step"); // the permission page the swipe ends on
    QTest::newRow("a long swipe left pages on") << fingers(20, -8, 0) << 1;
    QTest::newRow("a long swipe right pages back") << fingers(20, 8, 0) << -1;
    // 6 pt in all, at 2 pt per 40 ms or 50 pt/s: too short and too slow to turn the page.
    QTest::newRow("a short slow swipe springs back") << fingers(3, -2, 0, 40) << 0;
    QTest::newRow("a vertical pull leaves the page") << fingers(20, 0, 8) << 0;
}

void TestNotchScrollGestures::introductionSwipePagesTheDeck()
{
    QFETCH(Recording, recording);
    QFETCH(int, step);

    GestureRig rig;
    rig.model->setShowIntro(true);
    IntroPager* pager = rig.model->introPager();
    // Hands the panel the pager, which introduction() leaves out; here the result of the release
    // is read from the deck itself.
    rig.panel.pager = pager;
    pager->go(IntroPhase::look(), std::nullopt);
    rig.runUntil(rig.services.scheduler.now() + 0.1);
    pager->go(IntroPhase::permission(0), std::nullopt);
    // Three seconds let the change to the first permission page run out, so the swipe starts from
    // a deck at rest. The same wait after the swipe lets its own page change finish before pair()
    // is checked.
    rig.runUntil(rig.services.scheduler.now() + 3);

    rig.play(recording);
    rig.runUntil(rig.services.scheduler.now() + 3);
    // The swipe starts on permission page 0, so a step back has no permission page to land on and
    // ends on the look page instead.
    QVERIFY(pager->phase() == (step < 0 ? IntroPhase::look() : IntroPhase::permission(step)));
    QVERIFY(!pager->pair());
    QCOMPARE(pager->swipe(), 0.0);
}

void TestNotchScrollGestures::lostEndIsEndedByTheNextGesture()
{
    GestureRig rig;
    rig.panel.media = true;
    // A sideways stretch moves the pan counter and sets the pan aside; its end never comes.
    rig.play(phased(0, 40, {-5, 0}, false));
    QCOMPARE(rig.model->panGestureCounter(), -1);
    QVERIFY(rig.panel.log.isEmpty());
    QCOMPARE(rig.ends, 0);
    // The state a lost end leaves behind: still panning, and with the pan set aside. Were it to
    // survive into the next gesture, the pull below would be swallowed.
    QVERIFY(rig.model->cancelPan());
    QVERIFY(rig.model->gestures().isPanning());

    // The next gesture is a gesture of its own: a pull down opens the notch.
    rig.play(phased(2000, 60, {0, 4}, true));
    QCOMPARE(rig.ends, 1);
    QCOMPARE(rig.panel.log, QStringList{"open nook"});
    QVERIFY(!rig.model->gestures().isPanning());
    QVERIFY(!rig.model->cancelPan());
}

void TestNotchScrollGestures::gesturesOffOnlyPan()
{
    GestureRig rig;
    rig.panel.gestures.allowGestures = false;
    bool panned = false;
    // Replaces the tracker's callback, so it has to pass the drag on to the controller itself.
    // Panning is sampled after each change because it is over again when play() returns.
    rig.tracker.onDragChanged = [&](QSizeF t, QPointF d, QSizeF v, std::function<void()>) {
        rig.controller.handleDragChanged(t, d, v);
        panned = panned || rig.model->gestures().isPanning();
    };
    // With gestures allowed, the 240 pt pull would open the notch. The sideways part starts at
    // 1000 ms, after the 960 ms of the first.
    rig.play(fingers(60, 0, 4) + fingers(30, -6, 0, 16, 1000));
    QVERIFY(panned);
    QVERIFY(!rig.model->gestures().isPanning());
    QVERIFY(rig.panel.log.isEmpty());
    QCOMPARE(rig.model->panRawPadding(), QMarginsF());
    // No frame pump was even created, so no scrub work was queued.
    QCOMPARE(rig.frames.made, 0);
    QCOMPARE(rig.services.haptics.count, 0);
}

void TestNotchScrollGestures::closedScrubFloor_data()
{
    QTest::addColumn<bool>("transluscent");
    QTest::addColumn<bool>("hovering");
    QTest::addColumn<bool>("peeks");
    QTest::addColumn<bool>("activity");
    QTest::addColumn<double>("floor");

    QTest::newRow("nothing shown") << true << false << false << false << 0.0;
    // Hovering outranks the activity and the peeks, which are set here as well but would give only
    // 0.15. The last row sets the same three without the translucent look and gets 0.
    QTest::newRow("hovered") << true << true << true << true << 0.45;
    QTest::newRow("quick peeks") << true << false << true << false << 0.15;
    QTest::newRow("a live activity") << true << false << false << true << 0.15;
    QTest::newRow("classic look") << false << true << true << true << 0.0;
}

void TestNotchScrollGestures::closedScrubFloor()
{
    QFETCH(bool, transluscent);
    QFETCH(bool, hovering);
    QFETCH(bool, peeks);
    QFETCH(bool, activity);
    QFETCH(double, floor);

    GestureRig rig;
    rig.panel.general.transluscent = transluscent;
    rig.model->setHovering(hovering);
    rig.panel.peeks = peeks;
    rig.panel.activity = activity;
    QCOMPARE(rig.controller.closedScrubFloor(), floor);

    // A scrub of the closed notch starts there.
    rig.play(fingers(3, 0, 1));
    // The 3 pt scrub has been released by now, but its floor can still be read: ending a scrub
    // does not reset it.
    QCOMPARE(rig.model->gestures().scrubFloor(), floor);
}

void TestNotchScrollGestures::capturesContentDrags_data()
{
    QTest::addColumn<Mode>("mode");
    QTest::addColumn<QStringList>("conditions");
    QTest::addColumn<bool>("captures");

    QTest::newRow("open Nook") << Mode::nook << QStringList{} << true;
    QTest::newRow("open Tray") << Mode::tray << QStringList{} << true;
    QTest::newRow("closed") << Mode::closed << QStringList{} << false;
    // The one closed state that captures drags, because the introduction fills the notch with
    // pages to swipe.
    QTest::newRow("closed, introduction showing") << Mode::closed << QStringList{"intro"} << true;
    QTest::newRow("editing widgets") << Mode::nook << QStringList{"editing"} << false;
    QTest::newRow("gestures off") << Mode::nook << QStringList{"gestures off"} << false;
    QTest::newRow("the owner does not allow it") << Mode::nook << QStringList{"owner off"} << false;
}

void TestNotchScrollGestures::capturesContentDrags()
{
    QFETCH(Mode, mode);
    QFETCH(QStringList, conditions);
    QFETCH(bool, captures);

    GestureRig rig;
    rig.panel.mode = mode;
    applyConditions(rig, conditions);
    // Set here because applyConditions() does not know this name; "owner off" becomes the argument
    // in the call below.
    rig.panel.editing = conditions.contains("editing");
    QCOMPARE(rig.controller.capturesContentDrags(!conditions.contains("owner off")), captures);
}

// The .moc include has to follow the class: with Q_OBJECT in a .cpp file, the meta-object code
// must be compiled into this same unit.
TARVIK_TEST_MAIN(TestNotchScrollGestures)
#include "test_notch_scroll_gestures.moc"
