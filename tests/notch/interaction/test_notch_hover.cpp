/*
 * Checks how the pointer's position becomes hover state for the closed and the open notch. The
 * sources given to updatePointer() form a union, and a reconcile queued for the next turn passes
 * on only a changed result to the hover handler, whose calls the fixture collects in applied.
 * While an open area is set, position decides instead, watched by a repeating tick. The tests move
 * a fake pointer and step time with turn() and advance(), so a new position has no effect until a
 * step, a motion report or a call makes the tracker look.
 */
#include "notch_fixture.h"

#include "notch/interaction/hover_geometry.h"
#include "ui-kit/motion/springs.h"

#include <QSignalSpy>
#include <QTest>

#include <cmath>

using namespace tarvik;
using namespace tarvik::testing;

namespace {

// One updatePointer call: -1 leaves a source as it is.
struct Sources {
    int notch = -1;
    int band = -1;
};

// Maps the table's -1, 0 and 1 to no value, false and true, the three things updatePointer()
// accepts for a source.
std::optional<bool> source(int v)
{
    return v < 0 ? std::nullopt : std::optional<bool>(v != 0);
}

using Area = NotchViewModel::ClosedHoverArea;

} // namespace

// The data tables carry these types in their columns, which needs them known to the meta-type
// system. The macro has to stand at global scope, so it comes after the unnamed namespace is
// closed.
Q_DECLARE_METATYPE(Sources)
Q_DECLARE_METATYPE(QList<Sources>)
Q_DECLARE_METATYPE(NotchViewModel::NotchState)

class TestNotchHover : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void reconcile_data();
    void reconcile();
    void openAreaHoldsByPositionAlone();
    void openHoverContains_data();
    void openHoverContains();
    void openHoverTick();
    void openHoverTickRestsWithThePointer();
    void openAreaChange_data();
    void openAreaChange();
    void reassigningEqualOpenAreaDoesNothing();
    void hoveringObservers_data();
    void hoveringObservers();
    void nookPrewarm_data();
    void nookPrewarm();
    void deferredLeave_data();
    void deferredLeave();
    void closeTokens();
    void liveClosedArea_data();
    void liveClosedArea();
    void closedHoverHit();
    void disabledStateKeepsIntroAndFineTuning_data();
    void disabledStateKeepsIntroAndFineTuning();
    void idleDoesNoPeriodicWork();
    void staleStepsDoNothing();
    void shieldFollowsTheHoverUnion();
    void openNotchWithoutAnAreaKeepsItsOwnHover();
};

void TestNotchHover::reconcile_data()
{
    QTest::addColumn<QList<Sources>>("before");
    QTest::addColumn<QList<Sources>>("calls");
    QTest::addColumn<QList<bool>>("applied");

    QTest::newRow("notch source enters") << QList<Sources>{} << QList<Sources>{{1, -1}} << QList<bool>{true};
    QTest::newRow("band source enters") << QList<Sources>{} << QList<Sources>{{-1, 1}} << QList<bool>{true};
    // Traced: the notch source goes on, both go off, then the band goes on. The turn sees notch
    // off and band on, so the union is true and is applied once.
    QTest::newRow("three calls in a turn: the last flags count")
        << QList<Sources>{} << QList<Sources>{{1, -1}, {0, 0}, {-1, 1}} << QList<bool>{true};
    // The union was already applied as true and is true again when the turn comes, so the short
    // gap is not reported.
    QTest::newRow("leaving and coming back in one turn: nothing")
        << QList<Sources>{{1, -1}} << QList<Sources>{{0, 0}, {1, -1}} << QList<bool>{};
    QTest::newRow("both sources leave") << QList<Sources>{{1, 1}} << QList<Sources>{{0, 0}} << QList<bool>{false};
    QTest::newRow("the band holds while the notch source leaves")
        << QList<Sources>{{1, 1}} << QList<Sources>{{0, -1}} << QList<bool>{};
}

