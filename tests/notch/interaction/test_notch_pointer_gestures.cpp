/*
 * Checks the rules that turn hovering, leaving, tapping and pressing into actions on the notch.
 * `Panel` answers the rules' questions from plain fields and writes the actions they ask for into
 * one string log, so a test can compare both what happened and in which order. Most tests set the
 * fields, call one entry point of `NotchPointerGestures` and compare the log and the model's
 * state. Delayed behaviour is reached with `advance()` and queued behaviour with `turn()`, without
 * waiting in real time.
 */
#include "notch_fixture.h"

#include "notch/interaction/notch_pointer_gestures.h"

#include <QStringList>
#include <QTest>

using namespace tarvik;
using namespace tarvik::testing;

namespace {

using G = NotchPointerGestures;

// The display and panel the rules read, and what they asked of them.
struct Panel {
    // The defaults describe a closed, unlocked notch with an empty tray, so each test sets only
    // what differs from that.
    bool closed = true;
    bool onNook = false;
    bool dropArea = false;
    bool locked = false;
    bool editingText = false;
    bool trayHasFiles = false;
    bool nookEnabled = true;
    bool keyHandedBack = false;
    double resting = 0.0;
    GeneralSettings settings;
    QStringList log;

    // The lambdas capture `this` and read the fields when called, so a test can change an answer
    // after the gestures have been built. The Panel must stay at its address for as long as the
    // hooks are in use.
    G::Panel hooks()
    {
        G::Panel p;
        p.notchClosed = [this] { return closed; };
        p.notchOnNook = [this] { return onNook; };
        p.showsDropArea = [this] { return dropArea; };
        p.locked = [this] { return locked; };
        p.isEditingText = [this] { return editingText; };
        p.trayHasFiles = [this] { return trayHasFiles; };
        p.nookEnabled = [this] { return nookEnabled; };
        p.generalSettings = [this] { return settings; };
        p.openNotch = [this](G::Page page) { log << (page == G::Page::tray ? "open tray" : "open nook"); };
        p.closeNotch = [this](bool haptic, bool endHover) {
            // The two flags are logged as digits: "close 0 1" is a close without haptic feedback
            // that also ends the hover, and "close 0 0" leaves the hover alone.
            log << QStringLiteral("close %1 %2").arg(haptic).arg(endHover);
        };
        p.makeKeyWindow = [this] { log << "make key"; };
        p.resignFirstResponder = [this] { log << "resign"; };
        p.keyRecentlyHandedBack = [this] { return keyHandedBack; };
        p.restingExpansion = [this] { return resting; };
        p.haptic = [this] { log << "haptic"; };
        // Logs the kind of animation first and then applies the change at once. Model values can
        // be checked straight after the call, and anything the change itself logs follows the
        // animation's entry.
        p.animate = [this](G::Animation a, const std::function<void()>& change) {
            log << QStringLiteral("animate %1").arg(int(a));
            change();
        };
        return p;
    }
};

struct Gestures : NotchFixture {
    // Members are built in declaration order, so `panel` has to stay declared before `gestures`,
    // whose constructor receives its hooks. The model and scheduler come from the base class and
    // are ready before both.
    Gestures() : gestures(*model, panel.hooks(), services.scheduler) { gestures.install(); }
    Panel panel;
    NotchPointerGestures gestures;
};

// These build the same text as the `animate` hook does from the enum value, so the expected logs
// stay right if the enumerators are renumbered.
const QString kHoverInGlass = QStringLiteral("animate %1").arg(int(G::Animation::hoverInGlass));
const QString kHoverInClassic = QStringLiteral("animate %1").arg(int(G::Animation::hoverInClassic));
const QString kPress = QStringLiteral("animate %1").arg(int(G::Animation::press));
const QString kCloseScrub = QStringLiteral("animate %1").arg(int(G::Animation::closeScrub));
const QString kSettleScrub = QStringLiteral("animate %1").arg(int(G::Animation::settleScrub));
const QString kCompleteScrub = QStringLiteral("animate %1").arg(int(G::Animation::completeScrub));

} // namespace

