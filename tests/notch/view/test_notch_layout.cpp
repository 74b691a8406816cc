// The panel's inputs, sizes and hover geometry: the predicates on the screen and its
// indicator, the sizes of the closed and open panel in both looks, the scrub frame, the
// pressed and pulled scales, the bead and the areas handed to the pointer model.
#include "notch/view/notch_metrics.h"
#include "notch/view/notch_view_helpers.h"
#include "notch/view/notch_view_inputs.h"
#include "ui-kit/motion/screen_coords.h"

#include <QTest>

#include <cmath>
#include <limits>
#include "non_finite.h"

using namespace tarvik;

namespace {

using tarvik::testing::kNaN;
using tarvik::testing::kInf;

// A 185 x 32 notch on a 1512 x 982 screen, the tray 6 x 2 cells, one Nook row of 8 cells.
NotchViewInputs layoutNotched(bool glass = true)
{
    // Fields not set here keep the defaults of NotchViewInputs. The tests build their inputs from
    // this base and change just what they are about, so a new number here moves many of the
    // expected sizes below.
    NotchViewInputs in;
    in.rawNotchSize = QSizeF(185, 32);
    in.screenSize = QSizeF(1512, 982);
    in.screenFrame = QRectF(0, 0, 1512, 982);
    in.general.transluscent = glass;
    in.nookRows = 1;
    in.trayColumns = 6;
    in.trayRows = 2;
    in.enabledWidgetCells = 8;
    return in;
}

NotchMetrics metrics(const NotchViewInputs& in)
{
    // The inputs are sanitized before they are measured. nonFiniteInputsRest takes the two steps
    // apart to look at the values in between.
    return computeMetrics(in.sanitized());
}

bool layoutNear(double a, double b, double eps = 0.01)
{
    // The default tolerance fits expected values written with two decimals. If either argument is
    // NaN the comparison is false, so a bad result fails the check instead of slipping through.
    return std::abs(a - b) <= eps;
}

} // namespace