void TestNotchHover::reconcile()
{
    QFETCH(QList<Sources>, before);
    QFETCH(QList<Sources>, calls);
    QFETCH(QList<bool>, applied);

    NotchFixture f;
    // Brings the tracker to its starting state and lets that settle. The record is then cleared,
    // so that applied holds only what the calls under test cause.
    for (const Sources& s : before)
        f.model->hover().updatePointer(source(s.notch), source(s.band));
    f.turn();
    f.applied.clear();

    for (const Sources& s : calls)
        f.model->hover().updatePointer(source(s.notch), source(s.band));
    // A reconcile is queued even in the rows where nothing will be applied, because the comparison
    // happens in the turn and not in the call.
    QVERIFY(f.model->hover().hoverReconcileScheduled());
    QVERIFY(f.applied.isEmpty()); // never inside the call
    f.turn();
    QCOMPARE(f.applied, applied);
    QVERIFY(!f.model->hover().hoverReconcileScheduled());
}

// With an open area set, sources reported as true are refused while the pointer is outside it:
// neither flag is stored and nothing is applied. Inside the area, a call that reports no source at
// all is enough to start the hover.
void TestNotchHover::openAreaHoldsByPositionAlone()
{
    NotchFixture f;
    f.model->hover().setOpenHoverRect(f.openArea());
    f.pointer.at = {10.0, 400.0};
    f.model->hover().updatePointer(true, true);
    f.turn();
    QVERIFY(!f.model->hover().hoverUnionActive());
    QVERIFY(!f.model->hover().pointerOverNotch());
    QVERIFY(!f.model->hover().pointerOverBand());
    QVERIFY(f.applied.isEmpty());

    f.pointer.at = f.kOpenRect.center();
    // Two empty values change no source; the call only makes the tracker look at the position
    // again.
    f.model->hover().updatePointer(std::nullopt, std::nullopt);
    f.turn();
    QCOMPARE(f.applied, QList<bool>{true});
}

void TestNotchHover::openHoverContains_data()
{
    QTest::addColumn<double>("topBarInset");
    QTest::addColumn<QPointF>("point");
    QTest::addColumn<bool>("inside");

    const QRectF r = NotchFixture::kOpenRect;
    // The open outline reaches the top edge only around its middle; 50 pt in from its left
    // side it starts a few points down.
    QTest::newRow("middle of the outline") << 40.0 << r.center() << true;
    // The large inset takes the top band out of play near the sides, so the rows with 320 show
    // what the outline alone accepts.
    QTest::newRow("on the top edge where the outline reaches it") << 320.0 << QPointF(r.center().x(), 0.0) << true;
    QTest::newRow("above the top edge, tested 2 pt down") << 320.0 << QPointF(r.center().x(), -5.0) << true;
    QTest::newRow("top edge where the outline starts lower") << 320.0 << QPointF(r.left() + 50.0, 0.0) << false;
    // The band runs between points one inset in from each side. With an inset of 40, a point 50 pt
    // in from the left is inside and one 30 pt in is not.
    QTest::newRow("top band between the insets") << 40.0 << QPointF(r.left() + 50.0, 1.0) << true;
    QTest::newRow("top band outside the insets") << 40.0 << QPointF(r.left() + 30.0, 1.0) << false;
    QTest::newRow("below the outline") << 40.0 << QPointF(r.center().x(), r.bottom() + 10.0) << false;

    // The corner capsule, measured the y-up way: from (maxX - 12, minY + 8) of the area,
    // away from the capsule's segment (down and to the right).
    const double minY = NotchFixture::kScreenHeight - r.bottom();
    const QPointF c(r.right() - 12.0, minY + 8.0);
    // Scales a diagonal offset to its true length: moving 20 * s on both axes goes 20 pt in all,
    // about 14.1 on each. The next two rows place the capsule's reach between 20 and 27 pt.
    const double s = std::sqrt(0.5);
    QTest::newRow("20 pt beyond the capsule's corner end")
        << 40.0 << yUp(c.x() + 20.0 * s, c.y() - 20.0 * s) << true;
    QTest::newRow("27 pt beyond the capsule's corner end")
        << 40.0 << yUp(c.x() + 27.0 * s, c.y() - 27.0 * s) << false;
    // This offset is at right angles to the segment, which runs up and to the left from the corner
    // end. The distance is therefore the full sqrt(20² + 20²), about 28.3 pt, beyond the reach.
    QTest::newRow("below the corner end, 28 pt from the inward segment")
        << 40.0 << yUp(c.x() - 20.0, c.y() - 20.0) << false;
}

