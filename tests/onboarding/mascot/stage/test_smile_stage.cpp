#include "fake_scheduler.h"
#include "onboarding/mascot/smile_director.h"
#include "onboarding/mascot/smile_meshes.h"
#include "onboarding/mascot/stage/smile_mesh_geometry.h"
#include "onboarding/mascot/stage/smile_rig.h"
#include "onboarding/mascot/stage/smile_stage_item.h"
#include "platform/pointer_location.h"
#include "platform/touchpad_contacts.h"

#include <QMouseEvent>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQmlParserStatus>
#include <QQuick3DGeometry>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTest>

#include <limits>
#include "non_finite.h"

using namespace tarvik;

namespace {

using tarvik::testing::kNaN;

class FixedPointer final : public PointerLocation {
public:
    QPointF at{0, 0};
    QPointF location() const override { return at; }
};

class ScriptedTouchpad final : public TouchpadContacts {
public:
    int starts = 0, stops = 0;
    void send(const TouchpadFrame& f) { deliver(f); }

protected:
    void startDevices() override { ++starts; }
    void stopDevices() override { ++stops; }
};

// A stage in a window (never shown: tests step it by hand on virtual time).
struct StageFixture {
    testing::FakeScheduler clock;
    FixedPointer pointer;
    ScriptedTouchpad touchpad;
    QQuickWindow window;
    SmileStageItem* stage = nullptr;

    explicit StageFixture(double height = 56)
    {
        window.resize(800, 600);
        stage = new SmileStageItem;
        stage->setServices({&clock, &pointer, &touchpad});
        stage->setSmileHeight(height);
        stage->setSize(QSizeF(10 * 56, 10 * 56));
        stage->setParentItem(window.contentItem());
        window.show();
        static_cast<QQmlParserStatus*>(stage)->classBegin();
        static_cast<QQmlParserStatus*>(stage)->componentComplete();
    }
    void rig() { stage->install({}, {}); }
    std::optional<SmilePose> frame(double dt = 1.0 / 120)
    {
        clock.advance(dt);
        return stage->tick();
    }
    bool press(Qt::MouseButton button, QEvent::Type type, QPointF stagePoint)
    {
        const QPointF scene = stage->mapToScene(stagePoint);
        QMouseEvent e(type, scene, scene, window.mapToGlobal(scene), button, type == QEvent::MouseButtonRelease ? Qt::NoButton : button,
                      Qt::NoModifier);
        return stage->eventFilter(&window, &e);
    }
};

// The nose's point on the stage: face (160, 120) from the centre (174, 178), C = 410 / 64.4.
QPointF nosePoint(const SmileStageItem& s)
{
    const double C = 410.0 / (1.15 * 56);
    return QPointF(s.width() / 2 + (160 - 174) / C, s.height() / 2 + (120 - 178) / C);
}

} // namespace