class TestNotchGestures : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void hoverIn_data();
    void hoverIn();
    void leave_data();
    void leave();
    void leaveRetriesAfterKeyHandBack_data();
    void leaveRetriesAfterKeyHandBack();
    void deferredLeaveOfTheOpenNook();
    void hoverInDuringSettle();
    void leaveDuringScrub_data();
    void leaveDuringScrub();
    void tap_data();
    void tap();
    void press_data();
    void press();
    void hoverReachesTheHandler();
};

void TestNotchGestures::hoverIn_data()
{
    QTest::addColumn<bool>("closed");
    QTest::addColumn<bool>("trayHasFiles");
    QTest::addColumn<bool>("alwaysOpenOnHover");
    QTest::addColumn<bool>("transluscent");
    QTest::addColumn<bool>("intro");
    // The panel is made key in each of these rows, even when nothing else follows. `hovering` is
    // true only where the notch stays closed and shows the hover; opening a page leaves it false.
    QTest::addColumn<QStringList>("log");
    QTest::addColumn<bool>("hovering");

    QTest::newRow("empty tray, hover opening off: shows the hover")
        << true << false << false << true << false << QStringList{"make key", kHoverInGlass} << true;
    QTest::newRow("classic look: its own spring")
        << true << false << false << false << false << QStringList{"make key", kHoverInClassic} << true;
    // Files in the tray open the notch even though opening on hover is off. In the row with both
    // on, they also decide the page: the Tray goes before the Nook.
    QTest::newRow("files in the tray: the Tray page, hover opening off")
        << true << true << false << true << false << QStringList{"make key", "open tray"} << false;
    QTest::newRow("hover opening on: the Nook")
        << true << false << true << true << false << QStringList{"make key", "open nook"} << false;
    QTest::newRow("hover opening on, files in the tray: the Tray page")
        << true << true << true << true << false << QStringList{"make key", "open tray"} << false;
    // Files and hover opening would both call for opening here, so the row shows that an open
    // notch overrules them. The introduction row does the same for a closed notch.
    QTest::newRow("already open: nothing more") << false << true << true << true << false << QStringList{"make key"}
                                                << false;
    QTest::newRow("introduction showing: nothing more")
        << true << true << true << true << true << QStringList{"make key"} << false;
}

void TestNotchGestures::hoverIn()
{
    QFETCH(bool, closed);
    QFETCH(bool, trayHasFiles);
    QFETCH(bool, alwaysOpenOnHover);
    QFETCH(bool, transluscent);
    QFETCH(bool, intro);
    QFETCH(QStringList, log);
    QFETCH(bool, hovering);

    Gestures g;
    g.panel.closed = closed;
    g.panel.trayHasFiles = trayHasFiles;
    g.panel.settings.alwaysOpenNotchOnHover = alwaysOpenOnHover;
    g.panel.settings.transluscent = transluscent;
    g.model->setShowIntro(intro);
    g.gestures.applyHover(true);
    QCOMPARE(g.panel.log, log);
    QCOMPARE(g.model->hovering(), hovering);
    // Expected in all rows, including the classic look and the introduction: warming the glass
    // does not depend on what the hover leads to.
    QVERIFY(g.model->glassWarm());
}

// An empty log means the panel stays open. Each row names the one condition that differs from a
// plain leave.
void TestNotchGestures::leave_data()
{
    QTest::addColumn<QString>("condition");
    QTest::addColumn<QStringList>("log");

    const QString close = QStringLiteral("close 0 1");
    QTest::newRow("closes, ending the hover") << QString() << QStringList{close};
    QTest::newRow("typing with the typing guard on: stays") << "typing" << QStringList{};
    QTest::newRow("typing with the typing guard off: closes") << "typing, guard off" << QStringList{close};
    QTest::newRow("locked: stays") << "locked" << QStringList{};
    QTest::newRow("another program's drag over the notch: stays") << "drop area" << QStringList{};
    QTest::newRow("two-finger gesture running: stays") << "panning" << QStringList{};
    QTest::newRow("edit pull armed: disarmed, then closes")
        << "edit pull" << QStringList{QStringLiteral("animate %1").arg(int(G::Animation::disarmEditPull)), close};
}