void TestNotchHover::openHoverContains()
{
    QFETCH(double, topBarInset);
    QFETCH(QPointF, point);
    QFETCH(bool, inside);

    NotchFixture f;
    const NotchViewModel::OpenHoverArea area = f.openArea(topBarInset);
    // Passing an area is not enough: the test runs against the outline that setOpenHoverRect()
    // prepares, so that call has to come first.
    QVERIFY(!f.model->hover().openHoverContains(area, point)); // no path yet: nothing is inside
    f.model->hover().setOpenHoverRect(area);
    QCOMPARE(f.model->hover().openHoverContains(area, point), inside);
}

// Setting the area starts the tick and queues a first reconcile, which is why the hover begins
// after a single turn. Later changes of position are noticed by the tick, and the turn after each
// advance lets the reconcile it queued reach the handler.
void TestNotchHover::openHoverTick()
{
    NotchFixture f;
    f.pointer.at = f.kOpenRect.center();
    f.model->hover().setOpenHoverRect(f.openArea());
    QVERIFY(f.model->hover().openHoverTimerRunning());
    f.turn();
    QCOMPARE(f.applied, QList<bool>{true});

    // Dragging out with a button held keeps the hover.
    f.buttons = Qt::LeftButton;
    f.pointer.at = {50.0, 600.0};
    // Many ticks could look at the outside position in this half second; the held button alone
    // keeps them from ending the hover.
    f.advance(0.5);
    QCOMPARE(f.applied, QList<bool>{true});

    // Released outside: the next tick lets go.
    f.buttons = Qt::NoButton;
    f.advance(NotchHoverTracker::kOpenHoverInterval);
    f.turn();
    QCOMPARE(f.applied, (QList<bool>{true, false}));
    QVERIFY(!f.model->hover().pointerOverNotch());

    // Back in without a button: hovered again.
    f.pointer.at = f.kOpenRect.center();
    f.advance(NotchHoverTracker::kOpenHoverInterval);
    f.turn();
    QCOMPARE(f.applied, (QList<bool>{true, false, true}));
}

// Where the desktop reports every move, an open notch under a resting pointer asks
// nothing and keeps no timer; the next move wakes it.
void TestNotchHover::openHoverTickRestsWithThePointer()
{
    NotchFixture f;
    // Set before the open area, because setting the area is what starts the motion watch checked
    // below.
    f.monitor.reportsAll = true;
    f.pointer.at = f.kOpenRect.center();
    f.model->hover().setOpenHoverRect(f.openArea());
    QVERIFY(f.monitor.motion);
    f.advance(5 * NotchHoverTracker::kOpenHoverInterval);
    f.turn();
    QCOMPARE(f.applied, QList<bool>{true});

    // After the hover shield's first look nothing asks (600 asks of the tick before).
    f.advance(HoverShield::kWatchdogInterval);
    // The count of position queries must stand still for ten seconds. openHoverTimerRunning() is
    // still true after that, so it says that the open area is being watched, not that a poll is
    // queued.
    const int asked = f.pointer.asked;
    f.advance(10.0);
    QCOMPARE(f.pointer.asked, asked);
    QVERIFY(f.model->hover().openHoverTimerRunning());

    // Moved out: the next tick sees it and lets go.
    f.pointer.at = {50.0, 600.0};
    // Moving the fake pointer alone would go unnoticed, as nothing is polling; the motion report
    // is what gets the tick going again.
    f.monitor.move(f.pointer.at.toPoint());
    f.advance(NotchHoverTracker::kOpenHoverInterval);
    f.turn();
    QCOMPARE(f.applied, (QList<bool>{true, false}));

    // Closing stops the watch.
    f.model->hover().setOpenHoverRect(std::nullopt);
    QVERIFY(!f.monitor.motion);
    QVERIFY(!f.model->hover().openHoverTimerRunning());
}

void TestNotchHover::openAreaChange_data()
{
    QTest::addColumn<QPointF>("pointerAtClear");
    QTest::addColumn<bool>("sourcesKept");

    QTest::newRow("pointer outside: both sources cleared") << QPointF(20.0, 700.0) << false;
    QTest::newRow("pointer still inside: sources kept") << NotchFixture::kOpenRect.center() << true;
}

