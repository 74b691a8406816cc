/*
 * Drives CameraManager and MirrorWidgetModel against FakeCameraService on a virtual clock. A
 * request stays queued until runPending(), which lets a test look at the loading state, or click
 * again, between a request and its answer. What the manager and the tiles report is then compared
 * with `running`, what the service captures, and with `log`, what it was asked. Each test builds
 * its own Rig, so no camera or session carries over.
 */
#include "fake_camera_service.h"
#include "platform/user_defaults.h"
#include "settings-model/settings_keys.h"
#include "widgets/todo-mirror-shortcuts/camera_manager.h"
#include "widgets/todo-mirror-shortcuts/mirror_widget_model.h"

#include <QSignalSpy>
#include <QTest>

using namespace tarvik;
using tarvik::testing::FakeCameraService;
using tarvik::testing::FakeScheduler;
using Mode = MirrorWidgetModel::Mode;

namespace {
const CameraDevice kBuiltIn{"/dev/video0", "Built-in"};
const CameraDevice kUsb{"/dev/video2", "USB"};

// The order of the members matters: they are destroyed in reverse, so the manager goes first,
// while the service, the store and the clock it works with still exist. Tiles keep a pointer to
// the manager, so a test declares them after its Rig.
struct Rig {
    FakeScheduler clock;
    UserDefaults store;
    FakeCameraService service{clock};
    std::unique_ptr<CameraManager> manager;

    explicit Rig(QList<CameraDevice> devices, const QString& saved = {})
    {
        service.devices = std::move(devices);
        // A null `saved` leaves the store untouched. The key has to be written before the manager
        // is built, as the manager makes its first pick from it.
        if (!saved.isNull())
            defaultMirrorDeviceKey().write(saved, store);
        manager = std::make_unique<CameraManager>(&service, &store);
        // Delivers the queued camera list, so a test starts with the selection already made.
        clock.runPending();
    }
    QString stored() { return defaultMirrorDeviceKey().read(store); }
    std::unique_ptr<MirrorWidgetModel> tile(bool preview = false)
    {
        // The preview flag is set before appeared() because a preview starts to capture without a
        // click, while an ordinary tile waits for toggleMirroring().
        auto m = std::make_unique<MirrorWidgetModel>(manager.get(), &store);
        m->setIsSettingsPreview(preview);
        m->appeared();
        return m;
    }
};
} // namespace

