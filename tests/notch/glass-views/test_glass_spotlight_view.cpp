// The glass notch's spotlight drawn by its shader on a real GL window: it builds, only adds
// light, and only inside the bubble's inset outline; its flicker veil runs only while the
// light is live and shown.
#include "notch/chrome/inset_glass_bubble_shape.h"
#include "notch/glass-views/notch_glass_spotlight.h"
#include "notch/glass-views/notch_surface.h"
#include "notch/outline/glass_decorations.h"
#include "glass/renderer/glass_backdrop_rules.h"

#include "fake_scheduler.h"
#include "non_finite.h"
#include "test_main.h"

#include <QPainterPath>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QtTest>

TARVIK_IMPORT_QML_PLUGIN(Tarvik_Notch_GlassPlugin)
TARVIK_IMPORT_QML_PLUGIN(Tarvik_MediaPlugin)

using namespace tarvik;
using tarvik::testing::FakeScheduler;
using tarvik::testing::kNaN;

namespace {

// The mask item reads the same surface as the light, so the two change together. hideSource keeps
// the mask itself out of the picture while its texture is still captured. The dark grey leaves
// room to see a pixel become either lighter or darker, and the item's 20 pixel offset puts its
// middle at x = 200.
const char *kSpotlightScene = R"QML(
import QtQuick
import Tarvik.Notch.Glass
Rectangle {
    width: 400; height: 200
    color: "#404040"
    property alias surface: light.surface
    GlassSpotlight {
        id: light; objectName: "light"; x: 20; y: 0; width: 360; height: 140
        maskSource: ShaderEffectSource { sourceItem: outline; hideSource: true; visible: false }
        GlassOutlineMask { id: outline; anchors.fill: parent; surface: light.surface }
    }
}
)QML";

// A settled state: target pose and stain lag equal the pose, so nothing is caught halfway. Engaged
// follows from the pose, which makes openGlass(0.0) a closed notch with the pointer away; tests
// that need another mix overwrite the fields afterwards.
NotchSurfaceState openGlass(double pose)
{
    NotchSurfaceState s;
    s.glassLook = true;
    s.notchSize = QSizeF(200, 32);
    s.renderVisible = true;
    s.pose = pose;
    s.morph = GlassMorph::fromPose(pose);
    s.targetPose = pose;
    s.engaged = pose > 0;
    s.stainLag = pose;
    return s;
}

// Builds the expected outline on the CPU from the surface state, to hold against the rendered
// pixels. The shape takes its fields from the context and not from the state, since snapScale and
// restPose come from there. The path is in the item's coordinates, so callers shift it by the
// item's x before comparing it with a window grab.
QPainterPath spotlightOutline(const NotchSurfaceState &s, const QRectF &rect)
{
    const GlassDecorationContext ctx =
        makeDecorationContext(s.pose, s.stainLag, s.morph.clamped(), s.warp, s.notchSize, s.fineTuning, 0.0,
                              s.targetPose);
    InsetGlassBubbleShape shape;
    shape.pose = ctx.pose;
    shape.notchSize = ctx.notchSize;
    shape.fineTuning = ctx.fineTuning;
    shape.snapScale = ctx.snapScale;
    shape.restPose = ctx.restPose;
    shape.warp = ctx.warp;
    shape.morph = ctx.morph;
    return shape.path(rect);
}

// A plain item without a background, because the tick test that loads it reads properties and
// grabs no picture.
const char *kDecorationsScene = R"QML(
import QtQuick
import Tarvik.Notch.Glass
Item {
    width: 400; height: 200
    property alias surface: decorations.surface
    property alias videoMoving: decorations.videoMoving
    GlassDecorations { id: decorations; width: 360; height: 140 }
}
)QML";

// The decorations over grey, as the stain darkens them.
const char *kStainScene = R"QML(
import QtQuick
import Tarvik.Notch.Glass
Rectangle {
    width: 400; height: 200
    color: "#808080"
    property alias surface: decorations.surface
    GlassDecorations { id: decorations; objectName: "decorations"; x: 20; width: 360; height: 140 }
}
)QML";