// Clearing the open area looks at the pointer once and uses the answer for both sources. In either
// case the outline and the tick go and a reconcile is queued, so the handler hears of the result
// on the next turn.
void TestNotchHover::openAreaChange()
{
    QFETCH(QPointF, pointerAtClear);
    QFETCH(bool, sourcesKept);

    NotchFixture f;
    f.hoverClosedNotch();
    f.model->hover().updatePointer(true, true);
    f.model->hover().setOpenHoverRect(f.openArea());
    QVERIFY(f.model->hover().hasOpenHoverPath());
    f.turn();

    f.pointer.at = pointerAtClear;
    f.model->hover().setOpenHoverRect(std::nullopt);
    QCOMPARE(f.model->hover().pointerOverNotch(), sourcesKept);
    QCOMPARE(f.model->hover().pointerOverBand(), sourcesKept);
    QVERIFY(!f.model->hover().hasOpenHoverPath());
    QVERIFY(!f.model->hover().openHoverTimerRunning());
    QVERIFY(f.model->hover().hoverReconcileScheduled());
}

// Setting an equal area again must cost nothing: no new outline, no passthrough update, no
// reconcile, no hit area signal and the same shield region. The first turn settles the first
// assignment, so that its own reconcile is not mistaken for one caused by the second.
void TestNotchHover::reassigningEqualOpenAreaDoesNothing()
{
    NotchFixture f;
    f.pointer.at = f.kOpenRect.center();
    f.model->hover().setOpenHoverRect(f.openArea());
    f.turn();
    // The address is compared rather than the shape, to show that the outline was kept and not
    // rebuilt.
    const OutlinePath* path = f.model->hover().openHoverPath();
    const qsizetype sent = f.passthrough.size();
    const QPainterPath region = f.shield->region(&f.model->hover());
    QSignalSpy hitArea(f.model.get(), &NotchViewModel::hitAreaChanged);

    f.model->hover().setOpenHoverRect(f.openArea());
    QCOMPARE(f.model->hover().openHoverPath(), path);
    QCOMPARE(f.passthrough.size(), sent);
    QVERIFY(!f.model->hover().hoverReconcileScheduled());
    QCOMPARE(hitArea.count(), 0);
    QCOMPARE(f.shield->region(&f.model->hover()), region);

    // A change of the top bar inset is enough to make the areas unequal.
    f.model->hover().setOpenHoverRect(f.openArea(41.0));
    QVERIFY(f.model->hover().hoverReconcileScheduled());
}

void TestNotchHover::hoveringObservers_data()
{
    QTest::addColumn<bool>("disableHaptics");
    QTest::addColumn<QList<bool>>("writes");
    QTest::addColumn<int>("haptics");
    QTest::addColumn<int>("hoveringChanges");

    QTest::newRow("true twice: one haptic") << false << QList<bool>{true, true} << 1 << 1;
    QTest::newRow("haptics off: none") << true << QList<bool>{true, true} << 0 << 1;
    QTest::newRow("false on false") << false << QList<bool>{false} << 0 << 0;
    // Each change is signalled, three in all, but a haptic comes only with a change to true, so
    // there are two.
    QTest::newRow("in, out, in") << false << QList<bool>{true, false, true} << 2 << 3;
}

void TestNotchHover::hoveringObservers()
{
    QFETCH(bool, disableHaptics);
    QFETCH(QList<bool>, writes);
    QFETCH(int, haptics);
    QFETCH(int, hoveringChanges);

    NotchFixture f;
    f.setDisableHaptics(disableHaptics);
    QSignalSpy changes(f.model.get(), &NotchViewModel::hoveringChanged);
    // Pressing is set again before each write, so the check after it shows that write's own
    // effect: true leaves a press alone and false ends it.
    for (bool w : writes) {
        // A press in progress ends with every write of false, also when nothing changes.
        f.model->setPressing(true);
        f.model->setHovering(w);
        QCOMPARE(f.model->pressing(), w);
    }
    QCOMPARE(f.services.haptics.count, haptics);
    QCOMPARE(changes.count(), hoveringChanges);
}

// The two rows sit 0.01 s either side of the spring's settling time, which is also the delay
// before arming.
void TestNotchHover::nookPrewarm_data()
{
    QTest::addColumn<double>("warmFor");
    QTest::addColumn<bool>("armed");

    const double d = bouncySpring.settlingDuration();
    QTest::newRow("cooled before the spring settled") << d - 0.01 << false;
    QTest::newRow("warm for the spring's whole duration") << d + 0.01 << true;
}

