// The creator pill's glass: lens geometry and outline, the collapse and the native morph,
// the native slab, and the pull the pointer and the wheels put on the glass.
#include "fake_scheduler.h"
#include "test_services.h"
#include "glass/buttons/glass_frame_ticker.h"
#include "widgets/timers/pill_lens.h"
#include "widgets/timers/pill_lens_items.h"
#include "widgets/timers/pill_motion.h"
#include "widgets/timers/wheel_scroll.h"

#include <QSignalSpy>
#include <QTest>

#include <cmath>
#include <limits>
#include "non_finite.h"

using namespace tarvik;
using namespace tarvik::testing;

namespace {

using tarvik::testing::kNaN;
using tarvik::testing::kInf;

// Time moves only when a test changes t, so results don't depend on how fast the machine runs.
struct StepClock : MonotonicClock {
    double t = 100.0;
    double now() const override { return t; }
};

// A pill over a 190 pt wheel area whose frames the test runs by hand.
struct PillRig {
    FakeScheduler scheduler;
    FakeHaptics haptics;
    // Built from the two members above, so it has to be declared after them. The callback reports
    // haptics as not disabled.
    TimerHaptics timerHaptics{&haptics, &scheduler, [] { return false; }};
    StepClock clock;
    PillMotion motion;
    int starts = 0;
    PillRig()
    {
        // The shared slot now points into this rig, so two rigs must not be alive at once, and the
        // destructor has to empty the slot.
        TimerHaptics::installShared(&timerHaptics);
        motion.setAreaWidth(190);
        motion.setAreaHeight(150);
        // Requests for frames are only counted. No ticker runs, so the glass moves when a test
        // calls step() and at no other time.
        motion.setTestHooks(&clock, [this] { ++starts; });
    }
    ~PillRig() { TimerHaptics::installShared(nullptr); }
    // 1/120 s frames until the pull settles; the number of frames, or -1 past 10 s.
    int settle()
    {
        // 1200 frames of 1/120 s are the 10 s limit; it keeps a spring that doesn't come to rest
        // from hanging the run.
        for (int frames = 1; frames <= 1200; ++frames) {
            // The clock moves by the same amount that step() is given, so elapsed time and frame
            // length agree.
            clock.t += 1.0 / 120;
            if (!motion.step(1.0 / 120, clock.t))
                return frames;
        }
        return -1;
    }
};

// A NaN on either side makes the comparison false, so a broken result fails the check instead of
// slipping through.
bool near(double a, double b, double eps = 1e-3) { return std::abs(a - b) <= eps; }

} // namespace

class PillLensTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void lensSizes_data()
    {
        QTest::addColumn<double>("amount");
        QTest::addColumn<double>("zoom");
        QTest::addColumn<QRectF>("lens");
        // W = 190: column 60, minutes centre 95, rest 56 x 34, pill 80 x 48, track 38 tall.
        QTest::newRow("closed is the rest capsule, unzoomed") << 0.0 << 1.0 << QRectF(67, 2, 56, 34);
        // The lens stays centred on x = 95 and on the 38 pt track: 95 - 80 / 2 = 55 and (38 - 48)
        // / 2 = -5, so the open pill sticks out 5 pt above and below.
        QTest::newRow("open is the pill, zoomed by the scale") << 1.0 << 0.8 << QRectF(55, -5, 80, 48);
        // Sizes are blended evenly: 56 + 0.5 * 24 = 68 wide and 34 + 0.5 * 14 = 41 tall. The zoom
        // blends its inverse instead: 1 / 0.8 = 1.25, half of the extra 0.25 gives 1.125, and the
        // result is 1 / 1.125.
        QTest::newRow("halfway") << 0.5 << 1.0 / 1.125 << QRectF(61, -1.5, 68, 41);
        // Amounts above 1 are let through so that the spring can overshoot, while those below 0
        // are held at 0. Here the width is 56 + 1.1 * 24 = 82.4.
        QTest::newRow("spring overshoot grows past the pill") << 1.1 << 1.0 / 1.275 << QRectF(53.8, -5.7, 82.4, 49.4);
        QTest::newRow("below zero stays closed") << -0.3 << 1.0 << QRectF(67, 2, 56, 34);
        QTest::newRow("NaN stays closed") << kNaN << 1.0 << QRectF(67, 2, 56, 34);
        QTest::newRow("infinity stays closed") << kInf << 1.0 << QRectF(67, 2, 56, 34);
    }
    void lensSizes()
    {
        QFETCH(double, amount);
        QFETCH(double, zoom);
        QFETCH(QRectF, lens);
        const QRectF got = pill_lens::lensRect(95, amount, {56, 34}, {80, 48}, 38);
        // The message prints the rectangle that came out, since a bare failure wouldn't tell which
        // side was off.
        QVERIFY2(near(got.x(), lens.x()) && near(got.y(), lens.y()) && near(got.width(), lens.width())
                     && near(got.height(), lens.height()),
                 qPrintable(QStringLiteral("%1 %2 %3 %4").arg(got.x()).arg(got.y()).arg(got.width()).arg(got.height())));
        QVERIFY(near(pill_lens::contentZoom(0.8, amount), zoom));
    }

    void lensScaleAndSigma_data()
    {
        QTest::addColumn<double>("zoom");
        QTest::addColumn<double>("scale");
        // A scale of 1 stands for "no lens" in the result; usable scales run from 0.4 up to just
        // below 1.
        QTest::newRow("unset or 1: no lens") << 1.0 << 1.0;
        QTest::newRow("above 1: no lens") << 1.7 << 1.0;
        QTest::newRow("inside the range") << 0.85 << 0.85;
        QTest::newRow("below 0.4 clamps") << 0.1 << 0.4;
        // A finite negative is clamped to the low limit, unlike NaN and infinity, which read as no
        // lens.
        QTest::newRow("negative clamps") << -3.0 << 0.4;
        QTest::newRow("NaN reads as unset") << kNaN << 1.0;
        QTest::newRow("infinity reads as unset") << kInf << 1.0;
    }
    void lensScaleAndSigma()
    {
        QFETCH(double, zoom);
        QFETCH(double, scale);
        QCOMPARE(pill_lens::lensScale(zoom), scale);
        // Half the pill's width, but at least 24: 80 gives 40, while 30 would give 15 and is
        // raised. The height is 43.2 in all three cases. These checks don't use the row's data and
        // simply repeat for each row.
        QCOMPARE(pill_lens::sigma(80), QSizeF(40, 43.2));
        QCOMPARE(pill_lens::sigma(30), QSizeF(24, 43.2)); // narrow pills keep a 24 pt bump
        QCOMPARE(pill_lens::sigma(kNaN), QSizeF(24, 43.2));
    }

    void zoomedTrackShrinksAboutTheLens()
    {
        // The whole 190 x 38 track at 0.8 about x = 30: the lens centre stays put.
        const QRectF r = pill_lens::zoomedTrack({190, 38}, 30, 0.8);
        QVERIFY(near(r.width(), 152) && near(r.height(), 30.4));
        // The track's centre lies 65 pt right of the lens at 30 and ends up 65 * 0.8 = 52 pt from
        // it, at 82. Vertically it stays on the middle line at 19.
        QVERIFY(near(r.center().x(), 30 + (95 - 30) * 0.8) && near(r.center().y(), 19));
        // A broken centre or zoom falls back to the track as it is.
        QCOMPARE(pill_lens::zoomedTrack({190, 38}, kNaN, kNaN), QRectF(0, 0, 190, 38));
    }

    void lensCutout()
    {
        const QRectF bounds(0, 0, 190, 38);
        // The open pill from the size table above, with the spread that sigma(80) gives.
        const QRectF lens(55, -5, 80, 48);
        const QSizeF sigma(40, 43.2);
        // A pull below 0.01 leaves the exact capsule: its corners are outside, its middle in.
        const QPainterPath still = pill_lens::lensCutout(lens, {QPointF(0.005, -0.009)}, sigma, true, bounds);
        QVERIFY(near(still.boundingRect().x(), 55) && near(still.boundingRect().width(), 80));
        // The point (56, -4) lies inside the bounding box but outside the rounded corner, which
        // tells a capsule from a plain rectangle.
        QVERIFY(still.contains(QPointF(95, 19)) && !still.contains(QPointF(56, -4)));
        // A broken pull counts as none.
        QCOMPARE(pill_lens::lensCutout(lens, {QPointF(kNaN, 3)}, sigma, true, bounds).boundingRect(),
                 still.boundingRect());
        // A pull bends the outline toward it.
        const QPainterPath pulled = pill_lens::lensCutout(lens, {QPointF(12, 0)}, sigma, true, bounds);
        QVERIFY(pulled.boundingRect().right() > still.boundingRect().right() + 1);
        // The track side: everything around the lens, not the lens.
        const QPainterPath outside = pill_lens::lensCutout(lens, {}, sigma, false, bounds);
        // The flag picks the side: false gives the track with the lens cut out, so the two calls
        // divide the track between its own content and the lens content.
        QVERIFY(outside.contains(QPointF(10, 19)) && !outside.contains(QPointF(95, 19)));
        // An empty lens shows the whole track and no lens content.
        QVERIFY(pill_lens::lensCutout(QRectF(95, 19, 0, 34), {}, sigma, true, bounds).isEmpty());
        // No height counts as empty just like no width. Without this case the track would lose a
        // piece that no lens content fills.
        const QPainterPath whole = pill_lens::lensCutout(QRectF(95, 19, 56, 0), {}, sigma, false, bounds);
        QVERIFY(whole.contains(QPointF(95, 19)) && whole.boundingRect() == bounds);
    }

    void collapse_data()
    {
        QTest::addColumn<bool>("intoRest");
        QTest::addColumn<QSizeF>("rest");
        QTest::addColumn<double>("shown");
        QTest::addColumn<double>("scaleX");
        QTest::addColumn<double>("scaleY");
        QTest::addColumn<double>("opacity");
        const QSizeF rest(56, 34);
        // The pill shrinks to the size of the rest capsule: 56 / 80 = 0.7 across and 34 / 48 down.
        QTest::newRow("pill gone: rest size, faded") << true << rest << 0.0 << 0.7 << 34.0 / 48 << 0.0;
        QTest::newRow("pill shown: identity") << true << rest << 1.0 << 1.0 << 1.0 << 1.0;
        // Halfway from 0.7 to 1 is 0.85; the height and the opacity follow the same straight line.
        QTest::newRow("pill halfway") << true << rest << 0.5 << 0.85 << (1 + 34.0 / 48) / 2 << 0.5;
        // The scale may overshoot, 1 + 0.2 * 0.3 = 1.06 across, but the opacity is held at 1.
        QTest::newRow("pill overshoot keeps opacity 1") << true << rest << 1.2 << 1.06 << 1 + 0.2 * (14.0 / 48) << 1.0;
        QTest::newRow("pill NaN is gone") << true << rest << kNaN << 0.7 << 34.0 / 48 << 0.0;
        // The opposite direction: the capsule grows by 80 / 56 and 48 / 34 to the pill's size as
        // it fades, so both shapes match in size while one replaces the other.
        QTest::newRow("capsule gone: pill size, faded") << false << rest << 0.0 << 80.0 / 56 << 48.0 / 34 << 0.0;
        QTest::newRow("capsule shown: identity") << false << rest << 1.0 << 1.0 << 1.0 << 1.0;
        // A width of 0 is replaced by 1 in the division, giving 80 / 1 = 80 and not infinity.
        QTest::newRow("capsule of no width divides by 1") << false << QSizeF(0, 34) << 0.0 << 80.0 << 48.0 / 34 << 0.0;
    }
    void collapse()
    {
        QFETCH(bool, intoRest);
        QFETCH(QSizeF, rest);
        QFETCH(double, shown);
        QFETCH(double, scaleX);
        QFETCH(double, scaleY);
        QFETCH(double, opacity);
        const QSizeF pill(80, 48);
        const GlassCollapseState active =
            intoRest ? GlassCollapseState::intoRest(rest, pill) : GlassCollapseState::outOfRest(rest, pill);
        // The pair of sizes is fixed once in active, and at() then derives the state for any
        // progress value.
        const GlassCollapseState s = active.at(shown);
        QVERIFY2(near(s.scaleX, scaleX) && near(s.scaleY, scaleY) && near(s.opacity, opacity),
                 qPrintable(QStringLiteral("%1 %2 %3").arg(s.scaleX).arg(s.scaleY).arg(s.opacity)));
    }

    void collapseItemDropsBrokenInput()
    {
        GlassCollapse c;
        c.setRestSize({56, 34});
        c.setPillSize({80, 48});
        c.setShown(1);
        // Attached after the valid set-up, so only the three calls below could be counted.
        QSignalSpy spy(&c, &GlassCollapse::changed);
        c.setShown(kNaN);
        c.setPillSize({kInf, 48});
        // Repeats the value already held. It also shows that the NaN before it was dropped and not
        // stored, as the change back to 1 would have signalled.
        c.setShown(1);
        QCOMPARE(spy.count(), 0);
        // The item still shows its last valid state after the broken input.
        QVERIFY(c.present() && c.opacity() == 1);
        c.setShown(0);
        QVERIFY(!c.present() && c.opacity() == 0);
    }

    void nativeMorph_data()
    {
        QTest::addColumn<double>("amount");
        QTest::addColumn<bool>("drawn");
        QTest::addColumn<double>("opacity");
        QTest::addColumn<double>("scaleX");
        QTest::newRow("closed draws nothing") << 0.0 << false << 0.0 << 0.7;
        // The limit itself isn't drawn, and its opacity is then 0 and not 0.01. The next row lies
        // just above the limit and takes its opacity from the amount.
        QTest::newRow("0.01 draws nothing") << 0.01 << false << 0.0 << 0.703;
        QTest::newRow("just above 0.01") << 0.011 << true << 0.011 << 0.7033;
        QTest::newRow("halfway: half opacity, half size") << 0.5 << true << 0.5 << 0.85;
        QTest::newRow("open") << 1.0 << true << 1.0 << 1.0;
        // 0.7 + 1.2 * 0.3 = 1.06: the size follows the overshoot, the opacity does not.
        QTest::newRow("overshoot: opacity stays 1") << 1.2 << true << 1.0 << 1.06;
        QTest::newRow("NaN draws nothing") << kNaN << false << 0.0 << 0.7;
    }
    void nativeMorph()
    {
        QFETCH(double, amount);
        QFETCH(bool, drawn);
        QFETCH(double, opacity);
        QFETCH(double, scaleX);
        QCOMPARE(NativePillMorphModel::drawn(amount), drawn);
        QVERIFY(near(NativePillMorphModel::opacity(amount), opacity));
        // The start scale is the rest size over the pill size, 56 / 80 and 34 / 48; only the width
        // is compared.
        QVERIFY(near(NativePillMorphModel::scale({0.7, 34.0 / 48}, amount).width(), scaleX));
    }

    void nativeSlab()
    {
        const BubbleWarp none;
        const GlassSlab full = pill_lens::pillSlab({80, 48}, {1, 1}, none);
        // The slab leaves 34 pt on each side of the pill: 80 + 68 = 148 and 48 + 68 = 116. That
        // room lets the outline bend outwards within the slab.
        QCOMPARE(full.width, 148.0);
        QCOMPARE(full.height, 116.0);
        QCOMPARE(full.cornerRadius, 0.0);
        // The fallback of -1 makes a missing offset fail the comparison, where reading an empty
        // optional would be undefined.
        QCOMPARE(full.top.value_or(-1), 0.0);
        QCOMPARE(full.left.value_or(-1), 0.0);
        QVERIFY(full.contour.has_value());
        const auto& c = *full.contour;
        // 24 cubics cut in six, the start point repeated in front; the pill 34 inside the slab.
        QCOMPARE(c.size(), std::size_t(24 * 6 + 1));
        // The outline has to close on exactly the same point, not merely near it.
        QCOMPARE(c.front(), c.back());
        QCOMPARE(QPolygonF(QVector<QPointF>(c.begin(), c.end())).boundingRect(), QRectF(34, 34, 80, 48));

        // Closed: the rest size, centred in the pill's box.
        const GlassSlab rest = pill_lens::pillSlab({80, 48}, {0.7, 34.0 / 48}, none);
        // The scale applies to the pill alone and not to the 34 pt margins: 80 * 0.7 = 56, then 68
        // is added.
        QVERIFY(near(rest.width, 56 + 68) && near(rest.height, 34 + 68));
        // Centring in the pill's 80 x 48 box gives (48 - 34) / 2 = 7 from the top and (80 - 56) /
        // 2 = 12 from the left.
        QVERIFY(near(*rest.top, 7) && near(*rest.left, 12));

        // A pull bends it; a broken one or a broken scale is read as none and unscaled.
        const GlassSlab pulled = pill_lens::pillSlab({80, 48}, {1, 1}, {QPointF(0, 20)});
        QVERIFY(pulled.contour != full.contour);
        QCOMPARE(pill_lens::pillSlab({80, 48}, {1, 1}, {QPointF(kNaN, 1)}).contour, full.contour);
        const GlassSlab broken = pill_lens::pillSlab({80, 48}, {kNaN, kInf}, none);
        // Both broken factors count as 1, and no point of the outline may carry the NaN or the
        // infinity along.
        QVERIFY(near(broken.width, 148) && near(broken.height, 116) && contourIsFinite(*broken.contour));
    }

    void pullSaturatesAndSettles()
    {
        PillRig rig;
        QSignalSpy warp(&rig.motion, &PillMotion::warpChanged);
        // The first pair is movement for the spring and the second is stretch. Huge input levels
        // off at 22 and 270 per axis and keeps its sign.
        rig.motion.feed(1e9, -1e300, 1e9, -1e9);
        QVERIFY(near(rig.motion.driver().engine.motion.x(), 22) && near(rig.motion.driver().engine.motion.y(), -22));
        QCOMPARE(rig.motion.driver().stretch, QPointF(270, -270));
        QCOMPARE(rig.starts, 1);
        // Non-finite movement is dropped before the spring and starts nothing.
        const GlassWarpDriver before = rig.motion.driver();
        rig.motion.feed(kNaN, 1);
        rig.motion.feed(1, kInf, 0, 0);
        // One broken argument drops the whole call; otherwise the valid movement of 1, 1 would
        // have changed the driver.
        rig.motion.feed(1, 1, kNaN, 0);
        QVERIFY(rig.motion.driver() == before);
        QCOMPARE(rig.starts, 1);
        // Held by its stretch, the pull stays below 30 pt until the scrub ends; the ticker
        // may rest meanwhile.
        for (int i = 0; i < 120; ++i) {
            // 120 frames, one second in all, give the pull time to follow the stretch.
            rig.clock.t += 1.0 / 120;
            rig.motion.step(1.0 / 120, rig.clock.t);
        }
        QVERIFY(warp.count() > 0);
        const QPointF held = rig.motion.warp().pull;
        // The lower bound matters as much as the upper: the glass has to be visibly held while the
        // scrub lasts.
        QVERIFY(std::hypot(held.x(), held.y()) < 30 && std::hypot(held.x(), held.y()) > 10);
        rig.motion.endScrub();
        // Ending the scrub has to ask for frames again, or a resting ticker would leave the glass
        // bent.
        QCOMPARE(rig.starts, 2);
        const int frames = rig.settle();
        // 600 frames are 5 s. The check above 0 catches the -1 that settle() returns when it gives
        // up.
        QVERIFY2(frames > 0 && frames < 600, qPrintable(QString::number(frames)));
        // Compared with exact zero: on settling, the last tiny remainder is cleared, so the
        // outline is the plain capsule again.
        QCOMPARE(rig.motion.warp().pull, QPointF(0, 0));
        // Settled: a frame changes nothing and asks for no more.
        warp.clear();
        QVERIFY(!rig.motion.step(1.0 / 120, rig.clock.t + 0.01));
        QCOMPARE(warp.count(), 0);
        // A broken frame step moves nothing.
        QVERIFY(!rig.motion.step(kNaN, rig.clock.t + 0.02));
    }

    void pointerKicksTheGlass()
    {
        PillRig rig;
        // Entering the band from above pushes down: +14 vertical.
        rig.motion.hover(95, 60);
        // The kick of 14 enters doubled and is eased towards the limit of 22: 22 * tanh(28 / 22)
        // is about 18.8.
        QVERIFY(near(rig.motion.driver().engine.motion.y(), 22 * std::tanh(28.0 / 22)));
        QCOMPARE(rig.motion.driver().engine.motion.x(), 0.0);
        // Lets the first kick die away, so that the sideways one below isn't mixed with it.
        rig.settle();
        // Snapping onto the seconds column kicks +14 to the right.
        rig.motion.hover(160, 60);
        // 160 is the centre of the third column, index 2.
        QCOMPARE(rig.motion.focusedWheel(), 2);
        QVERIFY(rig.motion.driver().engine.motion.x() > 20);
        // A NaN pointer is dropped: nothing moves, nothing is fed.
        const GlassWarpDriver before = rig.motion.driver();
        rig.motion.hover(kNaN, 60);
        // Dropping a broken position doesn't count as leaving: the hover goes on.
        QVERIFY(rig.motion.hovering() && rig.motion.driver() == before);
        // Leaving calms the engine and the stretch and lets the glass spring back.
        rig.motion.feed(0, 0, 40, 0);
        // Read after the feed, so the comparison below counts only the start that endHover() asks
        // for.
        const int starts = rig.starts;
        rig.motion.endHover();
        QCOMPARE(rig.motion.driver().engine.motion, QPointF(0, 0));
        // The forces drop to zero at once, but the visible glass returns over the following
        // frames, which is why frames are still needed.
        QCOMPARE(rig.motion.driver().stretch, QPointF(0, 0));
        QCOMPARE(rig.starts, starts + 1);
        QVERIFY(rig.settle() > 0);
    }

    void lensTrackFollowsThePill()
    {
        PillRig rig;
        PillLensTrack track;
        track.setSize({190, 38});
        track.setMotion(&rig.motion);
        track.setRestSize({56, 34});
        track.setPillSize({80, 48});
        track.setCenterX(rig.motion.pillX());
        // Sizes and centre alone make no lens; the scale has to be set to something other than its
        // default first.
        QVERIFY(!track.hasLens());
        track.setLensScale(0.8);
        QVERIFY(track.hasLens());
        // The amount hasn't been set yet, so this is the closed capsule around pillX() at 95.
        QCOMPARE(track.lensRect(), QRectF(67, 2, 56, 34));
        QSignalSpy spy(&track, &PillLensTrack::inputsChanged);
        track.setAmount(kNaN);
        track.setCenterX(kInf);
        track.setRestSize({kNaN, 3});
        // Broken values are ignored without a signal, and one bad side is enough to drop a whole
        // size.
        QCOMPARE(spy.count(), 0);
        track.setAmount(1);
        // The exact open rectangle also proves that the earlier NaN and infinity left the centre
        // and sizes untouched.
        QCOMPARE(track.lensRect(), QRectF(55, -5, 80, 48));
    }
};

TARVIK_TEST_MAIN(PillLensTest)
#include "test_pill_lens.moc"