class TestSmileStage : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void noStageWithoutARigOrAValidHeight()
    {
        StageFixture f;
        QVERIFY(!f.frame());  // not rigged yet
        f.rig();
        QVERIFY(f.frame());
        for (double h : {0.0, -3.0, kNaN}) {
            f.stage->setSmileHeight(h);
            QVERIFY(!f.frame());
            // Input passes: nothing reaches the director.
            QVERIFY(!f.press(Qt::LeftButton, QEvent::MouseButtonPress, nosePoint(*f.stage)));
            QVERIFY(!f.stage->running());
        }
        f.stage->setSmileHeight(56);
        QVERIFY(f.frame());
    }

    void arrivesOnceAndAfterTheStep()
    {
        StageFixture f;
        f.rig();
        QSignalSpy arrived(f.stage, &SmileStageItem::arrive);
        // The first entrance falls from high above; it lands within a few seconds.
        bool landed = false;
        for (int i = 0; i < 1200 && !landed; ++i) {
            const auto pose = f.frame();
            QVERIFY(pose);
            landed = pose->y < 620;
        }
        QVERIFY(landed);
        QCOMPARE(arrived.count(), 0);  // queued: never inside the step
        QVERIFY(arrived.wait(1000));
        for (int i = 0; i < 240; ++i) f.frame();
        QCoreApplication::processEvents();
        QCOMPARE(arrived.count(), 1);
    }

    // A stage that goes leaves its 3D views (hidden, out of the window) and the meshes they
    // show to its window until the window has drawn two more frames: the frame in flight may
    // still hold them.
    void goneStageKeepsItsViewsForTwoFrames()
    {
        StageFixture f;
        f.rig();
        QQmlEngine engine;
        QQmlComponent component(&engine);
        component.setData("import QtQuick\nimport QtQuick3D\nItem { View3D {} Item {} }", QUrl());
        std::unique_ptr<QObject> made(component.create());
        QVERIFY2(made, qPrintable(component.errorString()));
        QPointer<QQuickItem> view, plain;
        for (QQuickItem* child : qobject_cast<QQuickItem*>(made.get())->childItems())
            (child->inherits("QQuick3DViewport") ? view : plain) = child;
        QVERIFY(view && plain);
        for (QQuickItem* child : {view.data(), plain.data()}) {
            child->setParentItem(f.stage);
            child->setParent(f.stage);
        }
        QPointer<QObject> mesh = f.stage->rig()->cores().first();

        // Frames counted as they reach this thread, as the stage's keeper counts them.
        int frames = 0;
        QObject::connect(&f.window, &QQuickWindow::frameSwapped, &f.window, [&frames] { ++frames; },
                         Qt::QueuedConnection);
        int framesWhenGone = -1;
        QObject::connect(view, &QObject::destroyed, [&] { framesWhenGone = frames; });
        delete f.stage;
        QVERIFY(!plain);
        QVERIFY(view && mesh);
        QVERIFY(!view->isVisible() && !view->parentItem());
        QTRY_VERIFY(!view && !mesh);
        QVERIFY2(framesWhenGone >= 2, qPrintable(QString::number(framesWhenGone)));
    }

    // A handler that destroys the stage on arrival runs after the step, not inside it.
    void arriveMayDestroyTheStage()
    {
        auto* f = new StageFixture;
        f->rig();
        QPointer<SmileStageItem> stage = f->stage;
        QObject::connect(stage, &SmileStageItem::arrive, stage, [stage] { delete stage.data(); });
        for (int i = 0; i < 1200 && stage; ++i) {
            f->frame();
            QCoreApplication::processEvents();
        }
        QVERIFY(!stage);
        delete f;
    }

    void meshesArriveBeforeThePose()
    {
        StageFixture f;
        f.rig();
        f.stage->setVisible(false);  // no frames of its own: this test steps it
        QVERIFY(!f.stage->running());
        f.frame();  // asks for the eyes' and the mouth's meshes
        QTRY_VERIFY_WITH_TIMEOUT(!f.stage->meshes().isBuilding(0) && !f.stage->meshes().isBuilding(2), 10000);
        // The next frame installs them, then writes its pose.
        auto* mouthShell = qobject_cast<SmileMeshGeometry*>(f.stage->rig()->shells()[2]);
        bool hadGeometryAtPose = false;
        QObject::connect(f.stage->rig(), &SmileRig::poseChanged, [&] { hadGeometryAtPose = !mouthShell->isEmpty(); });
        QVERIFY(mouthShell->isEmpty());
        f.frame();
        QVERIFY(hadGeometryAtPose);
    }

    void everythingEnteringTheDirectorIsFinite()
    {
        StageFixture f;
        f.rig();
        f.pointer.at = QPointF(kNaN, kNaN);
        f.stage->setTarget(QRectF(kNaN, 0, 10, 10));
        for (int i = 0; i < 120; ++i) {
            const auto pose = f.frame();
            QVERIFY(std::isfinite(pose->x) && std::isfinite(pose->y) && std::isfinite(pose->glow));
        }
        QVERIFY(std::isfinite(f.stage->haloOpacity()) && std::isfinite(f.stage->washOpacity()));
    }

    void clicksReachTheFaceOnlyOnTheFace()
    {
        StageFixture f;
        f.rig();
        for (int i = 0; i < 1200; ++i) f.frame();  // the entrance brings the face into place
        const QPointF nose = nosePoint(*f.stage);
        QVERIFY(f.press(Qt::LeftButton, QEvent::MouseButtonPress, nose));
        QVERIFY(f.press(Qt::LeftButton, QEvent::MouseButtonRelease, nose));
        f.clock.advance(0.1);
        // The second press of a double click reports 2 at its mouse-up.
        QVERIFY(f.press(Qt::LeftButton, QEvent::MouseButtonPress, nose));
        QVERIFY(f.press(Qt::LeftButton, QEvent::MouseButtonRelease, nose));
        // Beside the face, and other buttons, pass.
        QVERIFY(!f.press(Qt::LeftButton, QEvent::MouseButtonPress, QPointF(5, 5)));
        QVERIFY(!f.press(Qt::RightButton, QEvent::MouseButtonPress, nose));
        // A press the stage abandons by being hidden ends there.
        QVERIFY(f.press(Qt::LeftButton, QEvent::MouseButtonPress, nose));
        f.stage->setVisible(false);
        QCOMPARE(f.stage->input().press(), StageInput::Press::none);
        QVERIFY(!f.press(Qt::LeftButton, QEvent::MouseButtonRelease, nose));
    }

    // Two fingers spreading on the pad while the pointer rests on the nose pinch the nose.
    void touchpadFingersReachTheFace()
    {
        StageFixture f;
        f.rig();
        for (int i = 0; i < 1200; ++i) f.frame();
        QVERIFY(f.stage->director()->interactive);
        f.pointer.at = f.window.mapToGlobal(f.stage->mapToScene(nosePoint(*f.stage)));
        for (int k = 0; k <= 20; ++k) {
            const double h = 0.1 + 0.01 * k;
            f.touchpad.send({{QPointF(0.5 - h, 0.3), QPointF(0.5 + h, 0.3)}, 0});
            f.frame();
        }
        QVERIFY(f.stage->director()->fingering);
        QCOMPARE(f.stage->director()->fingerPart, std::optional(3));
        QVERIFY(f.stage->director()->partZoom.target > 1.3);
        f.touchpad.send({{}, 0});
        QVERIFY(!f.stage->director()->fingering);
    }

    void touchpadSinkLivesWithTheStage()
    {
        auto* f = new StageFixture;
        QCOMPARE(f->touchpad.starts, 1);
        f->rig();
        // Frames with NaN, identical or three fingers do nothing harmful.
        f->touchpad.send({{QPointF(kNaN, 0), QPointF(1, 1)}, kNaN});
        f->touchpad.send({{QPointF(1, 1), QPointF(1, 1)}, 1e12});
        f->touchpad.send({{QPointF(0, 0), QPointF(1, 0), QPointF(2, 0)}, -1});
        delete f->stage;
        QVERIFY(!f->touchpad.running());
        QCOMPARE(f->touchpad.stops, 1);
        delete f;
    }
};

TARVIK_TEST_MAIN(TestSmileStage)
#include "test_smile_stage.moc"