void TestNotchHover::nookPrewarm()
{
    QFETCH(double, warmFor);
    QFETCH(bool, armed);

    NotchFixture f;
    QCOMPARE(NotchViewModel::nookPrewarmDelay(), bouncySpring.settlingDuration());
    QSignalSpy arming(f.model.get(), &NotchViewModel::nookPrewarmArmedChanged);
    f.model->setGlassWarm(true);
    f.advance(warmFor);
    QCOMPARE(f.model->nookPrewarmArmed(), armed);
    f.model->setGlassWarm(false);
    f.model->setGlassWarm(true); // warm again: the first step is stale
    // In the row that cooled early, the first step was 0.01 s from firing when the glass was
    // warmed again, so it falls well inside this wait. Still not being armed shows that the step
    // was ignored and that the delay counts from the second warming.
    f.advance(NotchViewModel::nookPrewarmDelay() - 0.01);
    QVERIFY(!f.model->nookPrewarmArmed());
    f.advance(0.02);
    QVERIFY(f.model->nookPrewarmArmed());
    // The row that armed signals three times: armed, disarmed by cooling, armed again. The other
    // row was never armed before it cooled, so only the last arming counts.
    QCOMPARE(arming.count(), armed ? 3 : 1);
}

void TestNotchHover::deferredLeave_data()
{
    QTest::addColumn<QString>("meanwhile");
    QTest::addColumn<QList<bool>>("applied");

    // False is passed on although no true came before it in this test, so the deferred leave does
    // not rely on the comparison a reconcile makes.
    QTest::newRow("pointer leaves: closes at the next look") << QStringLiteral("leave") << QList<bool>{false};
    QTest::newRow("hovered again: nothing closes") << QStringLiteral("hover") << QList<bool>{true};
    QTest::newRow("open area gone: nothing closes") << QStringLiteral("clear") << QList<bool>{};
}

void TestNotchHover::deferredLeave()
{
    QFETCH(QString, meanwhile);
    QFETCH(QList<bool>, applied);

    NotchFixture f;
    f.model->hover().setOpenHoverRect(f.openArea());
    f.turn();
    // The hover handler was told "off", yet the pointer is back inside the open Nook; a held
    // button keeps the open tick from reconciling on its own.
    f.buttons = Qt::LeftButton;
    f.pointer.at = f.kOpenRect.center();
    f.model->hover().watchDeferredLeave();
    // The looks come at 0.1 s and 0.2 s, and the next is due at 0.3 s.
    f.advance(0.25); // looked twice, still inside
    QVERIFY(f.model->hover().deferredLeaveWatching());
    QVERIFY(f.applied.isEmpty());

    if (meanwhile == QLatin1String("leave")) {
        f.pointer.at = {20.0, 700.0};
    } else if (meanwhile == QLatin1String("hover")) {
        f.model->hover().updatePointer(std::nullopt, std::nullopt);
        f.turn();
    } else {
        f.model->hover().setOpenHoverRect(std::nullopt);
    }
    // Stops at 0.299 s, just before the third look; the 0.002 s below goes past it. That look ends
    // the watch in all three rows, and only the pointer's leaving makes it report false.
    f.advance(0.049);
    QVERIFY(f.model->hover().deferredLeaveWatching()); // looks only every 0.1 s
    f.advance(0.002);
    QVERIFY(!f.model->hover().deferredLeaveWatching());
    QCOMPARE(f.applied, applied);
    // Nothing more arrives in the next second, so the leave is neither repeated nor followed by
    // another look with an effect.
    f.advance(1.0);
    QCOMPARE(f.applied, applied);
}

// Beginning again while already closing gives a new token but no second change signal. A holder of
// the first token can compare it with nookCloseToken() to see that a later close has replaced it.
void TestNotchHover::closeTokens()
{
    NotchFixture f;
    QSignalSpy closing(f.model.get(), &NotchViewModel::nookClosingChanged);
    const qint64 first = f.model->beginNookClose();
    const qint64 second = f.model->beginNookClose();
    QCOMPARE(second, first + 1);
    QCOMPARE(f.model->nookCloseToken(), second);
    QVERIFY(f.model->nookClosing());
    QCOMPARE(closing.count(), 1);

    const qint64 collapse = f.model->beginHoverCollapse();
    QCOMPARE(f.model->beginHoverCollapse(), collapse + 1);
    QVERIFY(f.model->hoverCollapsing());
}

