// The glass notch's glow on a real GL window: drawn only where our GPU glass runs, it only
// adds light, and it asks for frames only while it moves and shows.
#include "notch/glass-views/notch_glow_field_view.h"
#include "notch/glass-views/notch_surface.h"
#include "notch/outline/glass_decorations.h"

#include "fake_scheduler.h"
#include "test_main.h"

#include <QPainter>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QtTest>

TARVIK_IMPORT_QML_PLUGIN(Tarvik_Notch_GlassPlugin)

using namespace tarvik;
using tarvik::testing::FakeScheduler;

namespace {

// Availability is forced on, so the glow is drawn whatever the machine offers, and shown is bound
// to visible, so hiding the item also tells the glow that it is not shown.
const char *kGlowScene = R"QML(
import QtQuick
import Tarvik.Notch.Glass
Rectangle {
    width: 400; height: 200
    color: "#404040"
    property alias surface: glow.surface
    GlowFieldView { id: glow; objectName: "glow"; x: 20; y: 0; width: 360; height: 140; glassAvailable: true; shown: visible }
}
)QML";

// Engagement is passed apart from the pose, so a closed notch with the pointer over it can be
// described: pose 0 with engaged true. Target pose and stain lag match the pose, which leaves no
// transition running.
NotchSurfaceState glowSurface(double pose, bool engaged, bool glowActive = true)
{
    NotchSurfaceState s;
    s.glassLook = true;
    s.notchSize = QSizeF(200, 32);
    s.renderVisible = true;
    s.pose = pose;
    s.morph = GlassMorph::fromPose(pose);
    s.targetPose = pose;
    s.engaged = engaged;
    s.glowActive = glowActive;
    s.stainLag = pose;
    return s;
}

} // namespace