// QtTest pairs each slot with the _data slot of the same name and runs it once per row. Column
// names and types must match the QFETCH lines, or the test stops at run time.
class NotchLayoutTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void screenPredicates_data()
    {
        QTest::addColumn<bool>("notch");
        QTest::addColumn<bool>("handle");
        QTest::addColumn<bool>("indicator");
        QTest::addColumn<bool>("main");
        QTest::addColumn<bool>("disabled");
        QTest::newRow("no notch, handle off, no indicator") << false << false << false << true << true;
        QTest::newRow("no notch, handle off, indicator here") << false << false << true << true << false;
        // An indicator counts just on the main screen: it is shown, but main is false, so this
        // screen has no notch, no handle and no indicator of its own and is disabled.
        QTest::newRow("indicator on another screen") << false << false << true << false << true;
        QTest::newRow("no notch, handle on") << false << true << false << true << false;
        QTest::newRow("notch, handle off") << true << false << false << true << false;
    }
    void screenPredicates()
    {
        QFETCH(bool, notch);
        QFETCH(bool, handle);
        QFETCH(bool, indicator);
        QFETCH(bool, main);
        QFETCH(bool, disabled);
        NotchViewInputs in = layoutNotched();
        in.rawNotchSize = notch ? QSizeF(185, 32) : QSizeF(0, 0);
        in.general.enableOnNonNotchScreens = handle;
        in.indicatorShown = indicator;
        in.isMainScreen = main;
        // The expected value is computed from the row's own columns, so a row can't state an
        // indicator result that disagrees with its flags.
        QCOMPARE(showsIndicatorHere(in), indicator && main);
        QCOMPARE(disableTarvik(in), disabled);
    }

    void fullscreenHiding_data()
    {
        QTest::addColumn<int>("option");
        QTest::addColumn<bool>("notch");
        QTest::addColumn<bool>("hidden");
        // The option travels as an int and is cast back in the test. The rows show that the notch
        // matters for notchedScreens, while never hides the panel even on a notched screen.
        QTest::newRow("all monitors") << int(FullscreenOption::allMonitors) << false << false;
        QTest::newRow("notched screens, notched") << int(FullscreenOption::notchedScreens) << true << false;
        QTest::newRow("notched screens, no notch") << int(FullscreenOption::notchedScreens) << false << true;
        QTest::newRow("never") << int(FullscreenOption::never) << true << true;
    }
    void fullscreenHiding()
    {
        QFETCH(int, option);
        QFETCH(bool, notch);
        QFETCH(bool, hidden);
        NotchViewInputs in = layoutNotched();
        in.general.showInFullscreen = FullscreenOption(option);
        in.rawNotchSize = notch ? QSizeF(185, 32) : QSizeF(0, 0);
        in.isFullScreen = true;
        QCOMPARE(hiddenForFullscreen(in), hidden);
        // The counter-check for each row: with the same option but no full screen, nothing is
        // hidden, not even under never.
        in.isFullScreen = false;
        QVERIFY(!hiddenForFullscreen(in));
    }

    // The panel starts from the raw notch with half of each fine-tune offset.
    void notchSizeAndPadding()
    {
        NotchViewInputs in = layoutNotched();
        in.general.notchWidthFineTune = 10;
        in.general.notchHeightFineTune = -4;
        // Half of each offset is added: 185 + 10 / 2 = 190 and 32 - 4 / 2 = 30.
        QCOMPARE(metrics(in).notchSize, QSizeF(190, 30));
        in.rawNotchSize = QSizeF(0, 0);
        // Both offsets are still set here. Without a notch they must not create a size of 5 x -2.
        QCOMPARE(metrics(in).notchSize, QSizeF(0, 0));

        in = layoutNotched();
        QCOMPARE(metrics(in).contentPadding, 48.0);
        in.general.glassContentPadding = 20;
        // The glass padding is twice the setting, 2 x 20 = 40. The classic look below gives 12
        // although the setting is still 20.
        QCOMPARE(metrics(in).contentPadding, 40.0);
        in.general.transluscent = false;
        QCOMPARE(metrics(in).contentPadding, 12.0);
    }

    void pageSizes()
    {
        NotchViewInputs in = layoutNotched();
        NotchMetrics m = metrics(in);
        // A cell is 50 wide: six tray columns make 300 and eight Nook cells make 400. The tray is
        // the higher page here, 140 against 107.
        QCOMPARE(m.openPanelSize, QSizeF(300, 140));
        QCOMPARE(m.nookPanelSize, QSizeF(400, 107));

        in.nookRows = 3;
        m = metrics(in);
        // Two more Nook rows add 2 x 50 to 107, which gives 207 and passes the tray's own 140. The
        // width stays at the tray's 300.
        QCOMPARE(m.openPanelSize, QSizeF(300, 207)); // the tray grows to the Nook's height
        QCOMPARE(m.trayPanelSize, m.openPanelSize);
        in.general.transluscent = false;
        // m still holds the glass metrics taken before the look was switched, so this compares the
        // two looks for the same three rows: the classic Nook is 24 higher.
        QCOMPARE(metrics(in).nookPanelSize.height(), m.nookPanelSize.height() + 24);

        // A 20-pt notch: a 32-pt top bar, and the classic tray leaves 48 above its rows.
        in = layoutNotched(false);
        in.rawNotchSize = QSizeF(185, 20);
        m = metrics(in);
        QCOMPARE(m.topBarHeight, 32.0);
        QCOMPARE(m.trayPanelSize, QSizeF(300, 48 + 100));

        // No notch: the open tray is still 100 wide.
        in = layoutNotched();
        in.rawNotchSize = QSizeF(0, 0);
        in.trayColumns = 1;
        // One column of 50 would be narrower than this, so 100 acts as the lower bound of the
        // width here.
        QCOMPARE(metrics(in).openPanelSize.width(), 100.0);
    }

    void nookRowWidth_data()
    {
        QTest::addColumn<qint64>("enabled");
        QTest::addColumn<bool>("editing");
        QTest::addColumn<qint64>("held"); // -1: none
        QTest::addColumn<double>("dragWidth"); // -1: no catalogue drag
        QTest::addColumn<bool>("inRow");
        QTest::addColumn<double>("width");
        // The widths follow 50 per cell, apart from the empty row, which has a width of its own,
        // 260. A catalogue drag over it replaces that width with the dragged 100 instead of adding
        // to it.
        QTest::newRow("empty row") << qint64(0) << false << qint64(-1) << -1.0 << false << 260.0;
        QTest::newRow("catalogue drag over the empty row") << qint64(0) << true << qint64(-1) << 100.0 << false << 100.0;
        // The dragged kind already has its place, so its 100 is not counted again: 4 x 50 = 200.
        QTest::newRow("kind already in the row") << qint64(4) << true << qint64(-1) << 100.0 << true << 200.0;
        // While editing, the held count replaces the enabled one: 6 x 50 = 300 instead of 4 x 50 =
        // 200. The next row has the same counts outside editing and falls back to 200.
        QTest::newRow("held layout while editing") << qint64(4) << true << qint64(6) << -1.0 << false << 300.0;
        QTest::newRow("held layout ignored outside editing") << qint64(4) << false << qint64(6) << -1.0 << false
                                                             << 200.0;
    }
    void nookRowWidth()
    {
        QFETCH(qint64, enabled);
        QFETCH(bool, editing);
        QFETCH(qint64, held);
        QFETCH(double, dragWidth);
        QFETCH(bool, inRow);
        QFETCH(double, width);
        NotchViewInputs in = layoutNotched();
        in.enabledWidgetCells = enabled;
        // Both flags follow the one column, so no row describes editing without a session or a
        // session without editing.
        in.isEditing = editing;
        in.hasEditSession = editing;
        // Negative values stand for an absent optional. A held count of 0 would still be stored,
        // since an empty held layout differs from having none.
        if (held >= 0)
            in.heldLayoutCells = held;
        if (dragWidth >= 0)
            in.catalogDrag = NotchViewInputs::CatalogDrag{dragWidth, inRow};
        QCOMPARE(metrics(in).pageWidthLimit, width);
    }

    void stretchAndShift()
    {
        NotchViewInputs in = layoutNotched();
        in.scrubOvershoot = 0.16;
        NotchMetrics m = metrics(in);
        QVERIFY(layoutNear(m.introStretch.height(), 27.81));
        // The stretch also widens the panel, by 0.35 of the height it adds: about 9.73 for 27.81.
        QVERIFY(layoutNear(m.introStretch.width(), 0.35 * 27.81));
        in.scrubOvershoot = -0.22;
        // Pulling back is not the mirror image of pulling out: -0.22 takes off just 6.32, while
        // 0.16 adds 27.81.
        QVERIFY(layoutNear(metrics(in).introStretch.height(), -6.32));

        // Cleared so that the sideways pull alone makes the width below.
        in.scrubOvershoot = 0;
        for (double lateral : {90.0, -90.0}) {
            in.scrubLateral = lateral;
            m = metrics(in);
            QVERIFY(layoutNear(m.introStretch.width(), 17.70));
            // The shift is half of the widening, 17.70 / 2 = 8.85, towards the pull. With a frame
            // that grows about its centre, the far edge therefore stays in place. The width itself
            // is the same for both directions.
            QVERIFY(layoutNear(m.scrubOffset, std::copysign(8.85, lateral)));
        }
        in.general.transluscent = false;
        m = metrics(in);
        // The sideways pull of -90 left by the loop is still set, so the zeros come from the
        // classic look and not from resting inputs.
        QCOMPARE(m.introStretch, QSizeF(0, 0));
        QCOMPARE(m.scrubOffset, 0.0);
    }

    void pressAndPullScales_data()
    {
        QTest::addColumn<bool>("hovering");
        QTest::addColumn<bool>("pressing");
        QTest::addColumn<double>("scaleDown");
        QTest::addColumn<double>("bottomPull");
        QTest::addColumn<int>("mode");
        QTest::addColumn<double>("x");
        QTest::addColumn<double>("y");
        // Pressing flattens the closed panel more than it narrows it: for 0.1 the width loses 0.1
        // and the height 0.3.
        QTest::newRow("hovered and pressed") << true << true << 0.1 << 0.0 << int(NotchMode::closed) << 0.9 << 0.7;
        QTest::newRow("hovered and pulled") << true << false << 0.0 << 10.0 << int(NotchMode::closed) << 1.45 << 1.475;
        // Past 1/6 the open scale would cross zero and mirror the panel.
        QTest::newRow("pressed far, open") << false << false << 0.5 << 0.0 << int(NotchMode::nook) << 0.5
                                           << kMinPanelScale;
    }
    void pressAndPullScales()
    {
        QFETCH(bool, hovering);
        QFETCH(bool, pressing);
        QFETCH(double, scaleDown);
        QFETCH(double, bottomPull);
        QFETCH(int, mode);
        QFETCH(double, x);
        QFETCH(double, y);
        NotchViewInputs in = layoutNotched(false);
        in.hovering = hovering;
        in.pressing = pressing;
        in.scaleDown = scaleDown;
        in.panPadding.setBottom(bottomPull);
        in.mode = NotchMode(mode);
        const NotchMetrics m = metrics(in);
        // A plain comparison helper returns just a bool, so the message carries the measured scale
        // for a failed row. The tolerance is far tighter than the default because the expected
        // scales are exact decimals.
        QVERIFY2(layoutNear(m.panelScaleX, x, 1e-9), qPrintable(QString::number(m.panelScaleX)));
        QVERIFY2(layoutNear(m.panelScaleY, y, 1e-9), qPrintable(QString::number(m.panelScaleY)));
    }

    void scrubFrame()
    {
        // Half way from the closed notch to the Nook.
        NotchViewInputs in = layoutNotched();
        in.scrubExpansion = 0.5;
        NotchMetrics m = metrics(in);
        QCOMPARE(*m.scrubProgress, 0.5);
        // The frame is the midpoint of both sizes: 292.5 x 69.5.
        QCOMPARE(*m.scrubFrame, QSizeF((185 + 400) / 2.0, (32 + 107) / 2.0));

        // A floor of 1: anything above it is fully open at once.
        in.scrubFloor = 1;
        in.scrubExpansion = 1.001;
        // With a floor of 1 no range is left above it, and a plain ratio would divide by 1 - 1 =
        // 0. The progress has to jump instead: 0 at the floor itself, 1 just past it.
        QCOMPARE(*metrics(in).scrubProgress, 1.0);
        in.scrubExpansion = 1.0;
        QCOMPARE(*metrics(in).scrubProgress, 0.0);

        // Open: the page's size, absent while an indicator shows.
        in = layoutNotched();
        in.mode = NotchMode::tray;
        QCOMPARE(*metrics(in).scrubFrame, QSizeF(300, 140));
        in.tabSwipe = 120; // half way toward the Nook
        // Midway between the tray's 300 x 140 and the Nook's 400 x 107, so a whole swipe is 240.
        QCOMPARE(*metrics(in).scrubFrame, QSizeF(350, 123.5));
        in.indicatorShown = true;
        QVERIFY(!metrics(in).scrubFrame);
        in.mode = NotchMode::dragging;
        // The indicator is cleared again so that the dragging mode alone explains the missing
        // frame.
        in.indicatorShown = false;
        QVERIFY(!metrics(in).scrubFrame);

        // No notch and a stretch below closed: the frame stays at zero, not negative.
        in = layoutNotched();
        in.rawNotchSize = QSizeF(0, 0);
        in.scrubExpansion = 0;
        // The closed size is 0 x 0 here, so any shrinking would go below zero at once.
        in.scrubOvershoot = -5;
        m = metrics(in);
        QCOMPARE(*m.scrubFrame, QSizeF(0, 0));
    }

    // Values that are not numbers rest: no scrub, no stretch, no swipe, no notch.
    void nonFiniteInputsRest()
    {
        NotchViewInputs in = layoutNotched();
        in.scrubExpansion = kNaN;
        in.scrubOvershoot = kInf;
        in.tabSwipe = kNaN;
        in.scaleDown = kNaN;
        in.mode = NotchMode::nook;
        // sanitized returns a cleaned copy and leaves in as it was, so the NaN and infinite values
        // are still there for the later calls.
        NotchViewInputs s = in.sanitized();
        QVERIFY(!s.scrubExpansion);
        QCOMPARE(s.scrubOvershoot, 0.0);
        QCOMPARE(s.tabSwipe, 0.0);
        QCOMPARE(s.scaleDown, 0.0);
        const NotchMetrics m = computeMetrics(s);
        // With the scrub dropped, the open Nook gives the frame its full size, as if no scrub had
        // been set.
        QCOMPARE(*m.scrubFrame, QSizeF(400, 107));
        QCOMPARE(m.tabSwipeProgress, 0.0);

        in.rawNotchSize = QSizeF(185, kNaN);
        // One bad dimension is enough to lose the notch, though the width of 185 is still valid.
        QVERIFY(!in.sanitized().hasNotch());

        // The direction is reduced to its sign: 0.3 becomes 1 and -7 becomes -1. NaN has no sign
        // to keep and becomes 0.
        for (auto [dir, sign] : {std::pair{0.3, 1.0}, {-7.0, -1.0}, {kNaN, 0.0}, {0.0, 0.0}}) {
            in.tabSwapDir = dir;
            QCOMPARE(in.sanitized().tabSwapDir, sign);
        }
    }

    void nookMounting()
    {
        NotchViewInputs in = layoutNotched();
        in.nookPrewarmArmed = true;
        QVERIFY(metrics(in).isNookPrewarming);
        // Prewarming mounts the Nook before it is opened, so showsNook must hold as well.
        QVERIFY(metrics(in).showsNook);
        in.nookEnabled = false;
        QVERIFY(!metrics(in).isNookPrewarming);
        in.nookEnabled = true;
        in.quickPeekCount = 0; // a present list, even empty, stops the prewarm
        QVERIFY(!metrics(in).isNookPrewarming);

        in = layoutNotched();
        in.nookClosing = true;
        QVERIFY(metrics(in).isNookClosing);
        in.mode = NotchMode::tray;
        // nookClosing is still set, but the tray being open wins and the Nook is unmounted.
        QVERIFY(!metrics(in).showsNook);
    }

    void closedBead_data()
    {
        QTest::addColumn<QSizeF>("notch");
        QTest::addColumn<bool>("hovering");
        QTest::addColumn<bool>("liveActivity");
        QTest::addColumn<int>("quickPeeks");
        QTest::addColumn<double>("pose"); // 0: no bead
        QTest::addColumn<QSizeF>("size");
        QTest::newRow("hovered") << QSizeF(185, 32) << true << false << -1 << 0.45 << QSizeF(268, 67);
        QTest::newRow("live activity") << QSizeF(185, 32) << false << true << -1 << 0.15 << QSizeF(276.52, 41.07);
        QTest::newRow("nothing shown") << QSizeF(185, 32) << false << false << -1 << 0.0 << QSizeF();
        // One quick peek adds 70 to the width and 26 to the height of the hovered bead. The pose
        // stays at 0.45.
        QTest::newRow("hovered with a quick peek") << QSizeF(185, 32) << true << false << 1 << 0.45
                                                   << QSizeF(268 + 70, 67 + 26);
        // The notch is already as high as the hovered bead of the first row, 67, so no bead is
        // made despite the hover.
        QTest::newRow("tall notch") << QSizeF(185, 67) << true << false << -1 << 0.0 << QSizeF();
    }
    void closedBead()
    {
        QFETCH(QSizeF, notch);
        QFETCH(bool, hovering);
        QFETCH(bool, liveActivity);
        QFETCH(int, quickPeeks);
        QFETCH(double, pose);
        QFETCH(QSizeF, size);
        NotchViewInputs in = layoutNotched();
        in.rawNotchSize = notch;
        in.hovering = hovering;
        in.anyLiveActivity = liveActivity;
        if (quickPeeks >= 0)
            in.quickPeekCount = quickPeeks;
        const NotchMetrics m = metrics(in);
        const auto bead = closedGlassBead(in, m);
        const auto area = closedHoverArea(in, m);
        // The closed panel has a hover area in each row, with or without a bead. Without one it
        // falls back to the closed glass size and carries no pose.
        QVERIFY(area);
        if (pose == 0) {
            QVERIFY(!bead);
            QCOMPARE(area->rect.size(), m.closedGlassSize);
            QVERIFY(!area->beadPose);
            return;
        }
        QVERIFY(bead);
        QCOMPARE(bead->pose, pose);
        QVERIFY2(layoutNear(bead->size.width(), size.width()) && layoutNear(bead->size.height(), size.height()),
                 qPrintable(QStringLiteral("%1 x %2").arg(bead->size.width()).arg(bead->size.height())));
        // The area hangs from the top edge of the screen, centred, as large as the bead.
        QCOMPARE(area->rect, QRectF(756 - bead->size.width() / 2, 0, bead->size.width(), bead->size.height()));
        QCOMPARE(area->beadPose, std::optional<double>(pose));
    }

    // A quick peek lifts the bead to at least 32 + 26 below the screen's top.
    void quickPeekLift()
    {
        NotchViewInputs in = layoutNotched();
        in.quickPeekCount = 1;
        // The qualified name is needed because the slot has the same name and hides the free
        // function inside the class.
        QCOMPARE(tarvik::quickPeekLift(in, metrics(in)), 26.0);
        in.rawNotchSize = QSizeF(185, 20);
        // The lower notch needs more lift to reach the same line: 58 - 20 = 38. An open panel gets
        // none.
        QCOMPARE(tarvik::quickPeekLift(in, metrics(in)), 38.0);
        in.mode = NotchMode::nook;
        QCOMPARE(tarvik::quickPeekLift(in, metrics(in)), 0.0);
    }

    void noBeadInTheClassicLookOrWithAnIndicator()
    {
        NotchViewInputs in = layoutNotched(false);
        // Hovering makes a bead in the closed glass look, so each check below has one reason to
        // refuse it: the classic look, an indicator, then an open panel.
        in.hovering = true;
        QVERIFY(!closedGlassBead(in, metrics(in)));
        in = layoutNotched();
        in.hovering = true;
        in.indicatorShown = true;
        QVERIFY(!closedGlassBead(in, metrics(in)));
        in.indicatorShown = false;
        in.mode = NotchMode::nook;
        QVERIFY(!closedGlassBead(in, metrics(in)));
        QVERIFY(!closedHoverArea(in, metrics(in)));
    }

    // The worked example is in the y-up screen space: it comes back through the one converter.
    void openHoverArea()
    {
        NotchViewInputs in = layoutNotched();
        in.mode = NotchMode::nook;
        const auto area = tarvik::openHoverArea(in, metrics(in));
        QVERIFY(area);
        const QRectF primary(0, 0, 1512, 982);
        // The top edge is 826 + 156 = 982, the top of the screen in y-up space, which is y = 0 in
        // Qt's. The width is the Nook's 400 plus 48 on either side, centred: 756 - 248 = 508.
        QCOMPARE(toYUp(area->rect, primary), QRectF(508, 826, 496, 156));
        QCOMPARE(toQt(QRectF(508, 826, 496, 156), primary), area->rect);
        QCOMPARE(area->topBarInset, 24.0);

        // On a second screen to the right the area follows that screen's top edge.
        in.screenFrame = QRectF(1512, 100, 1920, 1080);
        // screenSize still describes the first screen. The centre must come from the frame, 1512 +
        // 1920 / 2, and the top from its y of 100.
        QCOMPARE(tarvik::openHoverArea(in, metrics(in))->rect.topLeft(), QPointF(1512 + 960 - 248, 100));

        in.indicatorShown = true;
        QVERIFY(!tarvik::openHoverArea(in, metrics(in)));
        in = layoutNotched(false);
        in.mode = NotchMode::nook;
        QVERIFY(!tarvik::openHoverArea(in, metrics(in)));
    }

    void closedPassthrough()
    {
        NotchViewInputs in = layoutNotched();
        QVERIFY(allowsClosedPassthrough(in));
        // The unary plus turns each lambda into a plain function pointer. Lambdas have distinct
        // types, and the braced list needs a single one.
        for (auto change : {+[](NotchViewInputs& i) { i.mode = NotchMode::nook; },
                            +[](NotchViewInputs& i) { i.isScrubActive = true; },
                            +[](NotchViewInputs& i) { i.isEditing = true; },
                            +[](NotchViewInputs& i) { i.indicatorShown = true; },
                            +[](NotchViewInputs& i) { i.notchState = NotchState::showingIntro; }}) {
            // A fresh copy per change keeps the conditions apart, so each one has to block the
            // passthrough by itself.
            NotchViewInputs c = in;
            change(c);
            QVERIFY(!allowsClosedPassthrough(c));
        }
    }

    void leftWing()
    {
        const QRectF cover(10, 5, 20, 20);
        // With the last flag set the cover grows by 5.4 to the right and 5 downwards while its top
        // left corner stays. Without the flag it comes back unchanged.
        QCOMPARE(leftWingRect(cover, std::nullopt, false, true), std::optional<QRectF>(QRectF(10, 5, 25.4, 25)));
        QCOMPARE(leftWingRect(cover, std::nullopt, false, false), std::optional<QRectF>(cover));
        // No latched cover: the live one, unless a quick-peek list (even empty) is there.
        QCOMPARE(leftWingRect(std::nullopt, cover, false, false), std::optional<QRectF>(cover));
        QVERIFY(!leftWingRect(std::nullopt, cover, true, false));
        QVERIFY(!leftWingRect(std::nullopt, std::nullopt, false, true));
    }

    void beadPathKey()
    {
        const BeadPathKey a{0.0, QSizeF(185, 32), false, QSizeF(268, 67), false};
        BeadPathKey b = a;
        b.pose = -0.0;
        QCOMPARE(a, b);
        // 0.0 and -0.0 compare equal, so their hashes must agree too, or a hash lookup would miss
        // a key that is already stored.
        QCOMPARE(qHash(a), qHash(b));
        b.holdsLeftWing = true;
        QVERIFY(!(a == b));
    }
};

// The class with Q_OBJECT lives in a .cpp, so its moc output is included below. That name follows
// the source file and must change with it.
TARVIK_TEST_GUILESS_MAIN(NotchLayoutTest)
#include "test_notch_layout.moc"