void TestNotchHover::liveClosedArea_data()
{
    QTest::addColumn<double>("beadPose");
    QTest::addColumn<QSizeF>("measuredSize");
    QTest::addColumn<QSizeF>("notchSize");
    QTest::addColumn<QSizeF>("floor");
    QTest::addColumn<double>("presentedPose");
    QTest::addColumn<bool>("hovering");
    QTest::addColumn<QSizeF>("liveSize");
    QTest::addColumn<double>("livePose"); // NaN: none

    // NaN stands for an absent pose, since the column holds a plain double; the test turns it into
    // a has_value() check.
    const double none = std::nan("");
    // At pose 0.45 the bead has grown by 83 x 35 over the 185 x 32 notch.
    const QSizeF bead(268.0, 67.0);
    const QSizeF notch(185.0, 32.0);
    const QSizeF noFloor;
    QTest::newRow("presented 0.004 rounds to 0: notch size, no pose")
        << 0.45 << bead << notch << noFloor << 0.004 << false << notch << none;
    // The presented pose is a third of the measured one, yet the growth is 7/27 of the full
    // amount, not a third: 83 * 7/27 is 21.52 and 35 * 7/27 is 9.07. That matches 3t² - 2t³ at t =
    // 1/3.
    QTest::newRow("presented 0.15: grown by that pose's bead")
        << 0.45 << bead << notch << noFloor << 0.15 << false
        << QSizeF(185.0 + 21.518518518518519, 32.0 + 9.0740740740740744) << 0.15;
    QTest::newRow("hovered: keeps the whole area") << 0.45 << bead << notch << noFloor << 0.004 << true << bead << 0.45;
    // The area only ever shrinks from what was measured: a presented pose of 0.5 is past 0.45, so
    // the measured size and pose are returned as they are.
    QTest::newRow("presented at least the measured pose")
        << 0.45 << bead << notch << noFloor << 0.5 << false << bead << 0.45;
    QTest::newRow("open pose 1.0 adds no bead: same size, pose dropped")
        << 1.0 << notch << notch << noFloor << 0.004 << false << notch << none;
    QTest::newRow("negative pose counts as 0") << 0.45 << bead << notch << noFloor << -0.3 << false << notch << none;
    // Without a notch the whole bead is growth: the drawn handle still takes the pointer.
    QTest::newRow("no notch: the handle holds as the hover ends")
        << 0.45 << bead << QSizeF(0.0, 0.0) << QSizeF(184.0, 8.0) << 0.0 << false << QSizeF(184.0, 8.0) << none;
}

void TestNotchHover::liveClosedArea()
{
    QFETCH(double, beadPose);
    QFETCH(QSizeF, measuredSize);
    QFETCH(QSizeF, notchSize);
    QFETCH(QSizeF, floor);
    QFETCH(double, presentedPose);
    QFETCH(bool, hovering);
    QFETCH(QSizeF, liveSize);
    QFETCH(double, livePose);

    NotchFixture f;
    // Built around the notch's centre and from the top edge, so that the checks below can tell
    // whether a shrunken area keeps both.
    const QRectF measured(f.kNotchRect.center().x() - measuredSize.width() / 2, 0.0, measuredSize.width(),
                          measuredSize.height());
    f.model->setHovering(hovering);
    f.model->hover().setClosedHoverRect(Area{measured, beadPose, notchSize, false, floor});
    f.model->hover().setPresentedPose(presentedPose);

    const std::optional<Area> live = f.model->hover().liveClosedHoverRect();
    QVERIFY(live);
    QCOMPARE(live->rect.size(), liveSize);
    QCOMPARE(live->rect.center().x(), f.kNotchRect.center().x()); // centred
    QCOMPARE(live->rect.top(), 0.0);                              // top-aligned
    QCOMPARE(live->beadPose.has_value(), !std::isnan(livePose));
    if (live->beadPose)
        QCOMPARE(*live->beadPose, livePose);
    QCOMPARE(live->notchSize, notchSize);

    // Hovering again restores the full area.
    f.model->setHovering(true);
    QCOMPARE(f.model->hover().liveClosedHoverRect()->rect.size(), measuredSize);
    f.model->hover().setClosedHoverRect(std::nullopt);
    QVERIFY(!f.model->hover().liveClosedHoverRect());
}

