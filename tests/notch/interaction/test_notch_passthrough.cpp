/*
 * Checks how the notch panel decides, from pointer position and mouse buttons, whether mouse
 * events pass through it or are received. The fixture supplies a scripted pointer, button state,
 * event monitor and screen list, and it logs the values sent in `f.passthrough`. The first tests
 * compare that log after direct updates, after setter calls and after monitored events, which are
 * acted on only once `turn()` has run. The others follow the same hover areas into the monitors
 * they need, the shield's region and the hit area, and end with the model's destruction.
 */
#include "notch_fixture.h"

#include <QSignalSpy>
#include <QTest>

using namespace tarvik;
using namespace tarvik::testing;

namespace {

using Area = NotchViewModel::ClosedHoverArea;

// Where the pointer goes in a scene, by name.
enum class At { in, out, below, above, centre };

// One update of the decision: where the pointer is, whether the left button is down, and whether
// the value is sent even if unchanged. The defaults give a plain move with no button held.
struct Step {
    At at;
    bool held = false;
    bool force = false;
};

// Spans x 500 to 1000 and y 300 to 600, so its centre is (750, 450), and the (100, 100) used for a
// pointer outside the introduction is clear of it.
const QRectF kIntroRect(500.0, 300.0, 500.0, 300.0);

// The bead outline measured at pose 0.45: 268 x 67 under the 185 x 32 notch.
Area beadArea()
{
    // Half the width is taken off the notch's centre, so the bead reaches 134 pt to either side of
    // it and from the top edge down to y = 67.
    const double w = 268.0;
    return Area{QRectF(NotchFixture::kNotchRect.center().x() - w / 2, 0.0, w, 67.0), 0.45, NotchFixture::kNotch,
                false};
}

// The introduction and the open panel tell only `in` from the rest, so `below`, `above` and
// `centre` would all land outside there. Those three have a meaning of their own in the closed
// scenes alone.
QPointF place(const QString& scene, At at)
{
    if (scene == QLatin1String("intro"))
        return at == At::in ? kIntroRect.center() : QPointF(100.0, 100.0);
    if (scene == QLatin1String("open"))
        return at == At::in ? NotchFixture::kOpenRect.center() : QPointF(100.0, 600.0);
    switch (at) {
    case At::below: // inside the rectangle grown 2 pt down, outside the bead
        // The bead ends at y = 67 and the grown rectangle at 69, so the pointer at 68 falls
        // between the two. A test against the rectangle alone would take it as inside.
        return {NotchFixture::kNotchRect.center().x(), beadArea().rect.bottom() + 1.0};
    case At::above: // inside the rectangle grown 2 pt up, tested 2 pt below the top
        return {NotchFixture::kNotchRect.center().x(), -1.0};
    case At::centre:
    case At::in:
        return NotchFixture::kNotchRect.center();
    case At::out:
        break;
    }
    return {100.0, 600.0};
}

// Sets exactly one kind of hover area per scene, so a decision in the table can depend only on
// that area.
void setUpScene(NotchFixture& f, const QString& scene)
{
    if (scene == QLatin1String("open")) {
        f.model->hover().setOpenHoverRect(f.openArea());
    } else if (scene == QLatin1String("intro")) {
        f.model->hover().setIntroHoverRect(kIntroRect);
    } else {
        f.model->hover().setClosedHoverRect(beadArea());
        // Only the exact name "closed, may pass" grants permission; another closed scene name is
        // set up as not allowed to pass.
        f.model->hover().setClosedPassthroughAllowed(scene == QLatin1String("closed, may pass"));
    }
    // The setters above may already have sent a value, since they decide at once. Dropping it lets
    // the expected lists start with the first step.
    f.passthrough.clear();
}

} // namespace

// Lets test data columns carry these types through QVariant. The macro specialises a Qt template,
// so it has to stand at global scope, outside the unnamed namespace.
Q_DECLARE_METATYPE(Step)
Q_DECLARE_METATYPE(QList<Step>)

class TestNotchPassthrough : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void decision_data();
    void decision();
    void setterChangesDecideAtOnce();
    void passthroughMonitors();
    void closedPointerMonitors();
    void shieldRegion();
    void hitAreaFollowsTheAreas();
    void teardownLeavesNothingBehind();
};

