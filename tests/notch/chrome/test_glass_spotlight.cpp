/*
 * Checks the numbers behind the glass spotlight and the flicker veil laid over it, without drawing
 * anything. Settings and a pose go in, and the tests look at the canvas, strengths, area and warp
 * that come out, with much weight on values that are not finite or out of range. The veil runs on
 * a fake clock: it has to be both active and shown before it holds a track or a pending timer, so
 * its test turns the two flags on and off in turn and moves time between them.
 */
#include "../outline/outline_test_util.h"
#include "fake_scheduler.h"
#include "notch/chrome/glass_spotlight.h"

#include "non_finite.h"

#include <QSignalSpy>
#include <QTimeZone>

#include <limits>

using namespace tarvik;
using tarvik::testing::FakeScheduler;

namespace {

using tarvik::testing::kNaN;
using tarvik::testing::kInf;

// The other settings stay at their defaults, so a row's outcome hangs on the spot size alone.
GlassSpotlightSettings withSpot(double spotSize)
{
    GlassSpotlightSettings s;
    s.spotSize = spotSize;
    return s;
}

} // namespace

class TestGlassSpotlight : public QObject
{
    Q_OBJECT

private slots:
    // The scale is 0.02 / spotSize held between 1 and 3, and the canvas is 384 x 192 times that.
    // For 0.01 it is 2, giving 768 x 384; for 0.004 it would be 5 and stops at 3, giving 1152 x
    // 576. The spot size passed on has a floor of its own, 0.001.
    void canvasGrowsForSmallSpots_data()
    {
        QTest::addColumn<double>("spotSize");
        QTest::addColumn<double>("scale");
        QTest::addColumn<QSize>("canvas");
        QTest::addColumn<float>("spotArgument");
        QTest::newRow("0.02") << 0.02 << 1.0 << QSize(384, 192) << 0.02f;
        QTest::newRow("0.01") << 0.01 << 2.0 << QSize(768, 384) << 0.01f;
        QTest::newRow("0.004") << 0.004 << 3.0 << QSize(1152, 576) << 0.004f;
        QTest::newRow("0.05") << 0.05 << 1.0 << QSize(384, 192) << 0.05f;
        QTest::newRow("0.0005") << 0.0005 << 3.0 << QSize(1152, 576) << 0.001f;
        // 0.02 / 0.015 is 1.333..., and 384 and 192 times that make 512 and 256; cutting off the
        // fraction could lose a pixel when the product lands just below.
        QTest::newRow("0.015: rounded") << 0.015 << 0.02 / 0.015 << QSize(512, 256) << 0.015f;
        QTest::newRow("0") << 0.0 << 3.0 << QSize(1152, 576) << 0.001f;
        QTest::newRow("negative") << -4.0 << 3.0 << QSize(1152, 576) << 0.001f;
        QTest::newRow("NaN reads as the default") << kNaN << 1.0 << QSize(384, 192) << 0.02f;
        QTest::newRow("infinite reads as the default") << kInf << 1.0 << QSize(384, 192) << 0.02f;
        // 1e300 does not fit a float, so the cap has to come before the conversion.
        QTest::newRow("huge") << 1e300 << 1.0 << QSize(384, 192) << float(kMaxSpotlightSetting);
    }

    void canvasGrowsForSmallSpots()
    {
        QFETCH(double, spotSize);
        const SpotlightArguments a = spotlightArguments(withSpot(spotSize), 1.0);
        QTEST(a.canvasScale, "scale");
        QTEST(a.canvas, "canvas");
        QTEST(a.spotSize, "spotArgument");
    }

    void lightFollowsPose_data()
    {
        QTest::addColumn<double>("pose");
        QTest::addColumn<double>("strength");
        QTest::addColumn<double>("glow");
        QTest::addColumn<double>("haze");
        // The expected values are taken from the defaults, so the open rows still hold when a
        // default changes.
        const GlassSpotlightSettings d;
        QTest::newRow("closed") << 0.0 << 4.0 / 15 * d.strength << 1.0 << 0.001;
        QTest::newRow("open") << 1.0 << d.strength << d.glow << d.haze;
        QTest::newRow("past open") << 1.7 << d.strength << d.glow << d.haze;
        QTest::newRow("NaN pose reads closed") << kNaN << 4.0 / 15 * d.strength << 1.0 << 0.001;
    }

    void lightFollowsPose()
    {
        QFETCH(double, pose);
        const SpotlightArguments a = spotlightArguments(GlassSpotlightSettings{}, pose);
        QFETCH(double, strength);
        QFETCH(double, glow);
        QFETCH(double, haze);
        COMPARE_NEAR(a.strength, strength, 1e-6);
        COMPARE_NEAR(a.glow, glow, 1e-6);
        // Haze is a double and is held to 1e-12: passing through a float would already move 0.001
        // by about 5e-11.
        COMPARE_NEAR(a.haze, haze, 1e-12);
    }

    void badSettingsStayFinite_data()
    {
        QTest::addColumn<double>("value");
        QTest::newRow("NaN") << kNaN;
        QTest::newRow("-inf") << -kInf;
        QTest::newRow("negative") << -3.0;
        QTest::newRow("zero") << 0.0;
        QTest::newRow("huge") << 1e300;
    }