void TestNotchGestures::leave()
{
    QFETCH(QString, condition);
    QFETCH(QStringList, log);

    Gestures g;
    g.panel.closed = false;
    // The prefix covers both typing rows, while the guard setting below is off in just one of
    // them. That pair separates typing itself from the setting that makes it matter.
    g.panel.editingText = condition.startsWith(QLatin1String("typing"));
    g.panel.settings.preventUnhoverCloseWhenTyping = condition != QLatin1String("typing, guard off");
    g.panel.locked = condition == QLatin1String("locked");
    g.panel.dropArea = condition == QLatin1String("drop area");
    if (condition == QLatin1String("panning"))
        g.model->gestures().beginPan();
    g.model->setEditPullArmed(condition == QLatin1String("edit pull"));
    // Warmed beforehand so that the check below proves something: the leave cools the glass even
    // in the rows where the panel stays open.
    g.model->setGlassWarm(true);

    g.gestures.applyHover(false);
    QCOMPARE(g.panel.log, log);
    QVERIFY(!g.model->glassWarm());
    QVERIFY(!g.model->editPullArmed());
}

void TestNotchGestures::leaveRetriesAfterKeyHandBack_data()
{
    QTest::addColumn<bool>("backInMeanwhile");
    QTest::addColumn<QStringList>("log");

    QTest::newRow("still outside 0.6 s later: closes") << false << QStringList{"close 0 1"};
    QTest::newRow("back over the notch meanwhile: stays") << true << QStringList{};
}

// A leave that comes just after the key state was handed back is not acted on at once but tried
// again after `kLeaveRetryDelay`, provided the pointer has not returned by then.
void TestNotchGestures::leaveRetriesAfterKeyHandBack()
{
    QFETCH(bool, backInMeanwhile);
    QFETCH(QStringList, log);

    Gestures g;
    g.panel.keyHandedBack = true;
    g.gestures.applyHover(false);
    // The answer is reset before the retry is due, so the retry finds nothing that would put it
    // off again.
    g.panel.keyHandedBack = false;
    QVERIFY(g.panel.log.isEmpty());
    if (backInMeanwhile) {
        // Reports the pointer as inside again before the retry. The hover this causes logs entries
        // of its own, which are cleared because only a close matters here.
        g.model->hover().updatePointer(true, std::nullopt);
        g.turn();
        g.panel.log.clear();
    }
    // Stops 0.01 s short of the delay to show that nothing closes early; the 0.02 s that follow
    // then pass the deadline.
    g.advance(G::kLeaveRetryDelay - 0.01);
    QVERIFY(g.panel.log.filter(QStringLiteral("close")).isEmpty());
    g.advance(0.02);
    QCOMPARE(g.panel.log.filter(QStringLiteral("close")), log);
}

void TestNotchGestures::deferredLeaveOfTheOpenNook()
{
    Gestures g;
    g.panel.closed = false;
    g.panel.onNook = true;
    // The open area is set with the pointer well outside it, and that first evaluation is allowed
    // to finish before the leave under test begins.
    g.pointer.at = {20.0, 700.0};
    g.model->hover().setOpenHoverRect(g.openArea());
    g.turn();

    // The handler hears "off" while the pointer is back over the open Nook; a held button
    // keeps the open tick out of it.
    g.buttons = Qt::LeftButton;
    g.pointer.at = g.kOpenRect.center();
    g.gestures.applyHover(false);
    g.gestures.applyHover(false); // a second leave starts no second watch
    QVERIFY(g.model->hover().deferredLeaveWatching());
    QVERIFY(g.panel.log.isEmpty());

    // While the pointer stays over the Nook the watch goes on without closing. Once it is outside,
    // 0.1 s is enough for the watch to notice.
    g.advance(0.35);
    QVERIFY(g.panel.log.isEmpty());
    g.pointer.at = {20.0, 700.0};
    g.advance(0.1);
    // One entry, although the handler heard two leaves: the watch closes once and then ends.
    QCOMPARE(g.panel.log, QStringList{"close 0 1"});
    QVERIFY(!g.model->hover().deferredLeaveWatching());

    // Without the glass look the leave closes at once.
    g.panel.log.clear();
    g.pointer.at = g.kOpenRect.center();
    g.panel.settings.transluscent = false;
    g.gestures.applyHover(false);
    QCOMPARE(g.panel.log, QStringList{"close 0 1"});
}