void TestNotchPassthrough::decision_data()
{
    QTest::addColumn<QString>("scene");
    QTest::addColumn<QList<Step>>("steps");
    // Holds only the values sent, in order. A step that changes nothing adds no entry, so the list
    // can be shorter than the steps.
    QTest::addColumn<QList<bool>>("sent");

    const bool H = true, F = true;
    QTest::newRow("open: in, out, back in")
        << "open" << QList<Step>{{At::in, !H, F}, {At::out}, {At::in}} << QList<bool>{false, true, false};
    // The press starts while the panel receives events, and that state is held through the drag:
    // the first `out` sends nothing, and only the release outside switches to true.
    QTest::newRow("open: press inside, drag out held, release outside")
        << "open" << QList<Step>{{At::in, !H, F}, {At::in, H}, {At::out, H}, {At::out}}
        << QList<bool>{false, true};
    // A press outside while clicks already pass does not take them back, so the single forced true
    // is the whole log.
    QTest::newRow("open: passing clicks, pressed outside: keeps passing")
        << "open" << QList<Step>{{At::out, !H, F}, {At::out, H}, {At::out}} << QList<bool>{true};
    QTest::newRow("open: force re-sends an unchanged value")
        << "open" << QList<Step>{{At::in, !H, F}, {At::in, !H, F}, {At::out}, {At::out, H, F}}
        << QList<bool>{false, false, true, true};
    // Holding works in one direction only. With the button down, moving in switches from passing
    // to receiving, but moving out again does not switch back until the release.
    QTest::newRow("intro: sticky like the open panel")
        << "intro" << QList<Step>{{At::out, !H, F}, {At::out, H}, {At::in, H}, {At::out, H}, {At::out}}
        << QList<bool>{true, false, true};
    // At y = 68 the pointer is outside the bead, so the first step passes. After the centre has
    // switched to receiving, the held step below sends nothing, and the release there sends true.
    QTest::newRow("closed, may pass: 1 pt below the rectangle, outside the bead")
        << "closed, may pass" << QList<Step>{{At::below, !H, F}, {At::centre}, {At::below, H}, {At::below}}
        << QList<bool>{true, false, true};
    QTest::newRow("closed, may pass: 1 pt above the top edge is inside")
        << "closed, may pass" << QList<Step>{{At::out, !H, F}, {At::above}} << QList<bool>{true, false};
    // Unlike the open panel, a closed notch stops passing when a button goes down outside it, and
    // passes again on the release.
    QTest::newRow("closed, may pass: re-decides on every button change")
        << "closed, may pass" << QList<Step>{{At::out, !H, F}, {At::out, H}, {At::out}}
        << QList<bool>{true, false, true};
    QTest::newRow("closed, may not pass: always receives")
        << "closed, may not pass" << QList<Step>{{At::out, !H, F}, {At::out}, {At::centre}, {At::below}}
        << QList<bool>{false};
}

void TestNotchPassthrough::decision()
{
    QFETCH(QString, scene);
    QFETCH(QList<Step>, steps);
    QFETCH(QList<bool>, sent);

    NotchFixture f;
    setUpScene(f, scene);
    for (const Step& step : steps) {
        f.pointer.at = place(scene, step.at);
        f.buttons = step.held ? Qt::LeftButton : Qt::NoButton;
        f.model->hover().updateMousePassthrough(step.force);
        // The getter must agree with the last value sent after each step, not just at the end.
        // Before anything has been sent it is expected to read false.
        QCOMPARE(f.model->hover().mousePassthrough(), f.passthrough.isEmpty() ? false : f.passthrough.constLast());
    }
    QCOMPARE(f.passthrough, sent);
}

// No call to `updateMousePassthrough` appears here: the setters alone must bring the decision up
// to date, and setting an equal value again must send nothing.
void TestNotchPassthrough::setterChangesDecideAtOnce()
{
    NotchFixture f;
    f.model->hover().setClosedHoverRect(beadArea());
    f.pointer.at = {100.0, 600.0};

    f.model->hover().setClosedPassthroughAllowed(true);
    QCOMPARE(f.passthrough, QList<bool>{true});
    f.model->hover().setClosedPassthroughAllowed(true);
    QCOMPARE(f.passthrough, QList<bool>{true});

    f.model->hover().setIntroHoverRect(kIntroRect); // outside it, still passing: re-sent
    QCOMPARE(f.passthrough, (QList<bool>{true, true}));
    f.model->hover().setIntroHoverRect(kIntroRect);
    QCOMPARE(f.passthrough.size(), 2);
    // Removing the rectangle counts as a change, so a third value is sent even though the pointer
    // has not moved.
    f.model->hover().setIntroHoverRect(std::nullopt);
    QCOMPARE(f.passthrough.size(), 3);
}