// The whole surface over grey, for what the introduction's veil casts below it.
const char *kSurfaceScene = R"QML(
import QtQuick
import Tarvik.Notch.Glass
Rectangle {
    width: 400; height: 200
    color: "#808080"
    property alias surface: notch.surface
    ShadowedNotchShapeView { id: notch; width: 400; height: 140 }
}
)QML";

// `scene` made in `view` over `surface`; none, with the reason in `error`, when it does not build.
std::unique_ptr<QQuickItem> sceneIn(QQuickView &view, const char *scene, NotchSurface &surface, QString *error)
{
    // The inline scenes import their module by name, and the engine looks for it under this
    // resource path. It has to be added before the component is given its source.
    view.engine()->addImportPath(QStringLiteral("qrc:/"));
    QQmlComponent component(view.engine());
    component.setData(scene, QUrl());
    std::unique_ptr<QQuickItem> root(qobject_cast<QQuickItem *>(component.create()));
    if (!root) {
        *error = component.errorString();
        return nullptr;
    }
    // The surface is set after creation, so the scene must build without one. The scene gets a
    // bare pointer, which means the surface has to outlive it.
    root->setProperty("surface", QVariant::fromValue(&surface));
    // A parent item makes the scene part of the window but does not own it. The returned pointer
    // stays the owner, so it must be destroyed before the view.
    root->setParentItem(view.contentItem());
    return root;
}

} // namespace

