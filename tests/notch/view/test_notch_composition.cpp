// What a panel shows and how it moves: the content chosen, the pages mounted, the frame
// it is held to, the reveals while it opens or is scrubbed, the tab-swap rubber band and
// slides, the lock badge's fade and the spring each kind of change gets.
#include "notch/view/notch_animations.h"
#include "notch/view/notch_composition.h"
#include "notch/view/notch_metrics.h"
#include "notch/view/notch_reveal.h"
#include "notch/view/notch_view_inputs.h"
#include "ui-kit/motion/springs.h"

#include <QTest>

#include <cmath>

using namespace tarvik;

namespace {

// Checks the plain functions that decide what a notch panel shows and how it moves, with no window
// or clock involved. This builder returns the inputs of a one-row panel with a 185 by 32 notch on
// a 1512 by 982 screen, and a case changes the fields it is about. Where the whole result matters,
// the inputs are sanitized, measured and then composed; the reveal, swipe, transition and badge
// functions are given the inputs directly. Table rows pin the curves and limits at chosen points.
NotchViewInputs notched(bool glass = true)
{
    NotchViewInputs in;
    in.rawNotchSize = QSizeF(185, 32);
    in.screenFrame = QRectF(0, 0, 1512, 982);
    in.general.transluscent = glass;
    in.nookRows = 1;
    in.trayColumns = 6;
    in.enabledWidgetCells = 8;
    return in;
}

Composition composed(const NotchViewInputs& in)
{
    const NotchViewInputs s = in.sanitized();
    return compose(s, computeMetrics(s));
}

// For curve values listed to a few digits, where exact comparison would fail on rounding. The
// bound is absolute, not relative, so it also works when the expected value is 0.
bool near(double a, double b, double eps = 0.01)
{
    return std::abs(a - b) <= eps;
}

} // namespace

// Test table columns hold their values in QVariant, which needs the type known to Qt's meta-type
// system.
Q_DECLARE_METATYPE(AnimationGroupChanges)

class NotchCompositionTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void contentPrecedence_data()
    {
        QTest::addColumn<bool>("indicator");
        QTest::addColumn<int>("state");
        QTest::addColumn<int>("branch");
        const int ind = int(ContentBranch::indicator);
        // The first three rows pair an indicator with the intro, width tuning and disabled states,
        // and it wins over all three.
        QTest::newRow("indicator over the intro") << true << int(NotchState::showingIntro) << ind;
        QTest::newRow("indicator over width tuning") << true << int(NotchState::fineTuningWidth) << ind;
        QTest::newRow("indicator over disabled") << true << int(NotchState::disabled) << ind;
        QTest::newRow("intro") << false << int(NotchState::showingIntro) << int(ContentBranch::intro);
        QTest::newRow("height tuning") << false << int(NotchState::fineTuningHeight)
                                       << int(ContentBranch::fineTuningHeight);
        QTest::newRow("disabled") << false << int(NotchState::disabled) << int(ContentBranch::disabled);
        QTest::newRow("standard") << false << int(NotchState::standardContent) << int(ContentBranch::standard);
    }
    void contentPrecedence()
    {
        QFETCH(bool, indicator);
        QFETCH(int, state);
        QFETCH(int, branch);
        NotchViewInputs in = notched();
        // An open mode would normally mount a page, so a missing page below is due to the branch
        // and not to a closed notch.
        in.mode = NotchMode::nook;
        in.indicatorShown = indicator;
        in.notchState = NotchState(state);
        const Composition c = composed(in);
        QCOMPARE(int(c.branch), branch);
        // Only the standard content has pages.
        QCOMPARE(c.pages.present(), branch == int(ContentBranch::standard));
    }

    void pages_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<bool>("swap");
        QTest::addColumn<bool>("prewarm");
        QTest::addColumn<QString>("expected"); // mounted pages, then whether they take hits
        QTest::newRow("closed") << int(NotchMode::closed) << false << false << "";
        // Prewarming mounts the Nook page while the notch is still closed, and it takes no hits
        // there.
        QTest::newRow("closed, prewarming") << int(NotchMode::closed) << false << true << "nook";
        QTest::newRow("nook") << int(NotchMode::nook) << false << false << "nook hits";
        QTest::newRow("tray") << int(NotchMode::tray) << false << false << "tray hits";
        QTest::newRow("dragging") << int(NotchMode::dragging) << false << false << "drop";
        // During a swap both pages are mounted and neither takes hits, whichever of the two modes
        // is current, so a click cannot land on a page that is on its way out.
        QTest::newRow("nook, swapping") << int(NotchMode::nook) << true << false << "nook tray identity";
        QTest::newRow("tray, swapping") << int(NotchMode::tray) << true << false << "nook tray identity";
    }
    void pages()
    {
        QFETCH(int, mode);
        QFETCH(bool, swap);
        QFETCH(bool, prewarm);
        QFETCH(QString, expected);
        NotchViewInputs in = notched();
        in.mode = NotchMode(mode);
        in.tabSwapDir = swap ? 1 : 0;
        in.nookPrewarmArmed = prewarm;
        const PageStack p = composed(in).pages;
        QStringList got;
        if (p.nook)
            got << "nook";
        if (p.dropArea)
            got << "drop";
        if (p.tray)
            got << "tray";
        if (p.nookTakesHits || p.trayTakesHits)
            got << "hits";
        if (p.identityTransition)
            got << "identity";
        QCOMPARE(got.join(' '), expected);
    }

    void minimumFrame_data()
    {
        QTest::addColumn<bool>("notch");
        QTest::addColumn<bool>("handle");
        QTest::addColumn<bool>("indicator");
        QTest::addColumn<bool>("transparent");
        QTest::addColumn<int>("state");
        QTest::addColumn<QSizeF>("min");
        const int standard = int(NotchState::standardContent);
        QTest::newRow("notch") << true << false << false << false << standard << QSizeF(185, 32);
        // Without a notch the width falls to 184. The height is 0 with the handle off, 8 when an
        // indicator has to be drawn, and 0.5 for a transparent handle.
        QTest::newRow("no notch, handle off") << false << false << false << false << standard << QSizeF(184, 0);
        QTest::newRow("no notch, indicator here") << false << false << true << false << standard << QSizeF(184, 8);
        QTest::newRow("transparent handle") << false << true << false << true << standard << QSizeF(184, 0.5);
        // Height tuning widens the frame by 40, from 185 to 225, and drops the minimum height to
        // 0.
        QTest::newRow("height tuning") << true << false << false << false << int(NotchState::fineTuningHeight)
                                       << QSizeF(225, 0);
    }
    void minimumFrame()
    {
        QFETCH(bool, notch);
        QFETCH(bool, handle);
        QFETCH(bool, indicator);
        QFETCH(bool, transparent);
        QFETCH(int, state);
        QFETCH(QSizeF, min);
        NotchViewInputs in = notched();
        in.rawNotchSize = notch ? QSizeF(185, 32) : QSizeF(0, 0);
        in.general.enableOnNonNotchScreens = handle;
        in.general.transparentHandle = transparent;
        in.indicatorShown = indicator;
        in.notchState = NotchState(state);
        const Composition c = composed(in);
        QCOMPARE(QSizeF(c.minWidth, c.minHeight), min);
    }

    void topBarSidePadding_data()
    {
        QTest::addColumn<bool>("glass");
        QTest::addColumn<double>("glassPadding"); // < 0: unset
        QTest::addColumn<double>("padding");
        QTest::newRow("glass, 20 set") << true << 20.0 << 20.0;
        QTest::newRow("glass, unset") << true << -1.0 << 24.0;
        QTest::newRow("classic, unset") << false << -1.0 << 12.0;
    }
    void topBarSidePadding()
    {
        QFETCH(bool, glass);
        QFETCH(double, glassPadding);
        QFETCH(double, padding);
        NotchViewInputs in = notched(glass);
        // A negative table value leaves the setting untouched, so the default padding shows: 24
        // for glass, 12 for classic.
        if (glassPadding >= 0)
            in.general.glassContentPadding = glassPadding;
        QCOMPARE(composed(in).topBarSidePadding, padding);
    }

    void pressBlurNeverNegative()
    {
        // 15 for a press of 0.1 is a factor of 150; the negative case matters because a blur
        // radius must not drop below 0.
        QCOMPARE(contentBlur(0.1), 15.0);
        QCOMPARE(contentBlur(0), 0.0);
        QCOMPARE(contentBlur(-0.2), 0.0);
    }

    void reveals_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<double>("expansion"); // < -1: no scrub
        QTest::addColumn<double>("nook");
        QTest::addColumn<double>("topBar");
        QTest::newRow("closed") << int(NotchMode::closed) << -2.0 << 0.0 << 0.0;
        QTest::newRow("open") << int(NotchMode::tray) << -2.0 << 1.0 << 1.0;
        // The values fit the curve 3t^2 - 2t^3 with t held between 0 and 1. The top bar runs from
        // 0.72 to 0.90: at 0.78, t is 1/3 and the result 0.3333 - 0.0741 = 0.2593. The Nook runs
        // from 0.78 to 1.00: it is still 0 here, and at 0.81, t is 0.03 / 0.22 = 0.136, giving
        // 0.0507.
        QTest::newRow("scrub at the Nook's start") << int(NotchMode::closed) << 0.78 << 0.0 << 0.2593;
        QTest::newRow("scrub at the top bar's middle") << int(NotchMode::closed) << 0.81 << 0.0507 << 0.5;
        QTest::newRow("scrub at the Nook's middle") << int(NotchMode::closed) << 0.89 << 0.5 << 0.9911;
        QTest::newRow("overshoot") << int(NotchMode::nook) << 1.2 << 1.0 << 1.0;
    }
    void reveals()
    {
        QFETCH(int, mode);
        QFETCH(double, expansion);
        QFETCH(double, nook);
        QFETCH(double, topBar);
        NotchViewInputs in = notched();
        in.mode = NotchMode(mode);
        if (expansion > -1)
            in.scrubExpansion = expansion;
        const NookReveal n = nookReveal(in);
        QVERIFY2(near(n.opacity, nook, 1e-3), qPrintable(QString::number(n.opacity)));
        // Blur and scale are tied to the opacity: at 0.5 the blur is 4 and the scale 0.98, at 1
        // they are 0 and 1.
        QVERIFY(near(n.blur, (1 - n.opacity) * 8, 1e-9) && near(n.scale, 0.96 + 0.04 * n.opacity, 1e-9));
        QVERIFY2(near(glassTopBarReveal(in).reveal, topBar, 1e-3),
                 qPrintable(QString::number(glassTopBarReveal(in).reveal)));
    }

    void scrubbingFlags()
    {
        NotchViewInputs in = notched();
        in.isScrubActive = true;
        in.scrubExpansion = 0.5;
        QVERIFY(glassTopBarReveal(in).isScrubbing);
        in.scrubCommitting = true;
        QVERIFY(!glassTopBarReveal(in).isScrubbing);

        // Settling: still scrubbing the closed notch, no longer the open one.
        in.isScrubSettling = true;
        QVERIFY(nookScrubbing(in));
        // The active, committing and settling flags are all still set; the change of mode alone
        // turns the answer.
        in.mode = NotchMode::nook;
        QVERIFY(!nookScrubbing(in));
        in.isScrubActive = false;
        in.isScrubSettling = false;
        QVERIFY(!nookScrubbing(in));
    }

    void rubberBand_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<double>("swipe");
        QTest::addColumn<bool>("swapping");
        QTest::addColumn<bool>("reduceMotion");
        QTest::addColumn<double>("offset");
        QTest::addColumn<double>("progress");
        QTest::newRow("none") << int(NotchMode::nook) << 0.0 << false << false << 0.0 << 0.0;
        // Away from the other page a swipe of 240 pulls the content by 10.1, about a quarter of
        // the 38.7 it moves towards it, and the progress stays 0.
        QTest::newRow("away from the tray") << int(NotchMode::nook) << 240.0 << false << false << 10.1 << 0.0;
        QTest::newRow("toward the tray") << int(NotchMode::nook) << -240.0 << false << false << -38.7 << 1.0;
        // A swap in progress drops the offset towards the other page to 0 but still reports
        // progress 1; the offset away is kept.
        QTest::newRow("toward, while swapping") << int(NotchMode::nook) << -240.0 << true << false << 0.0 << 1.0;
        QTest::newRow("away, while swapping") << int(NotchMode::nook) << 240.0 << true << false << 10.1 << 0.0;
        // The tray mirrors the Nook, so here a positive swipe leads to the other page. Progress is
        // 120 / 240 = 0.5, but the offset meets growing resistance: half the swipe already gives
        // 27.72 of the 38.7.
        QTest::newRow("toward the Nook") << int(NotchMode::tray) << 120.0 << false << false << 27.72 << 0.5;
        QTest::newRow("reduce motion") << int(NotchMode::nook) << -240.0 << false << true << 0.0 << 0.0;
        QTest::newRow("dragging") << int(NotchMode::dragging) << -240.0 << false << false << 0.0 << 0.0;
    }
    void rubberBand()
    {
        QFETCH(int, mode);
        QFETCH(double, swipe);
        QFETCH(bool, swapping);
        QFETCH(bool, reduceMotion);
        QFETCH(double, offset);
        QFETCH(double, progress);
        NotchViewInputs in = notched();
        in.mode = NotchMode(mode);
        in.tabSwipe = swipe;
        in.tabSwapDir = swapping ? -1 : 0;
        in.reduceMotion = reduceMotion;
        QVERIFY2(near(tabSwipeOffset(in), offset, 0.05), qPrintable(QString::number(tabSwipeOffset(in))));
        QCOMPARE(computeMetrics(in).tabSwipeProgress, progress);
    }

    void pageTransitions()
    {
        using Kind = PageTransition::Kind;
        NotchViewInputs in = notched();
        in.mode = NotchMode::nook;
        const NotchMetrics m = computeMetrics(in);
        QCOMPARE(pageTransition(in, m).kind, Kind::glassScaleBlur);
        in.general.transluscent = false;
        QCOMPARE(pageTransition(in, m).kind, Kind::classicScaleBlur);

        // A swap toward +1: the entering page comes from the left, the leaving one goes right.
        in.tabSwapDir = 1;
        const PageTransition t = pageTransition(in, m);
        QCOMPARE(t.kind, Kind::swapSlide);
        // This is 40 % of 300 either way: the entering page starts at -120 and the leaving one
        // ends at 120.
        QCOMPARE(t.insertX, -0.4 * 300);
        QCOMPARE(t.removeX, 0.4 * 300);
        // Reduced motion wins over the swap, whose direction is still set: the pages change by
        // opacity instead of sliding.
        in.reduceMotion = true;
        QCOMPARE(pageTransition(in, m).kind, Kind::opacity);
    }

    void trayRisesDuringASwap()
    {
        NotchViewInputs in = notched();
        in.mode = NotchMode::tray;
        // Expansion 0 brings the frame down to the notch's own height, the 32 subtracted in the
        // sum below.
        in.scrubExpansion = 0; // a closed-size frame: the tray page sits lower
        QCOMPARE(trayTabSwapOffset(in, computeMetrics(in)), 0.0); // no swap
        in.tabSwapDir = 1;
        // m = max(50 + 41, 140 - 40) = 100; (100 + 40 - 32) / 2
        QCOMPARE(trayTabSwapOffset(in, computeMetrics(in)), 54.0);
    }

    void pageSlides()
    {
        // With no swap the remaining arguments are ignored and the resting slide comes back, even
        // at progress 0.3 and offset 50.
        QCOMPARE(tabPageSlide(false, 0.3, 50, 6), PageSlide{});
        // Blur is the maximum times what is left of the progress, 6 x 0.5 = 3, and the offset
        // passes through unchanged.
        const PageSlide half = tabPageSlide(true, 0.5, 20, 6);
        QCOMPARE(half.opacity, 0.5);
        QCOMPARE(half.blur, 3.0);
        QCOMPARE(half.x, 20.0);
        QCOMPARE(tabPageSlide(true, 7, 0, 6).opacity, 1.0);
    }

    void lockBadge_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<bool>("scrubbing");
        QTest::addColumn<double>("expansion"); // < -1: no scrub
        QTest::addColumn<bool>("present");
        QTest::addColumn<double>("fade");
        QTest::newRow("closed") << int(NotchMode::closed) << false << -2.0 << false << 0.0;
        QTest::newRow("open") << int(NotchMode::nook) << false << -2.0 << true << 1.0;
        QTest::newRow("scrubbing open, early") << int(NotchMode::closed) << true << 0.8 << false << 0.0;
        // The badge fades in late in the opening: nothing at 0.8, half at 0.925, and no more than
        // full at 1.3.
        QTest::newRow("scrubbing open, half faded") << int(NotchMode::closed) << true << 0.925 << true << 0.5;
        QTest::newRow("scrubbing open, past open") << int(NotchMode::closed) << true << 1.3 << true << 1.0;
        // Presence and fade are separate answers. An open mode scrubbed down to 0.5 keeps the
        // badge mounted but invisible, and while dragging it is absent although the fade says 1.
        QTest::newRow("scrubbing closed, still open") << int(NotchMode::tray) << true << 0.5 << true << 0.0;
        QTest::newRow("dragging") << int(NotchMode::dragging) << false << -2.0 << false << 1.0;
    }
    void lockBadge()
    {
        QFETCH(int, mode);
        QFETCH(bool, scrubbing);
        QFETCH(double, expansion);
        QFETCH(bool, present);
        QFETCH(double, fade);
        NotchViewInputs in = notched();
        in.mode = NotchMode(mode);
        in.isScrubActive = scrubbing;
        if (expansion > -1)
            in.scrubExpansion = expansion;
        QCOMPARE(lockBadgePresent(in), present);
        QVERIFY(near(badgeFade(in), fade, 1e-9));
    }

    void lockBadgePress()
    {
        // A press of 0.1 takes 0.1 off the scale and gives a blur of 0.1 x 100 = 10.
        QCOMPARE(lockBadgeScale(0.1), 0.9);
        QCOMPARE(lockBadgeBlur(0.1), 10.0);
        QVERIFY(lockBadgeScale(3) > 0);
        QCOMPARE(lockBadgeBlur(-1), 0.0);
    }

    void springPerChange_data()
    {
        QTest::addColumn<AnimationGroupChanges>("changed");
        QTest::addColumn<bool>("glass");
        QTest::addColumn<double>("response"); // 0: none
        QTest::addColumn<double>("damping");
        QTest::newRow("nothing") << AnimationGroupChanges{} << true << 0.0 << 0.0;
        // The braces fill the flags by position, so reordering the struct's fields would change
        // what these rows test.
        QTest::newRow("switched off") << AnimationGroupChanges{true} << true << 0.5 << 1.0;
        QTest::newRow("live activity, glass") << AnimationGroupChanges{false, true} << true << 0.6 << 0.6;
        QTest::newRow("live activity, classic") << AnimationGroupChanges{false, true} << false << 0.5 << 0.85;
        QTest::newRow("widget settings") << AnimationGroupChanges{false, false, false, true} << true << 0.5 << 0.85;
        // With several flags set the earliest one decides: all four give the 0.5 and 1.0 of the
        // switched-off row, and the row below gives the 0.6 and 0.6 of a live activity.
        QTest::newRow("innermost wins") << AnimationGroupChanges{true, true, true, true} << true << 0.5 << 1.0;
        QTest::newRow("live activity inside the Nook") << AnimationGroupChanges{false, true, true} << true << 0.6
                                                       << 0.6;
    }
    void springPerChange()
    {
        QFETCH(AnimationGroupChanges, changed);
        QFETCH(bool, glass);
        QFETCH(double, response);
        QFETCH(double, damping);
        const std::optional<Spring> s = notchAnimation(changed, glass);
        // Zero stands for no animation; returning here also keeps the comparison below from
        // reading an empty optional.
        if (response == 0) {
            QVERIFY(!s);
            return;
        }
        QVERIFY(s);
        QCOMPARE(*s, (Spring{response, damping}));
    }
};

TARVIK_TEST_GUILESS_MAIN(NotchCompositionTest)
#include "test_notch_composition.moc"