void TestNotchPassthrough::passthroughMonitors()
{
    NotchFixture f;
    f.model->hover().setOpenHoverRect(f.openArea());
    f.model->hover().installPassthroughMonitors();
    const int listeners = f.monitor.listeners();
    QCOMPARE(listeners, 3);
    // A second install must add no listeners; doubled ones would handle each event twice.
    f.model->hover().installPassthroughMonitors();
    QCOMPARE(f.monitor.listeners(), listeners);
    QVERIFY(f.monitor.buttons);
    QVERIFY(!f.monitor.motion); // moves are not watched everywhere for this

    // The forced update fixes the starting state as receiving, and the log is then emptied. The
    // true expected below can therefore only come from the press and release.
    f.pointer.at = f.kOpenRect.center();
    f.model->hover().updateMousePassthrough(true);
    f.passthrough.clear();

    // A press and release elsewhere: decided once, after the events.
    f.pointer.at = {100.0, 600.0};
    f.monitor.press(f.pointer.at.toPoint());
    f.monitor.release(f.pointer.at.toPoint());
    // The events only schedule the decision. Nothing may be sent until `turn()` lets the pending
    // work run.
    QVERIFY(f.passthrough.isEmpty());
    f.turn();
    QCOMPARE(f.passthrough, QList<bool>{true});

    // The panel's own events count the same way.
    f.pointer.at = f.kOpenRect.center();
    QEvent move(QEvent::MouseMove);
    QObject window;
    // The filter is called directly with a bare QObject as the watched object, so the decision has
    // to come from the event type and the fixture's pointer, not from a real window.
    f.model->eventFilter(&window, &move);
    f.turn();
    QCOMPARE(f.passthrough, (QList<bool>{true, false}));
}

void TestNotchPassthrough::closedPointerMonitors()
{
    NotchFixture f;
    auto other = f.makeModel(); // a second screen's panel shares the monitor
    f.hoverClosedNotch();
    QVERIFY(f.model->hover().closedPointerMonitorsInstalled());
    QVERIFY(f.monitor.motion);
    const int listeners = f.monitor.listeners();
    f.model->hover().evaluateClosedPointer(); // still inside: the watch goes on as it is
    QCOMPARE(f.monitor.listeners(), listeners);

    // This panel's callback keeps answering true, so its watch outlasts the first panel's. The
    // motion watch was already on, and the count of one shows that it is shared rather than
    // switched on again.
    other->hover().installClosedPointerMonitors([] { return true; });
    QCOMPARE(f.monitor.motionSwitches, 1);

    // Moving over the notch keeps the watch; leaving ends it.
    f.pointer.at += QPointF(5.0, 0.0);
    f.monitor.move(f.pointer.at.toPoint());
    f.turn();
    QVERIFY(f.model->hover().closedPointerMonitorsInstalled());
    f.pointer.at = {100.0, 600.0};
    f.monitor.move(f.pointer.at.toPoint());
    f.turn();
    QVERIFY(!f.model->hover().closedPointerMonitorsInstalled());
    QVERIFY(!f.model->hover().pointerOverBand());
    QVERIFY(f.monitor.motion); // the other panel still follows the pointer
    // Destroying the second model gives up the last use of the motion watch, and only then may it
    // go off.
    other.reset();
    QVERIFY(!f.monitor.motion);

    // Leaving the panel window ends it too.
    f.hoverClosedNotch();
    QVERIFY(f.monitor.motion);
    f.pointer.at = {100.0, 600.0};
    QEvent leave(QEvent::Leave);
    QObject window;
    f.model->eventFilter(&window, &leave);
    f.turn();
    QVERIFY(!f.model->hover().closedPointerMonitorsInstalled());
    QVERIFY(!f.monitor.motion);
    // Two rounds of hovering and leaving give one on and one off each. The 5 pt move over the
    // notch added no entry.
    QCOMPARE(f.applied, (QList<bool>{true, false, true, false}));
}

