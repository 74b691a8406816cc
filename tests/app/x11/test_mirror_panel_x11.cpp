// The Nook's mirror in the running panels on a real X server, with a camera the test
// drives: the notch opened and closed as a user does it, and the camera session stopped
// whenever the Nook is no longer shown.
#include "running_panels.h"
#include "fake_camera_service.h"
#include "panel/panel_environment.h"
#include "settings-model/settings_keys.h"
#include "widgets/todo-mirror-shortcuts/camera_manager.h"
#include "widgets/todo-mirror-shortcuts/mirror_widget_model.h"

#include <QTemporaryDir>

using namespace tarvik;
using namespace tarvik::testing;
using Mode = TarvikState::NotchMode;

namespace {

// Items a loader made are found through the item tree.
QQuickItem* findItem(QQuickItem* item, const QString& name)
{
    if (!item || item->objectName() == name)
        return item;
    for (QQuickItem* child : item->childItems())
        if (QQuickItem* found = findItem(child, name))
            return found;
    return nullptr;
}

} // namespace

class MirrorPanelX11Test : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void closingTheNookStopsTheCamera()
    {
        constexpr int kTimeout = 10000;
        QTemporaryDir home;
        qputenv("XDG_DATA_HOME", home.filePath("data").toUtf8());
        qputenv("XDG_RUNTIME_DIR", home.path().toUtf8());
        // The camera's worker runs when the test turns its clock.
        FakeScheduler cameraClock;
        FakeCameraService camera(cameraClock);
        camera.devices = {{QStringLiteral("cam"), QStringLiteral("Camera")}};
        RunningPanels run([&camera](Services& s) { s.camera = &camera; });
        introKey().write(false, *run.services.defaults);
        QVERIFY(QTest::qWaitForWindowExposed(run.panel()));
        const auto turn = [&cameraClock] {
            cameraClock.runPending();
            return true;
        };

        const QRectF closed = run.notchRect();
        const QPointF away(closed.center().x(), 800);
        const auto openNook = [&] {
            return run.moveTo(away) && run.clickAt(closed.center())
                && QTest::qWaitFor([&] { return run.state().mode() == Mode::nook; }, kTimeout);
        };
        QVERIFY(openNook());
        QQuickItem* tile = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT((tile = findItem(run.kit().rootView, "tile")), kTimeout);
        auto* mirror = tile->parentItem()->property("model").value<MirrorWidgetModel*>();
        QVERIFY(mirror);
        QTRY_VERIFY_WITH_TIMEOUT(tile->isVisible() && tile->width() > 0, kTimeout);
        QTRY_VERIFY_WITH_TIMEOUT(turn() && run.kit().environment->cameraManager()->selectedDeviceID() == "cam",
                                 kTimeout);

        // A click on the tile, once the opening has settled, starts the camera.
        QPointF centre;
        const auto settled = [&] {
            const QPointF before = centre;
            centre = run.panel()->mapToGlobal(tile->mapToScene(QPointF(tile->width() / 2, tile->height() / 2)));
            QTest::qWait(100);
            return centre == before && tile->isVisible() && tile->opacity() > 0;
        };
        QTRY_VERIFY_WITH_TIMEOUT(settled(), kTimeout);
        QVERIFY(run.clickAt(centre));
        QTRY_VERIFY_WITH_TIMEOUT(turn() && mirror->mode() == MirrorWidgetModel::Mode::mirroring, kTimeout);
        QCOMPARE(camera.running.size(), 1);

        // The pointer leaves: the Nook closes, its page is hidden, and the camera goes off.
        QVERIFY(run.moveTo(away));
        QTRY_COMPARE_WITH_TIMEOUT(run.state().mode(), Mode::closed, kTimeout);
        QTRY_VERIFY_WITH_TIMEOUT(turn() && camera.running.isEmpty(), kTimeout);
        QCOMPARE(mirror->mode(), MirrorWidgetModel::Mode::stopped);
        QVERIFY(camera.log.last().startsWith("stop "));

        // Shown again, the tile waits for a click, which starts the camera once more.
        QVERIFY(openNook());
        QTRY_VERIFY_WITH_TIMEOUT(settled(), kTimeout);
        QVERIFY(turn() && camera.running.isEmpty());
        QVERIFY(run.clickAt(centre));
        QTRY_VERIFY_WITH_TIMEOUT(turn() && mirror->mode() == MirrorWidgetModel::Mode::mirroring, kTimeout);
        QCOMPARE(camera.running.size(), 1);
        QVERIFY(run.moveTo(away));
        QTRY_VERIFY_WITH_TIMEOUT(turn() && camera.running.isEmpty(), kTimeout);
    }
};

TARVIK_TEST_MAIN(MirrorPanelX11Test)
#include "test_mirror_panel_x11.moc"