// A hover that arrives while a released scrub is still springing closed must not be lost,
// whichever look is in use.
void TestNotchGestures::hoverInDuringSettle()
{
    for (bool glass : {true, false}) {
        Gestures g;
        g.panel.settings.transluscent = glass;
        g.model->gestures().beginScrub(false, 0.0);
        g.model->gestures().endScrub(0.0); // released, springing closed
        g.gestures.applyHover(true);
        QVERIFY(g.model->hovering());
        // With the glass look it springs to the hover height instead; without, it settles on.
        QCOMPARE(g.model->scrubExpansion().value_or(-1), glass ? 0.45 : 0.0);
    }
}

void TestNotchGestures::leaveDuringScrub_data()
{
    QTest::addColumn<bool>("closing");
    // Negative travel moves towards closed and positive towards open. The -1.0 in the first row is
    // no distance: with `closing` false it selects a scrub that has already been released.
    QTest::addColumn<double>("travel"); // points of finger travel before the pointer leaves
    QTest::addColumn<QStringList>("log");
    QTest::addColumn<double>("expansion"); // -1: the scrub is over

    QTest::newRow("released and settling: wall-stop to rest, then close")
        << false << -1.0 << QStringList{kCloseScrub, "close 0 1"} << 0.15;
    // Two closes are expected. The scrub's own close leaves the hover alone, and the one caused by
    // the leave, after settling to rest, ends it.
    QTest::newRow("closing far enough: haptic, close, settle to rest")
        << true << -200.0 << QStringList{"haptic", "close 0 0", kSettleScrub, "close 0 1"} << 0.15;
    // 5 pt is too little to close, so the scrub runs back to fully open and is over. No close is
    // logged even though the pointer has left.
    QTest::newRow("closing, not far enough: stays open") << true << -5.0 << QStringList{kCompleteScrub} << -1.0;
    QTest::newRow("opening far enough: haptic, open the Nook")
        << false << 200.0 << QStringList{"haptic", "open nook", kCompleteScrub} << 1.0;
    QTest::newRow("opening, not far enough: settle back and close")
        << false << 5.0 << QStringList{kSettleScrub, "close 0 1"} << -1.0;
}

void TestNotchGestures::leaveDuringScrub()
{
    QFETCH(bool, closing);
    QFETCH(double, travel);
    QFETCH(QStringList, log);
    QFETCH(double, expansion);

    Gestures g;
    // A closing scrub starts from an open notch and an opening one from a closed notch.
    g.panel.closed = !closing;
    // The rest height that the 0.15 in the table refers to; rows that settle there must read it
    // through the hook.
    g.panel.resting = 0.15;
    // Set beforehand so that the last check can see it cleared. It is examined only in the rows
    // with a haptic, where the scrub went far enough to take effect.
    g.model->setCancelPan(true);
    g.model->gestures().beginScrub(closing, 0.0);
    // True only for the first row; the other opening rows have positive travel and the closing
    // rows are excluded.
    if (travel < 0 && !closing)
        g.model->gestures().endScrub(0.6); // a released scrub
    else
        g.model->gestures().feedScrub(travel);
    // Applies the queued travel now. Otherwise the leave could be judged on a scrub that has not
    // yet moved.
    g.model->gestures().flushScrubQueue();
    g.panel.log.clear();

    g.gestures.applyHover(false);
    QCOMPARE(g.panel.log, log);
    QCOMPARE(g.model->scrubExpansion().value_or(-1.0), expansion);
    if (log.contains("haptic"))
        QVERIFY(!g.model->cancelPan());
}