class TestGlowFieldView : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void onlyAddsLight()
    {
        NotchSurface surface;
        surface.setState(glowSurface(1.0, true));
        QQuickView view;
        view.engine()->addImportPath(QStringLiteral("qrc:/"));
        QQmlComponent component(view.engine());
        component.setData(kGlowScene, QUrl());
        std::unique_ptr<QQuickItem> root(qobject_cast<QQuickItem *>(component.create()));
        QVERIFY2(root, qPrintable(component.errorString()));
        root->setProperty("surface", QVariant::fromValue(&surface));
        root->setParentItem(view.contentItem());
        view.resize(400, 200);
        auto *glow = root->findChild<GlowFieldView *>(QStringLiteral("glow"));
        QVERIFY(glow);
        // Hidden before the first frame, so the picture taken first is the background alone.
        glow->setVisible(false);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        QTest::qWait(50);
        const QImage before = view.grabWindow().convertToFormat(QImage::Format_RGB32);
        glow->setVisible(true);
        QTest::qWait(100);
        const QImage after = view.grabWindow().convertToFormat(QImage::Format_RGB32);
        int lit = 0;
        for (int y = 0; y < after.height(); ++y)
            for (int x = 0; x < after.width(); ++x) {
                const QRgb was = before.pixel(x, y), now = after.pixel(x, y);
                // The channels are checked one by one, since in a coloured light a gain in one
                // could hide a loss in another if just the grey value were compared. One level is
                // allowed for rounding.
                QVERIFY2(qRed(now) >= qRed(was) - 1 && qGreen(now) >= qGreen(was) - 1 && qBlue(now) >= qBlue(was) - 1,
                         qPrintable(QStringLiteral("darker at %1,%2").arg(x).arg(y)));
                if (qGray(now) > qGray(was) + 8)
                    ++lit;
            }
        // Keeps an empty glow, which darkens nothing either, from passing.
        QVERIFY2(lit > 100, qPrintable(QString::number(lit)));
    }

    void framesOnlyWhileMovingAndShown_data()
    {
        QTest::addColumn<double>("pose");
        QTest::addColumn<bool>("engaged");
        QTest::addColumn<bool>("glass");
        QTest::addColumn<bool>("shown");
        QTest::addColumn<bool>("glowActive");
        QTest::addColumn<bool>("drawn");
        QTest::addColumn<bool>("moving");
        QTest::newRow("open") << 1.0 << true << true << true << true << true << true;
        // Drawn and moving are separate answers: hiding the view stops its motion but leaves drawn
        // true. Having no GPU glass or a switched-off glow clears both.
        QTest::newRow("open, hidden") << 1.0 << true << true << false << true << true << false;
        QTest::newRow("open, glow switched off") << 1.0 << true << true << true << false << false << false;
        QTest::newRow("open without GPU glass") << 1.0 << true << false << true << true << false << false;
        QTest::newRow("closed, pointer away") << 0.0 << false << true << true << true << false << false;
        // Engagement alone keeps the light drawn at pose 0, but it stays still there and also at
        // the 0.16 bead, so neither row may ask for frames.
        QTest::newRow("closed, warm under the pointer") << 0.0 << true << true << true << true << true << false;
        QTest::newRow("resting bead") << 0.16 << true << true << true << true << true << false;
    }
    void framesOnlyWhileMovingAndShown()
    {
        QFETCH(double, pose);
        QFETCH(bool, engaged);
        QFETCH(bool, glass);
        QFETCH(bool, shown);
        QFETCH(bool, glowActive);
        QFETCH(bool, drawn);
        QFETCH(bool, moving);
        FakeScheduler scheduler;
        NotchSurface surface;
        surface.setState(glowSurface(pose, engaged, glowActive));
        {
            // The view lives in an inner block, so the last check sees the scheduler after the
            // view has been destroyed.
            GlowFieldView view(&scheduler, nullptr);
            view.setGlassAvailable(glass);
            view.setSurface(&surface);
            view.setShown(shown);
            QCOMPARE(view.drawn(), drawn);
            QCOMPARE(view.moving(), moving);
            // A pending callback is how the view asks for its next frame, so the queue must be
            // empty whenever it is not moving.
            QCOMPARE(scheduler.pendingCount() > 0, moving);
            // Closed with the pointer away: the light stops asking for frames.
            surface.setState(glowSurface(0.0, false));
            QVERIFY(!view.drawn());
            QVERIFY(!view.moving());
            QCOMPARE(scheduler.pendingCount(), std::size_t(0));
        }
        QCOMPARE(scheduler.pendingCount(), std::size_t(0));
    }

    void composedLightCarriesNoAlpha()
    {
        FakeScheduler scheduler;
        NotchSurface surface;
        surface.setState(glowSurface(1.0, true));
        GlowFieldView view(&scheduler, nullptr);
        view.setGlassAvailable(true);
        view.setSurface(&surface);
        // The time is handed in from the fake clock, so the composed picture does not depend on
        // when the test runs.
        const QImage light = view.composedAt(scheduler.now());
        QCOMPARE(light.size(), QSize(215, 65));
        int bright = 0;
        for (int y = 0; y < light.height(); ++y)
            for (int x = 0; x < light.width(); ++x) {
                // Zero alpha is what makes the light purely additive. In premultiplied blending
                // the background keeps (1 - alpha) of itself, so a level of 20 over 64 gives 84;
                // any alpha would take some of the background away.
                QCOMPARE(qAlpha(light.pixel(x, y)), 0);
                bright += qGray(light.pixel(x, y)) > 0;
            }
        QVERIFY(bright > 0);
        // The ellipse fades out before the frame's corners.
        QCOMPARE(qGray(light.pixel(0, 0)), 0);
    }

    // The light rides the pull and keeps to the bubble's bottom edge as it squeezes into a
    // strip: its brightness-weighted centre follows the pull and moves down with the edge.
    void lightFollowsThePullAndTheBottomEdge_data()
    {
        QTest::addColumn<double>("pose");
        QTest::addColumn<double>("strip");
        QTest::addColumn<QPointF>("pull");
        QTest::addColumn<QSizeF>("area");
        QTest::newRow("pulled right") << 1.0 << 0.0 << QPointF(40, 0) << QSizeF(360, 140);
        QTest::newRow("pulled down") << 1.0 << 0.0 << QPointF(0, 20) << QSizeF(360, 140);
        // Nearly closed, so the small light lies wholly inside the strip.
        QTest::newRow("squeezed into a strip") << 0.01 << 1.0 << QPointF() << QSizeF(300, 32);
    }
    void lightFollowsThePullAndTheBottomEdge()
    {
        QFETCH(double, pose);
        QFETCH(double, strip);
        QFETCH(QPointF, pull);
        QFETCH(QSizeF, area);
        FakeScheduler scheduler;
        NotchSurface surface;
        GlowFieldView view(&scheduler, nullptr);
        view.setGlassAvailable(true);
        view.setShown(true);
        // The area is set before the first paint, because the test image has the same size and the
        // light is placed by the view's own size.
        view.setSize(area);
        view.setSurface(&surface);
        // Paints the state onto black, so that the background has no weight, and averages the
        // positions by brightness. A pixel of 10 at x = 100 and one of 30 at x = 200 give 7000 /
        // 40 = 175. An unlit picture has no centre and returns NaN, which the finite check after
        // the calls turns into a failure.
        const auto centre = [&](const NotchSurfaceState &s) {
            surface.setState(s);
            QImage image(area.toSize(), QImage::Format_ARGB32_Premultiplied);
            image.fill(Qt::black);
            QPainter p(&image);
            view.paint(&p);
            p.end();
            double sum = 0, x = 0, y = 0;
            for (int j = 0; j < image.height(); ++j)
                for (int i = 0; i < image.width(); ++i) {
                    const double g = qGray(image.pixel(i, j));
                    sum += g, x += g * i, y += g * j;
                }
            return sum > 0 ? QPointF(x / sum, y / sum) : QPointF(qQNaN(), qQNaN());
        };
        NotchSurfaceState still = glowSurface(pose, true);
        // The bead is cleared and the strip set in both states, so the two pictures differ in the
        // pull alone.
        still.morph.bead = 0;
        still.morph.strip = strip;
        NotchSurfaceState moved = still;
        moved.warp.pull = pull;
        const QPointF before = centre(still), after = centre(moved);
        QVERIFY(std::isfinite(before.x()) && std::isfinite(after.x()));
        // The bounds are well below the pulls of 40 and 20, as the test asks for the direction and
        // a clear shift, not the full distance.
        if (pull.x() > 0)
            QVERIFY2(after.x() > before.x() + 2, qPrintable(QStringLiteral("%1 -> %2").arg(before.x()).arg(after.x())));
        if (pull.y() > 0)
            QVERIFY2(after.y() > before.y() + 1, qPrintable(QStringLiteral("%1 -> %2").arg(before.y()).arg(after.y())));
        if (strip > 0) {
            // Against the same light without the strip's squeeze.
            NotchSurfaceState unsqueezed = still;
            unsqueezed.morph.strip = 0;
            const GlassDecorationContext ctx = makeDecorationContext(pose, pose, still.morph, still.warp, still.notchSize,
                                                                     false, 0.0, pose);
            // The expected shift comes from the same pose, morph and notch size as the painted
            // state. It must exceed a quarter pixel, or there would be too little movement to
            // measure.
            const double offset = glassBoxBottomOffset(ctx, area);
            QVERIFY2(offset > 0.25, qPrintable(QString::number(offset)));
            const QPointF free = centre(unsqueezed);
            // Moved down by the offset (less where the top of the light is cut off).
            const double shift = before.y() - free.y();
            QVERIFY2(shift > 0.15 && shift < offset + 0.1,
                     qPrintable(QStringLiteral("moved %1 for %2").arg(shift).arg(offset)));
        }
    }
};

TARVIK_TEST_MAIN(TestGlowFieldView)
#include "test_glow_field_view.moc"
