/*
 * Feeds a two-coloured frame through the mirror widget's video sink and reads the colours back
 * from a grab of the window. A fake camera service and a manager stand behind the model, which has
 * to reach its mirroring mode before its sink is given the frame. The same frame is then checked
 * under both values of the mirror setting.
 */
#include "../fake_camera_service.h"
#include "settings-model/settings_keys.h"
#include "test_services.h"
#include "widgets/todo-mirror-shortcuts/widget_glue.h"
#include "widgets/todo-mirror-shortcuts/camera_manager.h"
#include "widgets/todo-mirror-shortcuts/mirror_widget_model.h"

#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QTest>
#include <QVideoFrame>
#include <QVideoFrameFormat>
#include <QVideoSink>
#include <QtQml/qqmlextensionplugin.h>

TARVIK_IMPORT_QML_PLUGIN(Tarvik_TodoMirrorShortcutsPlugin)
TARVIK_IMPORT_QML_PLUGIN(Tarvik_UiKit_MotionPlugin)

using namespace tarvik;

namespace {

// Red on the left half, blue on the right.
QVideoFrame redBlueFrame()
{
    QVideoFrame frame(QVideoFrameFormat(QSize(64, 32), QVideoFrameFormat::Format_BGRA8888));
    // An invalid frame comes back if mapping fails, and the colour checks then time out.
    if (!frame.map(QVideoFrame::WriteOnly))
        return {};
    for (int y = 0; y < 32; ++y) {
        // Rows are found by the frame's own stride, which may be more than the 64 x 4 = 256 bytes
        // of pixels.
        auto* row = reinterpret_cast<quint32*>(frame.bits(0) + y * frame.bytesPerLine(0));
        for (int x = 0; x < 64; ++x)
            row[x] = x < 32 ? 0xffff0000u : 0xff0000ffu; // ARGB in memory order B, G, R, A
    }
    frame.unmap();
    return frame;
}

// The margins allow for shifts in colour conversion, yet white (255, 255, 255) passes neither
// check because the opposite channel must stay below 60.
bool isRed(QRgb c) { return qRed(c) > 200 && qBlue(c) < 60; }
bool isBlue(QRgb c) { return qBlue(c) > 200 && qRed(c) < 60; }

} // namespace

// The live picture on a real X server: a frame shows in the tile, mirrored or not as the
// setting says, and changes sides when the setting flips.
class TestMirrorViewX11 : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void framesFollowTheMirrorSetting()
    {
        testing::TestServices services;
        installWidgetServices({&services.scheduler, &services.haptics, services.defaults.get()});
        testing::FakeCameraService cameras(services.scheduler);
        cameras.devices = {{"/dev/video0", "Camera"}};
        CameraManager manager(&cameras, services.defaults.get());
        services.scheduler.runPending();

        // Declared after the services, cameras and manager, so it is destroyed before the objects
        // its scene points to.
        QQuickView view;
        view.engine()->addImportPath(QStringLiteral("qrc:/"));
        view.setSource(QUrl::fromLocalFile(QStringLiteral(TARVIK_MIRROR_SCENE)));
        QVERIFY(view.rootObject());
        view.rootObject()->property("env").value<QObject*>()->setProperty("cameraManager", QVariant::fromValue<QObject*>(&manager));
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));

        auto* tile = view.rootObject()->findChild<QQuickItem*>("mirror");
        auto* model = tile->property("model").value<MirrorWidgetModel*>();
        // Confirms that the model picked up the manager set on env after the scene had loaded.
        QVERIFY(model && model->manager() == &manager);
        model->toggleMirroring();
        services.scheduler.runPending();
        QCOMPARE(model->mode(), MirrorWidgetModel::Mode::mirroring);
        auto* sink = qobject_cast<QVideoSink*>(model->videoSink());
        QVERIFY(sink);
        sink->setVideoFrame(redBlueFrame());

        auto sides = [&] {
            // Grabbed afresh on each call, so the QTRY checks see new pictures: one pixel from the
            // left part and one from the right.
            const QImage shot = view.grabWindow();
            return std::pair{shot.pixel(50, 75), shot.pixel(100, 75)};
        };
        // Mirrored by default: the red half shows on the right.
        QTRY_VERIFY(isBlue(sides().first) && isRed(sides().second));
        // No second frame is sent: the picture already shown has to change sides on the setting
        // alone.
        mirrorCameraInputWhenAvailKey().write(false, *services.defaults);
        QTRY_VERIFY(isRed(sides().first) && isBlue(sides().second));
    }
};

TARVIK_TEST_MAIN(TestMirrorViewX11)
#include "test_mirror_view_x11.moc"