// The window tests declare surface, view and scene in that order. Locals are destroyed in reverse,
// so the scene goes first, while the view and the surface it points to still exist; keep that
// order in new tests.
class TestGlassSpotlightView : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        // Fixes the answer for the whole run before the first scene is built, so the results do
        // not hang on what the machine would report.
        glass_capabilities::decidePrivateGlassAvailable(true);
    }

    void init()
    {
        // A shader that fails to build may simply draw nothing, and checks such as "no light
        // outside" would then pass. The pattern turns those warnings into failures. It holds for
        // one test function at a time, which is why it is set here and not in initTestCase.
        QTest::failOnWarning(QRegularExpression(QStringLiteral("Failed to build graphics pipeline|No GLSL shader code")));
    }

    void addsLightOnlyInsideTheOutline()
    {
        NotchSurface surface;
        surface.setState(openGlass(1.0));
        QQuickView view;
        QString error;
        const std::unique_ptr<QQuickItem> root = sceneIn(view, kSpotlightScene, surface, &error);
        QVERIFY2(root, qPrintable(error));
        view.resize(400, 200);
        QQuickItem *light = root->findChild<QQuickItem *>(QStringLiteral("light"));
        QVERIFY(light);
        // Hidden before the window is first shown, so the first grab holds the bare background
        // that the second is measured against.
        light->setVisible(false);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        QTest::qWait(50);
        const QImage before = view.grabWindow().convertToFormat(QImage::Format_RGB32);
        light->setVisible(true);
        QTest::qWait(50);
        const QImage after = view.grabWindow().convertToFormat(QImage::Format_RGB32);
        QCOMPARE(after.size(), before.size());

        // The outline is made for an item at the origin and then moved 20 to the right, where the
        // scene places the light.
        const QPainterPath outline = spotlightOutline(surface.state(), QRectF(0, 0, 360, 140)).translated(20, 0);
        QVERIFY(!outline.isEmpty());
        int lit = 0;
        for (int y = 0; y < after.height(); ++y) {
            for (int x = 0; x < after.width(); ++x) {
                const int was = qGreen(before.pixel(x, y)), now = qGreen(after.pixel(x, y));
                // One level of slack absorbs rounding in the blending; a larger drop would mean
                // that the light covers the background.
                QVERIFY2(now >= was - 1, qPrintable(QStringLiteral("darker at %1,%2").arg(x).arg(y)));
                // A 5 by 5 square reaching two pixels past this one on each side: for x = 100 it
                // spans 98 to 103. Pixels whose square touches the outline are left out of the
                // darkness check, so a softened edge does not count as light outside.
                const QRectF near(x - 2, y - 2, 5, 5);
                if (!outline.intersects(near))
                    QVERIFY2(std::abs(now - was) <= 1, qPrintable(QStringLiteral("light outside at %1,%2").arg(x).arg(y)));
                else if (now > was + 8)
                    ++lit;
            }
        }
        // Without a least number of lit pixels, a light that draws nothing would pass the checks
        // above.
        QVERIFY2(lit > 1000, qPrintable(QString::number(lit)));
        // Brightest at the bottom middle, where the light rises from.
        QVERIFY(qGreen(after.pixel(200, 130)) > qGreen(after.pixel(200, 20)));
    }

    // Pulled sideways, the light leans with the glass: where it is added moves that way.
    void lightBendsWithThePull()
    {
        NotchSurface surface;
        surface.setState(openGlass(1.0));
        QQuickView view;
        QString error;
        const std::unique_ptr<QQuickItem> root = sceneIn(view, kSpotlightScene, surface, &error);
        QVERIFY2(root, qPrintable(error));
        view.resize(400, 200);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        // Where the light is brightest on a row near the bottom, where it rises from; its
        // middle where it is as bright over a span.
        const auto middle = [&] {
            // A brighter pixel restarts the span and an equal one extends it, so the result is
            // halfway between the first and last brightest columns. A peak shared by columns 198
            // and 203 gives 200.5. Taking just the first one would pull the result to the left.
            const QImage shot = view.grabWindow().convertToFormat(QImage::Format_RGB32);
            int best = -1, from = -1, to = -1;
            for (int x = 0; x < shot.width(); ++x) {
                const int g = qGreen(shot.pixel(x, 120));
                if (g > best) {
                    best = g;
                    from = to = x;
                } else if (g == best) {
                    to = x;
                }
            }
            return (from + to) / 2.0;
        };
        QTest::qWait(50);
        const double still = middle();
        // The item spans 20 to 380, so an unpulled light must peak near 200. This also rejects a
        // blank row, provided the item really is centred there.
        QVERIFY(std::abs(still - 200) < 3);
        // Pulling both ways shows that the shift follows the sign of the pull. Both are measured
        // against the same still picture, and the state is made afresh so the pulls do not add up.
        for (const double pull : {24.0, -24.0}) {
            NotchSurfaceState s = openGlass(1.0);
            s.warp.pull = QPointF(pull, 10);
            surface.setState(s);
            QTest::qWait(50);
            const double pulled = middle();
            QVERIFY2(pull > 0 ? pulled > still + 2 : pulled < still - 2,
                     qPrintable(QStringLiteral("%1 pulled by %2").arg(pulled).arg(pull)));
        }
    }

    // The risen stain shades the glass along the inside of its outline, softened, and never
    // what lies beside the bubble.
    void stainDarkensOnlyInsideTheOutline()
    {
        NotchSurface surface;
        surface.setState(openGlass(1.0));
        QQuickView view;
        QString error;
        const std::unique_ptr<QQuickItem> root = sceneIn(view, kStainScene, surface, &error);
        QVERIFY2(root, qPrintable(error));
        // Only the stain and the fake notch: the lights add, and are checked above.
        for (const char *light : {"glassGlow", "glassSpotlight"}) {
            // Left in, the added light could lift pixels above the grey and fail the "lighter"
            // check, or hide the shade that the test waits for.
            auto *item = root->findChild<QQuickItem *>(QLatin1String(light));
            QVERIFY(item);
            item->setOpacity(0);
        }
        view.resize(400, 200);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        const QPainterPath outline = spotlightOutline(surface.state(), QRectF(0, 0, 360, 140)).translated(20, 0);
        QVERIFY(!outline.isEmpty());
        // Columns 30 and 370 lie 10 pixels inside the item's left and right edges, at half its
        // height. Both must fall below 120, from a ground of 128, before the picture counts as
        // ready.
        const auto darkenedNearTheRim = [&] {
            const QImage shot = view.grabWindow().convertToFormat(QImage::Format_RGB32);
            return qGreen(shot.pixel(30, 70)) < 0x80 - 8 && qGreen(shot.pixel(370, 70)) < 0x80 - 8;
        };
        // The discs come from a worker.
        QTRY_VERIFY_WITH_TIMEOUT(darkenedNearTheRim(), 10000);
        // A new grab, taken once the shade is known to be there. No picture from before is needed,
        // because the ground is an even 0x80 and each pixel can be compared with that value.
        const QImage after = view.grabWindow().convertToFormat(QImage::Format_RGB32);
        for (int y = 0; y < after.height(); ++y)
            for (int x = 0; x < after.width(); ++x) {
                const int now = qGreen(after.pixel(x, y));
                QVERIFY2(now <= 0x80 + 1, qPrintable(QStringLiteral("lighter at %1,%2").arg(x).arg(y)));
                if (!outline.intersects(QRectF(x - 2, y - 2, 5, 5)))
                    QVERIFY2(std::abs(now - 0x80) <= 1, qPrintable(QStringLiteral("shade outside at %1,%2: %3").arg(x).arg(y).arg(now)));
            }
    }

    // A change of the surface that leaves the decorations' pose, pull and size as they
    // were draws no frame: the stain and the outline keep their pictures.
    void unchangedDecorationsDrawNoFrame_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<bool>("framed");
        // The first two rows change state that the decorations do not draw from, and the last two
        // change what they do draw. The framed rows also prove that the counter works; without
        // them a count stuck at zero would look like success.
        QTest::newRow("pointer leaves") << "hover" << false;
        QTest::newRow("disengaged") << "engaged" << false;
        QTest::newRow("pose") << "pose" << true;
        QTest::newRow("pull") << "pull" << true;
    }

    void unchangedDecorationsDrawNoFrame()
    {
        QFETCH(QString, change);
        QFETCH(bool, framed);
        NotchSurfaceState s = openGlass(1.0);
        // The hover row switches this off later, so it has to start on; otherwise setState would
        // bring no change to test.
        s.isHovering = true;
        // No light moves: only the still layers could ask for a frame.
        s.glowActive = false;
        NotchSurface surface;
        surface.setState(s);
        QQuickView view;
        QString error;
        const std::unique_ptr<QQuickItem> root = sceneIn(view, kStainScene, surface, &error);
        QVERIFY2(root, qPrintable(error));
        view.resize(400, 200);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        // The discs come from a worker; the stain shows once they are made.
        QTRY_VERIFY_WITH_TIMEOUT(qGreen(view.grabWindow().pixel(30, 70)) < 0x80 - 8, 10000);
        // Lets frames still due from the loading discs finish before counting begins.
        QTest::qWait(100);
        int frames = 0;
        // This signal comes once per frame, before the scene graph takes over the items' state.
        // With a threaded render loop it is sent from the render thread; naming this object as
        // context moves the count to the GUI thread, where the wait below delivers it.
        connect(&view, &QQuickWindow::beforeSynchronizing, this, [&] { ++frames; });
        if (change == QLatin1String("hover"))
            s.isHovering = false;
        else if (change == QLatin1String("engaged"))
            s.engaged = false;
        else if (change == QLatin1String("pose"))
            s.pose = 0.9;
        else
            s.warp.pull = QPointF(6, 3);
        // The copy differs from the state already set in a single field, so a frame counted from
        // here on answers that one change.
        surface.setState(s);
        QTest::qWait(150);
        QCOMPARE(frames > 0, framed);
    }

    void veilFlickersOnlyWhileLiveAndShown_data()
    {
        QTest::addColumn<double>("pose");
        QTest::addColumn<bool>("shown");
        QTest::addColumn<bool>("flickering");
        QTest::newRow("open and shown") << 1.0 << true << true;
        QTest::newRow("open, not shown") << 1.0 << false << false;
        // The limit is strict: 0.16 itself is still the resting bead, and 0.1601 is past it. NaN
        // belongs to the still side.
        QTest::newRow("resting bead") << 0.16 << true << false;
        QTest::newRow("just past the bead") << 0.1601 << true << true;
        QTest::newRow("NaN pose") << kNaN << true << false;
    }
    void veilFlickersOnlyWhileLiveAndShown()
    {
        QFETCH(double, pose);
        QFETCH(bool, shown);
        QFETCH(bool, flickering);
        FakeScheduler scheduler;
        NotchSurface surface;
        NotchSurfaceState s = openGlass(1.0);
        // Just the pose is replaced. Morph, target pose and stain lag stay those of an open notch,
        // so the expected result must come from the pose alone.
        s.pose = pose;
        surface.setState(s);
        {
            // The inner block destroys the state while the scheduler lives on, so the check after
            // it can show that nothing scheduled is left behind.
            GlassSpotlightState state(&scheduler, nullptr);
            state.setSurface(&surface);
            state.setShown(shown);
            QCOMPARE(state.flickering(), flickering);
            QCOMPARE(scheduler.pendingCount() > 0, flickering);
            for (int i = 0; i < 90; ++i) {
                // A step is about 0.403 s, so 90 of them cover some 36 s of fake time and many
                // renewals of the veil without any real waiting. The clock moves first, and then
                // the tick reads it.
                scheduler.advance(1.0 / 30.0 + 0.37);
                state.tick();
                QVERIFY(state.veil() >= 0.0 && state.veil() < 0.32);
                if (!flickering)
                    QCOMPARE(state.veil(), 0.0);
            }
            // Holds for the NaN row as well: a broken pose must not reach the strength or shrink
            // the canvas below its smallest width.
            QVERIFY(std::isfinite(state.strength()) && state.canvas().width() >= 384);
            // Hidden again: the veil lifts and its renewal is gone.
            state.setShown(false);
            QVERIFY(!state.flickering());
            QCOMPARE(state.veil(), 0.0);
            QCOMPARE(scheduler.pendingCount(), std::size_t(0));
        }
        QCOMPARE(scheduler.pendingCount(), std::size_t(0));
    }

    // The panel's one tick runs only while its glass moves: open and engaged, drawn.
    void oneTickOnlyWhileTheGlassMoves_data()
    {
        QTest::addColumn<double>("pose");
        QTest::addColumn<bool>("engaged");
        QTest::addColumn<bool>("glowActive");
        QTest::addColumn<bool>("videoMoving");
        QTest::addColumn<bool>("ticking");
        QTest::newRow("open") << 1.0 << true << true << false << true;
        QTest::newRow("closed, pointer away") << 0.0 << false << true << false << false;
        // Pose and engagement are as in the first row, so the inactive glow alone has to stop the
        // tick.
        QTest::newRow("open, panel gone 0.75 s") << 1.0 << true << false << false << false;
        // The wallpaper video alone, at the bead where nothing else moves.
        QTest::newRow("the video playing at the bead") << 0.1 << true << true << true << true;
    }
    void oneTickOnlyWhileTheGlassMoves()
    {
        QFETCH(double, pose);
        QFETCH(bool, engaged);
        QFETCH(bool, glowActive);
        QFETCH(bool, videoMoving);
        QFETCH(bool, ticking);
        NotchSurface surface;
        NotchSurfaceState s = openGlass(pose);
        s.engaged = engaged;
        s.glowActive = glowActive;
        surface.setState(s);
        QQmlEngine engine;
        engine.addImportPath(QStringLiteral("qrc:/"));
        // The scene is created without a window, which is enough because the tick's running
        // property is read and not its effect on a picture.
        QQmlComponent component(&engine);
        component.setData(kDecorationsScene, QUrl());
        std::unique_ptr<QObject> root(component.create());
        QVERIFY2(root, qPrintable(component.errorString()));
        root->setProperty("surface", QVariant::fromValue(&surface));
        root->setProperty("videoMoving", videoMoving);
        auto *tick = root->findChild<QObject *>(QStringLiteral("glassTick"));
        QVERIFY(tick);
        // Read at once, with no event loop in between, so starting has to take effect as soon as
        // the properties are set. Stopping is polled further down, since it may come later.
        QCOMPARE(tick->property("running").toBool(), ticking);
        // Closing with the pointer away stops it (and pauses the video).
        root->setProperty("videoMoving", false);
        surface.setState(openGlass(0.0));
        QTRY_VERIFY_WITH_TIMEOUT(!tick->property("running").toBool(), 2500);
    }

    void closedLightFollowsTheUsersSettings()
    {
        FakeScheduler scheduler;
        NotchSurface surface;
        surface.setState(openGlass(0.0));
        GlassSpotlightState state(&scheduler, nullptr);
        state.setSurface(&surface);
        // At rest the light keeps 4/15 of the set strength, about 27 percent. The cast matches the
        // float that strength() returns, because QCOMPARE needs both sides to have the same type.
        QCOMPARE(state.strength(), float(GlassSpotlightSettings{}.strength * 4.0 / 15.0));
        QCOMPARE(state.canvas(), QSizeF(384, 192));
        // The user's settings come with the surface; a broken one reads as its default.
        NotchSurfaceState s = openGlass(0.0);
        s.spotlight.spotSize = 0.004;
        // The broken strength travels with a valid spot size. The canvas still grows to three
        // times 384 x 192 while the strength falls back, so one bad field must not discard the
        // others.
        s.spotlight.strength = tarvik::testing::kNaN;
        surface.setState(s);
        QCOMPARE(state.canvas(), QSizeF(1152, 576));
        QCOMPARE(state.strength(), float(GlassSpotlightSettings{}.strength * 4.0 / 15.0));
    }

    // The decorations are made the first time the bubble opens and stay after it closes.
    void decorationsComeWithTheFirstOpening()
    {
        NotchSurface surface;
        surface.setState(openGlass(0.0));
        QQuickView view;
        QString error;
        const std::unique_ptr<QQuickItem> root = sceneIn(view, kSurfaceScene, surface, &error);
        QVERIFY2(root, qPrintable(error));
        // The view is never shown in this test. Creation depends on the surface state alone, and
        // the lookups right after setState need it to happen within that call.
        QVERIFY(!root->findChild<QQuickItem *>(QStringLiteral("glassDecorations")));
        surface.setState(openGlass(1.0));
        auto *decorations = root->findChild<QQuickItem *>(QStringLiteral("glassDecorations"));
        QVERIFY(decorations);
        QVERIFY(decorations->isVisible());
        QVERIFY(root->findChild<QQuickItem *>(QStringLiteral("glassGlow")));
        surface.setState(openGlass(0.0));
        // Compares the pointer, so closing and making a new item in its place would fail even
        // though the name is the same.
        QCOMPARE(root->findChild<QQuickItem *>(QStringLiteral("glassDecorations")), decorations);
        QVERIFY(!decorations->isVisible());
    }

    // The classic outline, and the introduction's veil that is still that outline (here the
    // item's whole size), cast their shadow below them when the notch is shadowed, and none
    // otherwise.
    void outlineCastsItsShadow_data()
    {
        QTest::addColumn<bool>("veil");
        QTest::addColumn<bool>("shadowed");
        QTest::newRow("veil, shadowed") << true << true;
        QTest::newRow("veil, not shadowed") << true << false;
        QTest::newRow("classic, shadowed") << false << true;
        QTest::newRow("classic, not shadowed") << false << false;
    }
    void outlineCastsItsShadow()
    {
        QFETCH(bool, veil);
        QFETCH(bool, shadowed);
        NotchSurface surface;
        NotchSurfaceState s = openGlass(0.0);
        // With veil set, all three flags turn the glass look into the solid veil in its morph;
        // with it clear, the glass look is off and the classic outline is drawn. The shadow flag
        // varies independently of them.
        s.glassLook = veil;
        s.solidVeil = veil;
        s.veilMorphing = veil;
        s.isShadowed = shadowed;
        surface.setState(s);
        QQuickView view;
        QString error;
        const std::unique_ptr<QQuickItem> root = sceneIn(view, kSurfaceScene, surface, &error);
        QVERIFY2(root, qPrintable(error));
        view.resize(400, 200);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        QTest::qWait(50);
        const QImage shot = view.grabWindow().convertToFormat(QImage::Format_RGB32);
        QCOMPARE(qGreen(shot.pixel(200, 10)), 0); // the outline itself
        // Starts at row 10, just checked to be black, and walks down while the next row stays
        // below 16. It ends on the outline's last dark row, wherever the notch ends, and the
        // height check stops it at the window's edge.
        int bottom = 10;
        while (bottom + 1 < shot.height() && qGreen(shot.pixel(200, bottom + 1)) < 0x10)
            ++bottom;
        // Eight rows past the edge: an outline ending at row 31 is sampled at row 39. That must be
        // under 118 with a shadow and exactly the background's 128 without one.
        const int below = qGreen(shot.pixel(200, bottom + 8));
        if (shadowed)
            QVERIFY2(below < 0x80 - 10, qPrintable(QString::number(below)));
        else
            QCOMPARE(below, 0x80);
    }
};

TARVIK_TEST_MAIN(TestGlassSpotlightView)
#include "test_glass_spotlight_view.moc"