void TestNotchPassthrough::shieldRegion()
{
    NotchFixture f;
    // The shield stores regions by owner, and the hover object's address is the key.
    const QObject* owner = &f.model->hover();
    QVERIFY(!f.shield->hasRegion(owner));

    f.model->hover().setClosedHoverRect(Area{f.kNotchRect, std::nullopt, f.kNotch, false});
    QVERIFY(f.shield->hasRegion(owner));
    const QRectF r = f.kOpenRect;
    const QPointF corner(r.right() + 8.0, r.bottom() - 8.0); // in the 52 pt circle, outside the outline
    const QPointF band(r.left() + 50.0, 1.0);                 // in the top band only
    // The notch is 32 pt high, so y = 40 lies just under it: outside the closed region but inside
    // the open one.
    const QPointF below(f.kNotchRect.center().x(), 40.0);
    QVERIFY(f.shield->regionsContain(f.kNotchRect.center()));
    QVERIFY(!f.shield->regionsContain(below));

    f.model->hover().setOpenHoverRect(f.openArea());
    for (const QPointF& p : {corner, band, below, r.center()})
        QVERIFY(f.shield->regionsContain(p));
    QVERIFY(!f.shield->regionsContain({100.0, 600.0}));

    // With the open area gone the region must shrink back to the closed notch, which was never
    // cleared.
    f.model->hover().setOpenHoverRect(std::nullopt);
    QVERIFY(!f.shield->regionsContain(below));
    QVERIFY(f.shield->regionsContain(f.kNotchRect.center()));

    // With no screen listed the region stays as it was.
    f.services.screens.list.clear();
    f.model->hover().setClosedHoverRect(std::nullopt);
    QVERIFY(f.shield->regionsContain(f.kNotchRect.center()));
    f.services.screens.list = {ScreenInfo{}};
    // The closed area was already cleared while no screen was listed. Setting it again makes the
    // next clear a real change, this time with a screen present, so the region is removed.
    f.model->hover().setClosedHoverRect(Area{f.kNotchRect, 0.0, f.kNotch, false});
    f.model->hover().setClosedHoverRect(std::nullopt);
    QVERIFY(!f.shield->hasRegion(owner));
}

void TestNotchPassthrough::hitAreaFollowsTheAreas()
{
    NotchFixture f;
    QSignalSpy changed(f.model.get(), &NotchViewModel::hitAreaChanged);
    // The area is made of several pieces. Where pieces overlap, an odd-even fill could count a
    // point as outside, while the winding fill keeps it inside.
    const auto hits = [&f](QPointF p) { return f.model->hitArea().containsPoint(p, Qt::WindingFill); };
    const QPointF centre = f.kNotchRect.center();
    const QPointF underNotch(centre.x(), 50.0); // inside the grown bead, below the notch
    QVERIFY(f.model->hitArea().isEmpty());

    f.model->hover().setClosedHoverRect(beadArea());
    QVERIFY(hits(centre));
    QVERIFY(hits(underNotch));
    QVERIFY(!hits({100.0, 600.0}));

    // The drawn bead shrinks back: so does the area.
    f.model->hover().setPresentedPose(0.0);
    QVERIFY(hits(centre));
    QVERIFY(!hits(underNotch));
    const int changes = changed.count();
    f.model->hover().setPresentedPose(0.001); // rounds to the same outline
    QCOMPARE(changed.count(), changes);

    // Open: the outline, its corner capsule and its top band.
    f.model->hover().setOpenHoverRect(f.openArea());
    const QRectF r = f.kOpenRect;
    QVERIFY(hits(r.center()));
    QVERIFY(hits({r.right() + 8.0, r.bottom() + 8.0})); // past the outline, in the capsule
    QVERIFY(hits({r.left() + 50.0, 1.0}));
    // Together with the hit at 50 pt this places the start of the top band between 30 and 50 pt
    // from the outline's left edge.
    QVERIFY(!hits({r.left() + 30.0, 1.0}));

    // The introduction takes clicks in its own rectangle only ...
    f.model->hover().setOpenHoverRect(std::nullopt);
    f.model->hover().setIntroHoverRect(kIntroRect);
    QVERIFY(hits(kIntroRect.center()));
    QVERIFY(!hits(centre));

    // ... plus the shield's region while a notch is hovered.
    f.model->hover().setClosedHoverRect(Area{f.kNotchRect, std::nullopt, f.kNotch, false});
    f.shield->setEngaged(true, &f.model->hover());
    QVERIFY(hits(kIntroRect.center()));
    QVERIFY(hits(centre));
    f.shield->setEngaged(false, &f.model->hover());
    // The closed area is still set here, yet the notch no longer takes clicks. While the
    // introduction shows, it is the engaged shield that adds the notch, not the closed area by
    // itself.
    QVERIFY(!hits(centre));
}

// Both sets of monitors are installed and the shield is active before the model goes. The monitor
// and shield outlive it, so a listener or region left behind would still show up in them.
void TestNotchPassthrough::teardownLeavesNothingBehind()
{
    NotchFixture f;
    f.model->hover().installPassthroughMonitors();
    f.hoverClosedNotch();
    QVERIFY(f.shield->isActive());
    QVERIFY(f.monitor.motion);

    f.model.reset();
    QVERIFY(!f.shield->isActive());
    QVERIFY(!f.shield->regionsContain(f.kNotchRect.center()));
    QCOMPARE(f.monitor.listeners(), 0);
    QVERIFY(!f.monitor.motion);
}

TARVIK_TEST_GUILESS_MAIN(TestNotchPassthrough)
#include "test_notch_passthrough.moc"