    void badSettingsStayFinite()
    {
        QFETCH(double, value);
        // The one bad value goes into all five settings at once, so no good neighbour can hide its
        // effect.
        const GlassSpotlightSettings s{value, value, value, value, value};
        for (double pose : {0.0, 0.5, 1.0}) {
            const SpotlightArguments a = spotlightArguments(s, pose);
            for (float v : {a.strength, a.glow, a.spotSize, a.fade})
                QVERIFY(std::isfinite(v));
            QVERIFY(std::isfinite(a.haze) && a.haze >= 0.001);
            QVERIFY(a.fade >= 0.01f);
            // The limits are scale 1 and scale 3 of the 384 wide canvas, and the height stays half
            // the width.
            QVERIFY(a.canvas.width() >= 384 && a.canvas.width() <= 1152);
            QCOMPARE(a.canvas.height() * 2, a.canvas.width());
        }
        // With zeros the fade lands exactly on its floor, not merely above it.
        QCOMPARE(spotlightArguments(GlassSpotlightSettings{0, 0, 0, 0.02, 0}, 1).fade, 0.01f);
    }

    void area()
    {
        // The area reaches 10 past the left and right edges and 0.5 below the bottom, while the
        // top stays: 300 x 100 becomes 320 x 100.5 starting at x = -10.
        QCOMPARE(spotlightArea(QRectF(0, 0, 300, 100)), QRectF(-10, 0, 320, 100.5));
    }

    // The light bends with the glass under the pull, and stays put without one.
    void bendsWithThePull()
    {
        const QRectF area = spotlightArea(QRectF(0, 0, 400, 120));
        GlassDecorationContext ctx = makeDecorationContext(1, 1, GlassMorph::fromPose(1), BubbleWarp::zero(),
                                                           QSizeF(200, 32), false, 0, 1);
        QVERIFY(spotlightWarp(ctx, area).isIdentity());
        ctx.warp.pull = QPointF(14, 22);
        const QTransform t = spotlightWarp(ctx, area);
        QVERIFY(t.isAffine() && !t.isIdentity());
        // The point lies on the middle axis of the 400 wide shape, near its bottom, so a sideways
        // move shows which way the pull went.
        const QPointF bottom = t.map(QPointF(200, 110));
        QVERIFY(bottom.x() > 200);
        QVERIFY(bottom.y() > 110);
        ctx.warp.pull = QPointF(-14, 22);
        QVERIFY(spotlightWarp(ctx, area).map(QPointF(200, 110)).x() < 200);
    }

    void flickerStaysBelowTheCap()
    {
        // Both start at the far end of the range, so the samples replace them. The times run from
        // -500 to just under 9500 s in steps of 0.05, which takes in negative times as well.
        double lo = 1, hi = 0;
        for (int i = 0; i < 200000; ++i) {
            const double v = flickerOpacity(i * 0.05 - 500.0);
            lo = std::min(lo, v);
            hi = std::max(hi, v);
        }
        QVERIFY(lo >= 0);
        QVERIFY(hi < 0.32);
        QVERIFY(hi > 0.12); // the bursts do happen
    }

    void veilRunsOnlyWhileActiveAndShown()
    {
        FakeScheduler scheduler;
        // With the wall clock starting at the reference date, the scheduler's seconds are the very
        // times the flicker is worked out from.
        scheduler.setWallOrigin(QDateTime(QDate(2001, 1, 1), QTime(0, 0), QTimeZone::utc()));
        FlickerVeil veil(&scheduler);
        QSignalSpy tracks(&veil, &FlickerVeil::trackChanged);

        veil.setActive(true);
        QVERIFY(veil.track().isEmpty());
        QCOMPARE(scheduler.pendingCount(), size_t(0));

        scheduler.advance(12.25);
        veil.setShown(true);
        QCOMPARE(veil.track().size(), kFlickerTrackValues);
        // Seconds since the reference date: 12.25 here.
        QCOMPARE(veil.track().first(), flickerOpacity(std::fmod(12.25, 10000.0)));
        // Value 30 is the flicker one second after the start, so the track holds 30 values a
        // second.
        QCOMPARE(veil.track()[30], flickerOpacity(13.25));
        QCOMPARE(veil.trackStart(), 12.25);
        QVERIFY(veil.renewing());

        // Renewed before the 40 s run out, from the current time.
        scheduler.advance(30);
        // One signal came from showing the veil and one from the renewal 30 s later, at 12.25 + 30
        // = 42.25.
        QCOMPARE(tracks.count(), 2);
        QCOMPARE(veil.trackStart(), 42.25);
        QCOMPARE(veil.track().first(), flickerOpacity(42.25));

        veil.setShown(true); // the same value: nothing new
        QCOMPARE(tracks.count(), 2);

        veil.setShown(false);
        QVERIFY(veil.track().isEmpty());
        QVERIFY(!veil.renewing());
        QCOMPARE(scheduler.pendingCount(), size_t(0));

        // Now the other flag drops while the veil is shown: either one alone clears the track and
        // the timer.
        veil.setShown(true);
        veil.setActive(false);
        QVERIFY(veil.track().isEmpty());
        QCOMPARE(scheduler.pendingCount(), size_t(0));
    }
};

TARVIK_TEST_GUILESS_MAIN(TestGlassSpotlight)
#include "test_glass_spotlight.moc"