class TestCamera : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void selection_data()
    {
        QTest::addColumn<QList<CameraDevice>>("devices");
        QTest::addColumn<QString>("saved");
        QTest::addColumn<QString>("selected");
        QTest::newRow("saved camera present") << QList<CameraDevice>{kBuiltIn, kUsb} << kUsb.uniqueID << kUsb.uniqueID;
        // With /dev/video2 saved and just /dev/video0 listed, the built-in camera is selected
        // while the store still says /dev/video2.
        QTest::newRow("saved camera absent") << QList<CameraDevice>{kBuiltIn} << kUsb.uniqueID << kBuiltIn.uniqueID;
        QTest::newRow("nothing saved") << QList<CameraDevice>{kBuiltIn, kUsb} << QString("") << kBuiltIn.uniqueID;
        QTest::newRow("no camera") << QList<CameraDevice>{} << kUsb.uniqueID << QString();
    }
    void selection()
    {
        QFETCH(QList<CameraDevice>, devices);
        QFETCH(QString, saved);
        QFETCH(QString, selected);
        Rig rig(devices, saved);
        QCOMPARE(rig.manager->selectedDeviceID(), selected);
        // The launch's own pick stays in memory: the user's choice is kept.
        QCOMPARE(rig.stored(), saved);
    }

    void onlyAnExplicitChoiceIsStored()
    {
        Rig rig({kBuiltIn, kUsb});
        // The spy is attached after the launch's own pick, so it counts only the changes made
        // below.
        QSignalSpy changed(rig.manager.get(), &CameraManager::selectedDeviceChanged);
        rig.manager->chooseDevice(kUsb.uniqueID);
        QCOMPARE(rig.stored(), kUsb.uniqueID);
        QCOMPARE(changed.count(), 1);
        // Clears the first write. Without this the key would still hold the USB camera, and the
        // check below could not tell whether setSelectedDevice() stored it again.
        defaultMirrorDeviceKey().write("", rig.store);
        rig.manager->setSelectedDevice(kUsb); // the same again: stored, not notified
        QCOMPARE(rig.stored(), kUsb.uniqueID);
        QCOMPARE(changed.count(), 1);
    }

    void theStoredCameraIsTakenAgainWhenItComesBack()
    {
        Rig rig({kBuiltIn}, kUsb.uniqueID);
        QCOMPARE(rig.manager->selectedDeviceID(), kBuiltIn.uniqueID);
        // plug() and unplug() emit at once, so the selection has to follow without a turn of the
        // clock.
        rig.service.plug(kUsb);
        QCOMPARE(rig.manager->selectedDeviceID(), kUsb.uniqueID);
        rig.service.unplug(kUsb.uniqueID);
        QCOMPARE(rig.manager->selectedDeviceID(), kBuiltIn.uniqueID);
        QCOMPARE(rig.manager->allDevices(), QList<CameraDevice>{kBuiltIn});
    }

    void sessionsRunInRequestOrder()
    {
        Rig rig({kBuiltIn, kUsb});
        QStringList done;
        // Both requests are queued before the clock runs. If the stop overtook the start, "w"
        // would be left capturing. The 0 in "start 0" is Outcome::started, the fake's answer for a
        // camera that is listed and not denied.
        rig.manager->startSession("w", kBuiltIn.uniqueID, nullptr, [&](auto o) { done << QString("start %1").arg(int(o)); });
        rig.manager->stopSession("w", [&] { done << "stop"; });
        rig.clock.runPending();
        QCOMPARE(done, (QStringList{"start 0", "stop"}));
        QVERIFY(rig.service.running.isEmpty());
        QVERIFY(!rig.manager->hasSession("w"));

        // A second start switches the camera; two widgets capture apart.
        rig.manager->startSession("w", kBuiltIn.uniqueID, nullptr, {});
        rig.manager->startSession("w", kUsb.uniqueID, nullptr, {});
        rig.manager->startSession("v", kUsb.uniqueID, nullptr, {});
        rig.clock.runPending();
        // Captures are keyed by widget, not by camera: "w" ends on its last requested camera, and
        // "v" can use the same one. Stopping "v" must then leave "w" running.
        QCOMPARE(rig.service.running.value("w"), kUsb.uniqueID);
        QCOMPARE(rig.service.running.value("v"), kUsb.uniqueID);
        rig.manager->stopSession("v");
        rig.clock.runPending();
        QCOMPARE(rig.service.running.keys(), QStringList{"w"});

        // Destroying the manager stops what it runs.
        rig.manager.reset();
        // The stops sent by the destructor are still queued. The fake removes the key even though
        // the manager that asked no longer exists.
        rig.clock.runPending();
        QVERIFY(rig.service.running.isEmpty());
    }

    void tile_data()
    {
        QTest::addColumn<QList<CameraDevice>>("devices");
        QTest::addColumn<bool>("denied");
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("error");
        QTest::newRow("camera") << QList<CameraDevice>{kBuiltIn} << false << int(Mode::mirroring) << QString();
        QTest::newRow("no camera") << QList<CameraDevice>{} << false << int(Mode::stopped) << "No camera";
        QTest::newRow("access denied") << QList<CameraDevice>{kBuiltIn} << true << int(Mode::stopped) << "No access";
    }
    void tile()
    {
        QFETCH(QList<CameraDevice>, devices);
        QFETCH(bool, denied);
        QFETCH(int, mode);
        QFETCH(QString, error);
        Rig rig(devices);
        if (denied)
            rig.service.denied.insert(kBuiltIn.uniqueID);
        auto tile = rig.tile();
        tile->toggleMirroring();
        // The mode changes at the click, before the service has answered.
        QCOMPARE(tile->mode(), Mode::loading);
        tile->toggleMirroring(); // ignored while loading
        rig.clock.runPending();
        QCOMPARE(int(tile->mode()), mode);
        QVERIFY(rig.manager->errorText().startsWith(error));
        // One entry means the second click sent neither a start nor a stop. It also holds in the
        // "no camera" row: the start still goes to the service, which answers noCamera.
        QCOMPARE(rig.service.log.size(), 1);
    }

    void aClickWhileMirroringStops()
    {
        Rig rig({kBuiltIn});
        auto tile = rig.tile();
        tile->toggleMirroring();
        rig.clock.runPending();
        tile->toggleMirroring();
        // The tile shows stopped at the click; the capture itself ends only when the clock runs
        // the queued stop.
        QCOMPARE(tile->mode(), Mode::stopped);
        rig.clock.runPending();
        QVERIFY(rig.service.running.isEmpty());
    }

    void editingStopsOnlyARunningTile()
    {
        Rig rig({kBuiltIn});
        auto idle = rig.tile();
        idle->setIsEditing(true);
        QVERIFY(rig.service.log.isEmpty());

        auto loading = rig.tile();
        loading->toggleMirroring();
        // Editing begins while the start is still queued. The late answer must not switch the tile
        // back to mirroring, and the camera must be released.
        loading->setIsEditing(true);
        rig.clock.runPending();
        QCOMPARE(loading->mode(), Mode::stopped);
        QVERIFY(rig.service.running.isEmpty());

        // A settings preview is the exception: it mirrors without a click and goes on doing so
        // while editing.
        auto preview = rig.tile(true);
        rig.clock.runPending();
        preview->setIsEditing(true);
        rig.clock.runPending();
        QCOMPARE(preview->mode(), Mode::mirroring);
    }

    void thePreviewFollowsTheChosenCamera()
    {
        Rig rig({kBuiltIn, kUsb});
        auto preview = rig.tile(true);
        rig.clock.runPending();
        QCOMPARE(rig.service.running.value(preview->widgetID()), kBuiltIn.uniqueID);
        rig.manager->chooseDevice(kUsb.uniqueID);
        // Choosing another camera restarts the preview under the same widget ID, so it passes
        // through loading again before the new camera shows.
        QCOMPARE(preview->mode(), Mode::loading);
        rig.clock.runPending();
        QCOMPARE(preview->mode(), Mode::mirroring);
        QCOMPARE(rig.service.running.value(preview->widgetID()), kUsb.uniqueID);
    }

    void unpluggingWhileMirroringStopsTheCapture()
    {
        Rig rig({kBuiltIn});
        auto tile = rig.tile();
        tile->toggleMirroring();
        rig.clock.runPending();
        // Has to come before unplug(), which makes the manager warn before it returns.
        // ignoreMessage() also fails the test if the warning does not appear.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("camera stopped"));
        rig.service.unplug(kBuiltIn.uniqueID);
        QCOMPARE(tile->mode(), Mode::stopped);
        QVERIFY(rig.service.running.isEmpty());
        // The fake clears `running` by itself on unplug, so this is the check that the manager
        // forgot the session too.
        QVERIFY(!rig.manager->hasSession(tile->widgetID()));
    }

    void leavingWhileLoadingLeavesNothingRunning()
    {
        Rig rig({kBuiltIn});
        auto tile = rig.tile();
        tile->toggleMirroring();
        tile->disappeared();
        tile->toggleMirroring(); // gone: nothing more starts
        rig.clock.runPending();
        QVERIFY(rig.service.running.isEmpty());
        // The two entries are the start and the stop sent on leaving; the click after
        // disappeared() adds none.
        QCOMPARE(rig.service.log.size(), 2);
        tile.reset();
        rig.clock.runPending();
        QVERIFY(rig.service.running.isEmpty());
    }

    void rapidTogglesLeakNothing()
    {
        Rig rig({kBuiltIn});
        auto a = rig.tile();
        auto b = rig.tile();
        // The clock runs at i = 0, 3, 6 and so on up to 48, so most clicks land while earlier
        // requests are still queued. This mixes ignored clicks, stops and new starts.
        for (int i = 0; i < 50; ++i) {
            a->toggleMirroring();
            b->toggleMirroring();
            if (i % 3 == 0)
                rig.clock.runPending();
        }
        // Answers what the last round, i = 49, left queued. The modes can be compared with the
        // service only when nothing is pending.
        rig.clock.runPending();
        QCOMPARE(rig.service.running.contains(a->widgetID()), a->mode() == Mode::mirroring);
        QCOMPARE(rig.service.running.contains(b->widgetID()), b->mode() == Mode::mirroring);
        // Two ways to leave: one tile disappears but lives on, the other is destroyed without
        // disappearing first. Both have to give up their camera.
        a->disappeared();
        b.reset();
        rig.clock.runPending();
        QVERIFY(rig.service.running.isEmpty());
    }
};

TARVIK_TEST_GUILESS_MAIN(TestCamera)
#include "test_camera.moc"