void TestNotchHover::closedHoverHit()
{
    NotchFixture f;
    // No closed area gives no result at all, which differs from a result that says outside.
    QVERIFY(!f.model->hover().closedHoverHit());

    // The bead outline at pose 0 fills the notch rectangle except its rounded lower corners.
    f.model->hover().setClosedHoverRect(Area{f.kNotchRect, 0.0, f.kNotch, false});
    // Half of the 185 pt width is 92.5, so the wing covers x -92.5 to -52.5 from the centre. A
    // point 10 pt in from the left edge is at -82.5 and lies inside it.
    const QRectF wing(-92.5, 0.0, 40.0, 32.0); // the left 40 pt, x from the centre line
    const struct {
        QPointF at;
        bool inside;
        bool inWing;
    } rows[] = {
        {f.kNotchRect.center(), true, false},
        {f.kNotchRect.topLeft() + QPointF(10.0, 16.0), true, true},
        {f.kNotchRect.topLeft() + QPointF(10.0, -4.0), true, true}, // above the top: tested 2 pt down
        {f.kNotchRect.bottomLeft() + QPointF(1.0, -1.0), false, true},
        {f.kNotchRect.bottomLeft() + QPointF(92.5, 1.0), false, false},
    };
    for (const auto& row : rows) {
        f.pointer.at = row.at;
        // Without a wing to test, inWing is false wherever the pointer is. With one, the two
        // answers are independent: a point in the cut-off lower corner misses the outline but
        // still lies in the wing's plain rectangle.
        QCOMPARE(f.model->hover().closedHoverHit()->inWing, false);
        const auto hit = f.model->hover().closedHoverHit(wing);
        QVERIFY(hit);
        QCOMPARE(hit->inside, row.inside);
        QCOMPARE(hit->inWing, row.inWing);
    }
}

// The rows cover two rules. A screen without a notch and with the setting off is disabled from any
// of the states tried, even the intro. Otherwise only the disabled state changes, to standard
// content, while the intro and both guides are left alone.
void TestNotchHover::disabledStateKeepsIntroAndFineTuning_data()
{
    using S = NotchViewModel::NotchState;
    QTest::addColumn<S>("current");
    QTest::addColumn<bool>("lacksNotch");
    QTest::addColumn<bool>("enableOnNonNotchScreens");
    QTest::addColumn<S>("settled");

    QTest::newRow("notched screen: standard stays") << S::standardContent << false << false << S::standardContent;
    QTest::newRow("notched screen: intro stays") << S::showingIntro << false << true << S::showingIntro;
    QTest::newRow("notched screen: width guide stays") << S::fineTuningWidth << false << true << S::fineTuningWidth;
    QTest::newRow("notched screen: height guide stays")
        << S::fineTuningHeight << false << false << S::fineTuningHeight;
    QTest::newRow("notched screen: disabled comes back") << S::disabled << false << false << S::standardContent;
    QTest::newRow("no notch, enabled: disabled comes back") << S::disabled << true << true << S::standardContent;
    QTest::newRow("no notch, enabled: guide stays") << S::fineTuningWidth << true << true << S::fineTuningWidth;
    QTest::newRow("no notch, switched off: disabled") << S::standardContent << true << false << S::disabled;
    QTest::newRow("no notch, switched off: intro too") << S::showingIntro << true << false << S::disabled;
}

void TestNotchHover::disabledStateKeepsIntroAndFineTuning()
{
    using S = NotchViewModel::NotchState;
    QFETCH(S, current);
    QFETCH(bool, lacksNotch);
    QFETCH(bool, enableOnNonNotchScreens);
    QFETCH(S, settled);

    NotchFixture f;
    f.model->setNotchState(current);
    // Attached after the starting state is set, so that only the update's own change is counted,
    // and none when the state was already right.
    QSignalSpy changes(f.model.get(), &NotchViewModel::notchStateChanged);
    GeneralSettings settings;
    settings.enableOnNonNotchScreens = enableOnNonNotchScreens;
    f.model->updateDisabledState(settings, lacksNotch);
    QCOMPARE(f.model->notchState(), settled);
    QCOMPARE(changes.count(), current == settled ? 0 : 1);
}

