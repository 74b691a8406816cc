/*
 * Checks the two vignette discs, opaque black at the centre and clear at the edge, from their
 * pixels up to their loading. The image tests read alpha straight from the 16-bit scan lines and
 * compare it with a distance worked out here. The layout and placement tests feed a decoration
 * context built from a pose and a lag into the layout, frame and warp functions and compare plain
 * numbers. The last test runs the loader on its own thread pool and needs the event loop for the
 * result to arrive.
 */
#include "../outline/outline_test_util.h"
#include "notch/chrome/notch_vignette.h"

#include <QSignalSpy>
#include <QThreadPool>

using namespace tarvik;

namespace {

// Measures from the pixel's middle (the 0.5) to the image centre at 256, in units of a 254 pixel
// radius. In row 255, column 2 gives 253.5 / 254, just inside the disc, and column 1 gives 254.5 /
// 254, just outside, so a narrow clear border remains.
double distanceOf(int c, int r)
{
    return std::hypot(c + 0.5 - 256, r + 0.5 - 256) / 254.0;
}

// The cast holds only for a 64-bit RGBA image, and neither index is checked. QImage::pixel would
// cut the alpha to 8 bits and hide small steps.
quint16 alphaAt(const QImage &image, int c, int r)
{
    return reinterpret_cast<const QRgba64 *>(image.constScanLine(r))[c].alpha();
}

GlassDecorationContext contextAt(double pose, double lag)
{
    return makeDecorationContext(pose, lag, GlassMorph::fromPose(pose), BubbleWarp::zero(),
                                 QSizeF(200, 32), false, 2, 1);
}

} // namespace

class TestNotchVignette : public QObject
{
    Q_OBJECT

private slots:
    void imageLayout()
    {
        const QImage &rim = vignetteRimImage();
        QCOMPARE(rim.size(), QSize(512, 512));
        QCOMPARE(rim.format(), QImage::Format_RGBA64_Premultiplied);
        QCOMPARE(rim.bytesPerLine(), 4096);
        // Black everywhere: only alpha varies.
        for (int r = 0; r < 512; r += 7) {
            for (int c = 0; c < 512; c += 5) {
                const QRgba64 px = reinterpret_cast<const QRgba64 *>(rim.constScanLine(r))[c];
                QVERIFY(px.red() == 0 && px.green() == 0 && px.blue() == 0);
            }
        }
        // The centre lies on the corner shared by pixels 255 and 256, so both are about 0.003
        // radii away and must be fully opaque.
        QCOMPARE(alphaAt(rim, 256, 256), quint16(65535));
        QCOMPARE(alphaAt(rim, 255, 255), quint16(65535));
    }

    void alphaFallsOutward_data()
    {
        QTest::addColumn<bool>("pool");
        QTest::newRow("rim") << false;
        QTest::newRow("pool") << true;
    }

    void alphaFallsOutward()
    {
        QFETCH(bool, pool);
        const QImage &image = pool ? vignettePoolImage() : vignetteRimImage();
        // Every pixel of the upper-left quadrant against its neighbours further out.
        for (int r = 0; r < 256; ++r) {
            for (int c = 0; c < 256; ++c) {
                const double d = distanceOf(c, r);
                const quint16 a = alphaAt(image, c, r);
                if (d >= 1.0)
                    QCOMPARE(a, quint16(0));
                // The pool stays solid out to about 93 of its 254 pixels before it starts to fade.
                if (pool && d <= 0.3666666666666667)
                    QCOMPARE(a, quint16(65535));
                // In this quadrant a smaller column or row lies further out. Equal values pass,
                // because the solid middle and the clear border are flat.
                if (c > 0)
                    QVERIFY2(alphaAt(image, c - 1, r) <= a, "rises outward along a row");
                if (r > 0)
                    QVERIFY2(alphaAt(image, c, r - 1) <= a, "rises outward along a column");
            }
        }
        // Symmetric about the centre.
        QCOMPARE(alphaAt(image, 100, 300), alphaAt(image, 411, 211));
        QVERIFY(alphaAt(image, 256, 500) < alphaAt(image, 256, 300));
    }

    void innerRadiusAtTheRimStaysFinite()
    {
        // An inner radius of 1 leaves the fade no width, so scaling a distance by that width would
        // divide by zero.
        const QImage image = makeVignetteImage(glassEaseCurve(), 1.0);
        QVERIFY(!image.isNull());
        QCOMPARE(alphaAt(image, 256, 256), quint16(65535));
        QCOMPARE(alphaAt(image, 0, 0), quint16(0));
    }