// "resign" comes first in each row, so a tap ends typing before the rules for opening are
// considered, and also when they refuse.
void TestNotchGestures::tap_data()
{
    QTest::addColumn<bool>("nookEnabled");
    QTest::addColumn<bool>("closed");
    QTest::addColumn<bool>("intro");
    QTest::addColumn<QStringList>("log");

    QTest::newRow("closed notch: opens the Nook") << true << true << false << QStringList{"resign", "open nook"};
    QTest::newRow("Nook switched off: only ends typing") << false << true << false << QStringList{"resign"};
    QTest::newRow("open notch: only ends typing") << true << false << false << QStringList{"resign"};
    QTest::newRow("introduction showing: only ends typing") << true << true << true << QStringList{"resign"};
}

void TestNotchGestures::tap()
{
    QFETCH(bool, nookEnabled);
    QFETCH(bool, closed);
    QFETCH(bool, intro);
    QFETCH(QStringList, log);

    Gestures g;
    g.panel.nookEnabled = nookEnabled;
    g.panel.closed = closed;
    g.model->setShowIntro(intro);
    g.gestures.tap();
    QCOMPARE(g.panel.log, log);
}

void TestNotchGestures::press_data()
{
    QTest::addColumn<bool>("hovering");
    QTest::addColumn<double>("travel");
    QTest::addColumn<QList<bool>>("pressing"); // after the press, the move and the release

    QTest::newRow("hovered: shown until the release") << true << 10.0 << QList<bool>{true, true, false};
    // The limit is inclusive: 30 pt still counts as pressing and 31 pt ends it.
    QTest::newRow("hovered, moved exactly 30 pt: still shown") << true << 30.0 << QList<bool>{true, true, false};
    QTest::newRow("hovered, moved beyond 30 pt: ends") << true << 31.0 << QList<bool>{true, false, false};
    // Three false values show that a press begun without a hover is not shown later either.
    QTest::newRow("not hovered: never shown") << false << 10.0 << QList<bool>{false, false, false};
}

void TestNotchGestures::press()
{
    QFETCH(bool, hovering);
    QFETCH(double, travel);
    QFETCH(QList<bool>, pressing);

    Gestures g;
    g.model->setHovering(hovering);
    g.pointer.at = g.kNotchRect.center();
    QList<bool> seen;
    g.gestures.pressChanged(true);
    seen << g.model->pressing();
    // The move is purely horizontal, so the distance from the press point equals `travel`.
    g.pointer.at += QPointF(travel, 0.0);
    QEvent move(QEvent::MouseMove);
    QObject window;
    // The filter is called directly and the state read straight afterwards, without `turn()`: too
    // long a move must end the press at once.
    g.model->eventFilter(&window, &move);
    seen << g.model->pressing();
    g.gestures.pressChanged(false);
    seen << g.model->pressing();
    QCOMPARE(seen, pressing);
    if (hovering)
        QVERIFY(g.panel.log.contains(kPress));
}

// Goes in through `hoverChanged` instead of `applyHover`, so the route through the hover object is
// covered too. The pointer is placed before each call, so that its position agrees with what is
// reported.
void TestNotchGestures::hoverReachesTheHandler()
{
    Gestures g;
    g.model->hover().setClosedHoverRect(NotchViewModel::ClosedHoverArea{g.kNotchRect, std::nullopt, g.kNotch, false});
    g.pointer.at = g.kNotchRect.center();
    g.gestures.hoverChanged(true);
    g.turn();
    QVERIFY(g.model->hovering());
    QCOMPARE(g.panel.log, (QStringList{"make key", kHoverInGlass}));

    // A press while hovered, the pointer leaving mid-press: the press ends with the hover.
    g.gestures.pressChanged(true);
    QVERIFY(g.model->pressing());
    g.pointer.at = {20.0, 700.0};
    g.gestures.hoverChanged(false);
    g.turn();
    QCOMPARE(g.panel.log.constLast(), QStringLiteral("close 0 1"));
    // The recorded close only writes to the log and leaves the model as it is, so the test clears
    // the hover itself. Clearing it must take the press along, although no release was reported.
    g.model->setHovering(false); // what the close does
    QVERIFY(!g.model->pressing());
}

TARVIK_TEST_GUILESS_MAIN(TestNotchGestures)
#include "test_notch_pointer_gestures.moc"