// Goes through closed hover, opening, closing and leaving, then requires an empty queue. The
// checks while hovering make sure that the shield and the motion watch were really on and had
// something to wind down.
void TestNotchHover::idleDoesNoPeriodicWork()
{
    NotchFixture f;
    f.model->hover().installPassthroughMonitors();
    f.model->hover().setClosedPassthroughAllowed(true);
    f.hoverClosedNotch();
    QVERIFY(f.model->hover().hoverUnionActive());
    QVERIFY(f.shield->isActive());
    QVERIFY(f.monitor.motion);

    // Open, then close again.
    f.model->hover().setOpenHoverRect(f.openArea());
    f.advance(0.5);
    f.model->hover().setOpenHoverRect(std::nullopt);

    // The pointer leaves the closed notch.
    f.pointer.at = {30.0, 700.0};
    f.monitor.move(f.pointer.at.toPoint());
    f.turn();
    f.turn();
    QVERIFY(!f.model->hover().hoverUnionActive());
    QVERIFY(!f.shield->isActive());
    QVERIFY(!f.monitor.motion);
    QCOMPARE(f.pending(), std::size_t(0));
    // A step that queued itself again, or a timer started late, would show up here after ten
    // seconds.
    f.advance(10.0);
    QCOMPARE(f.pending(), std::size_t(0));
}

// Destroys the model with a tick, a reconcile, a prewarm step and a deferred leave all queued. The
// scheduler outlives the model, so the steps still come due; they must neither touch the model nor
// call the handler, and none may queue another.
void TestNotchHover::staleStepsDoNothing()
{
    NotchFixture f;
    f.pointer.at = f.kOpenRect.center();
    f.model->hover().setOpenHoverRect(f.openArea()); // tick and reconcile queued
    f.model->setGlassWarm(true);              // prewarm step queued
    f.model->hover().watchDeferredLeave();             // deferred leave queued
    int calls = 0;
    // Counts calls of either value, so a stale leave would be noticed as well as a stale enter.
    f.model->hover().setHoverHandler([&calls](bool) { ++calls; });
    QVERIFY(f.pending() >= 4);

    f.model.reset();
    f.advance(2.0);
    QCOMPARE(calls, 0);
    QCOMPARE(f.pending(), std::size_t(0));
}

void TestNotchHover::shieldFollowsTheHoverUnion()
{
    NotchFixture f;
    f.hoverClosedNotch();
    QVERIFY(f.shield->isEngagedBy(&f.model->hover()));

    // The watchdog lets go when it finds the pointer outside every region for a moment.
    f.pointer.at = {30.0, 700.0};
    f.advance(HoverShield::kWatchdogInterval);
    // The shield is released on its own while the hover union stays on, because no motion was
    // reported and nothing else looked at the pointer.
    QVERIFY(!f.shield->isActive());
    QVERIFY(f.model->hover().hoverUnionActive());

    // Back over the notch while still hovered: engaged again.
    f.pointer.at = f.kNotchRect.center();
    // The union never went off, so this look engages the shield again without a second true
    // reaching the handler.
    f.model->hover().evaluateClosedPointer();
    f.turn();
    QVERIFY(f.shield->isActive());
    QCOMPARE(f.applied, QList<bool>{true});

    // Leaving releases it.
    f.pointer.at = {30.0, 700.0};
    f.model->hover().evaluateClosedPointer();
    f.turn();
    QVERIFY(!f.shield->isActive());
    QCOMPARE(f.applied, (QList<bool>{true, false}));
}

// The classic look's open notch has no open area: the closed look, still watching the pointer
// from before the opening, must leave the notch's own hover source alone.
void TestNotchHover::openNotchWithoutAnAreaKeepsItsOwnHover()
{
    NotchFixture f;
    f.hoverClosedNotch();
    // Turns on the notch's own source beside the closed look's hover. This is the source that has
    // to survive the opening.
    f.model->hover().updatePointer(true, std::nullopt);
    f.turn();
    QCOMPARE(f.applied, QList<bool>{true});

    // Opened: the closed area goes; the pointer moves down through the open notch.
    f.model->hover().clearClosedHoverArea();
    // 150 pt down is well below the closed notch's area, so a look that still judged by that area
    // would report a leave. Both the motion report and the direct evaluation are tried.
    f.pointer.at = {f.kNotchRect.center().x(), 150.0};
    f.monitor.move(f.pointer.at.toPoint());
    f.turn();
    f.model->hover().evaluateClosedPointer();
    f.turn();
    QCOMPARE(f.applied, QList<bool>{true});
    QVERIFY(f.model->hover().pointerOverNotch());

    // The notch's own hover ends: the union ends.
    f.model->hover().updatePointer(false, false);
    f.turn();
    QCOMPARE(f.applied, (QList<bool>{true, false}));
}

TARVIK_TEST_GUILESS_MAIN(TestNotchHover)
#include "test_notch_hover.moc"