    void layout_data()
    {
        QTest::addColumn<double>("pose");
        QTest::addColumn<double>("lag");
        QTest::addColumn<double>("level");
        QTest::addColumn<double>("stain");
        QTest::addColumn<double>("blur");
        // A level of -1 means that the level is not compared. Stain and blur follow whichever of
        // pose and lag is larger: 0.1 with a lag of 0.45 gives the same 4.5 blur as a pose of
        // 0.45. A lag of 1.4 counts as 1, and NaN or a negative lag as 0.
        QTest::newRow("at rest") << 0.0 << 0.0 << 0.5 << 0.0 << 0.001;
        QTest::newRow("stain 0.45") << 0.45 << 0.0 << -1.0 << 1.0 << 4.5;
        QTest::newRow("stain lags at 0.45") << 0.1 << 0.45 << -1.0 << 1.0 << 4.5;
        QTest::newRow("open") << 1.0 << 1.0 << 0.9 << 1.0 << 10.0;
        QTest::newRow("lag past 1") << 1.0 << 1.4 << 0.9 << 1.0 << 10.0;
        QTest::newRow("NaN pose and lag") << qQNaN() << qQNaN() << 0.5 << 0.0 << 0.001;
        QTest::newRow("negative lag") << 0.0 << -0.3 << 0.5 << 0.0 << 0.001;
    }

    void layout()
    {
        QFETCH(double, pose);
        QFETCH(double, lag);
        QFETCH(double, level);
        QFETCH(double, stain);
        QFETCH(double, blur);
        const NotchVignetteLayout v = notchVignetteLayout(contextAt(pose, lag));
        if (level >= 0)
            COMPARE_NEAR(v.level, level, 1e-12);
        COMPARE_NEAR(v.stain, stain, 1e-12);
        COMPARE_NEAR(v.blurRadius, blur, 1e-12);
        COMPARE_NEAR(v.rimStrokeWidth, 30 * stain, 1e-12);
        COMPARE_NEAR(v.poolOpacity, std::max(0.001, stain), 1e-12);
    }

    void placement()
    {
        const QRectF frame(10, 0, 300, 100);
        // The disc's radii are radius x frame; its centre at (cx, cy) of the frame.
        const QRectF r = placedVignetteRect(frame, 0.5, QPointF(0.5, 0));
        COMPARE_NEAR(r.width() * kVignetteDiscFraction, 0.5 * 300, 1e-9);
        COMPARE_NEAR(r.height() * kVignetteDiscFraction, 0.5 * 100, 1e-9);
        QCOMPARE(r.center(), QPointF(160, 0));
        // The pool's frame grows by 12 on the left and right and by 28 above and below: 10 - 12 =
        // -2 and 300 + 24 = 324.
        QCOMPARE(vignettePoolFrame(frame), QRectF(-2, -28, 324, 156));
    }

    // The pool bends with the bubble under the pull, its top held on the stack's top edge.
    void poolFollowsThePull()
    {
        const QRectF frame(0, 0, 400, 120);
        GlassDecorationContext ctx = contextAt(0.6, 0.6);
        QVERIFY(vignettePoolWarp(ctx, frame).isIdentity());
        ctx.warp.pull = QPointF(14, 22);
        const QTransform t = vignettePoolWarp(ctx, frame);
        QVERIFY(t.isAffine() && !t.isIdentity());
        // Three points along the top show that the edge neither drops nor tilts, so the pull may
        // only lean and stretch what lies below it.
        for (double x : {0.0, 200.0, 400.0})
            COMPARE_NEAR(t.map(QPointF(x, 0)).y(), 0.0, 1e-9);
        const QPointF low = t.map(QPointF(200, 90));
        QVERIFY(low.y() > 90);
        QVERIFY(low.x() > 200);
        ctx.warp.pull = QPointF(-14, 22);
        QVERIFY(vignettePoolWarp(ctx, frame).map(QPointF(200, 90)).x() < 200);
    }

    void imagesLoadOnAWorker()
    {
        // The pool is declared before the loader, so it is destroyed after it and waits there for
        // work still running.
        QThreadPool pool;
        VignetteImageLoader loader;
        QSignalSpy ready(&loader, &VignetteImageLoader::readyChanged);
        loader.load(&pool);
        QVERIFY(!loader.ready()); // announced on the GUI thread, never inside load()
        QVERIFY(ready.wait(5000));
        QVERIFY(loader.ready());
        loader.load(&pool);
        pool.waitForDone();
        QCoreApplication::processEvents();
        QCOMPARE(ready.count(), 1);

        // The loader goes while its job may still be running. Waiting for the pool and then
        // processing events gives a late result its chance to be delivered.
        auto late = std::make_unique<VignetteImageLoader>();
        late->load(&pool);
        late.reset();
        pool.waitForDone();
        QCoreApplication::processEvents(); // the result finds no loader: nothing happens
    }
};

TARVIK_TEST_GUILESS_MAIN(TestNotchVignette)
#include "test_notch_vignette.moc"
