// The shipped wallpaper video through the looping player and its views, on a real X server.
#include "media_views_rig.h"
#include "settings-model/model_enums.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QMediaPlayer>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <QVideoFrame>
#include <QVideoSink>
#include <QtQml/qqmlextensionplugin.h>

#include <memory>

TARVIK_IMPORT_QML_PLUGIN(Tarvik_MediaPlugin)

namespace {

// A looping player of `videoUrl`, made once the scene is up, shown by `view`.
const QByteArray kLoopScene = R"(
import QtQuick
import Tarvik.Media
Rectangle {
    id: root
    width: 240; height: 80; color: "black"
    property var player: null
    VPlayer { objectName: "view"; anchors.fill: parent; player: root.player }
    Component.onCompleted: { player = MediaViews.loopingPlayer(videoUrl, root); if (player) player.play() }
}
)";

// The video over green, cut to the left `pose` part of the view, as opaque as the pose.
const QByteArray kPoseScene = R"(
import QtQuick
import Tarvik.Media
Rectangle {
    id: root
    width: 200; height: 60; color: "#00ff00"
    property var player: MediaViews.loopingPlayer(videoUrl, root)
    property var poses: []
    property bool badContour: false
    AnimatablePoseVideo {
        objectName: "pose"
        anchors.fill: parent
        player: root.player
        contour: function(p, r) {
            root.poses.push(p)
            const w = root.badContour ? NaN : p * r.width
            return "M 0 0 L " + w + " 0 L " + w + " " + r.height + " L 0 " + r.height + " Z"
        }
        opacityForPose: function(p) { return p }
        NumberAnimation on pose { id: rise; running: false; from: 0; to: 1; duration: 600 }
    }
    function animate() { poses = []; rise.start() }
    function posesSeen() { return JSON.stringify(poses) }
    Component.onCompleted: player.play()
}
)";

// The video shown only as its gate presents frames.
const QByteArray kGateScene = R"(
import QtQuick
import Tarvik.Media
Rectangle {
    id: root
    width: 200; height: 60; color: "black"
    property var player: MediaViews.loopingPlayer(videoUrl, root)
    property alias gate: gate
    VideoFrameGate { id: gate }
    AnimatablePoseVideo { anchors.fill: parent; pose: 1; player: root.player; gate: gate }
    Component.onCompleted: player.play()
}
)";

} // namespace

class TestLoopingVideo : public QObject {
    Q_OBJECT
    QTemporaryDir dir_;

    std::unique_ptr<QQuickView> show(const QByteArray& qml, const QUrl& video)
    {
        auto window = std::make_unique<QQuickView>();
        window->engine()->addImportPath(QStringLiteral("qrc:/"));
        window->rootContext()->setContextProperty(QStringLiteral("videoUrl"), video);
        const QString path = dir_.filePath(QStringLiteral("scene%1.qml").arg(qHash(qml)));
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(qml) != qml.size())
            return nullptr;
        file.close();
        window->setSource(QUrl::fromLocalFile(path));
        if (window->status() != QQuickView::Ready) {
            qWarning() << window->errors();
            return nullptr;
        }
        window->show();
        return QTest::qWaitForWindowExposed(window.get()) ? std::move(window) : nullptr;
    }

    static QUrl clouds()
    {
        return tarvik::asset(tarvik::SlabVideoBackdrop::clouds, false).value_or(tarvik::SlabVideoBackdropAsset{}).url;
    }

public:
    static void initMain()
    {
        // The backend the program plays with.
        if (qEnvironmentVariableIsEmpty("QT_MEDIA_BACKEND"))
            qputenv("QT_MEDIA_BACKEND", "ffmpeg");
    }

private Q_SLOTS:

    void initTestCase() { QVERIFY(dir_.isValid()); }

    // Frames reach the view, and the position wraps past the end instead of stopping there.
    void cloudsLoopInTheView()
    {
        QVERIFY(!clouds().isEmpty());
        const auto window = show(kLoopScene, clouds());
        QVERIFY(window);
        auto* player = qobject_cast<QMediaPlayer*>(window->rootObject()->property("player").value<QObject*>());
        QVERIFY(player);
        QCOMPARE(player->parent(), window->rootObject());
        auto* view = window->rootObject()->findChild<QQuickItem*>(QStringLiteral("view"));
        QVERIFY(view);
        auto* sink = view->property("videoSink").value<QVideoSink*>();
        QVERIFY(sink);

        int frames = 0;
        connect(sink, &QVideoSink::videoFrameChanged, this, [&](const QVideoFrame& frame) {
            if (frame.isValid())
                ++frames;
        });
        qint64 furthest = 0;
        bool wrapped = false;
        connect(player, &QMediaPlayer::positionChanged, this, [&](qint64 position) {
            // Back from the second half to the first: a new round, not a stall.
            if (furthest > player->duration() / 2 && position < player->duration() / 4)
                wrapped = true;
            furthest = std::max(furthest, position);
        });
        QTRY_VERIFY_WITH_TIMEOUT(frames >= 10, 30000);
        QVERIFY(player->duration() > 0);
        // A 6 s video: generous for a loaded machine.
        QTRY_VERIFY_WITH_TIMEOUT(wrapped, 60000);
        QCOMPARE(player->playbackState(), QMediaPlayer::PlayingState);
        const int before = frames;
        QTRY_VERIFY_WITH_TIMEOUT(frames > before + 5, 30000);
        QCOMPARE(player->error(), QMediaPlayer::NoError);
    }

    // A file that is there but is no video: a player, which reports once that it cannot play.
    void aBadVideoIsReportedOnce()
    {
        const QString path = dir_.filePath(QStringLiteral("noise.mov"));
        {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            QByteArray noise(64 * 1024, '\0');
            for (int i = 0; i < noise.size(); ++i)
                noise[i] = char((i * 7919 + 13) % 251);
            file.write(noise);
        }
        int lines = 0;
        static int* counter = nullptr;
        counter = &lines;
        const QtMessageHandler previous = qInstallMessageHandler([](QtMsgType, const QMessageLogContext& c, const QString&) {
            if (counter && QByteArray(c.category) == "tarvik.media.video")
                ++*counter;
        });
        const auto restore = qScopeGuard([previous] {
            qInstallMessageHandler(previous);
            counter = nullptr;
        });
        {
            const auto window = show(kLoopScene, QUrl::fromLocalFile(path));
            QVERIFY(window);
            auto* player =
                qobject_cast<QMediaPlayer*>(window->rootObject()->property("player").value<QObject*>());
            QVERIFY(player);
            QTRY_VERIFY_WITH_TIMEOUT(lines > 0, 30000);
            player->play(); // asked again, it stays quiet
            QTest::qWait(500);
        }
        QCOMPARE(lines, 1);
    }

    // Behind a gate the view takes no decoded frame until the gate presents one, then one
    // per presenting, and none again until a newer frame has come.
    void gatedVideoShowsOnlyPresentedFrames()
    {
        const auto window = show(kGateScene, clouds());
        QVERIFY(window);
        auto* gate = window->rootObject()->property("gate").value<QObject*>();
        auto* output = window->rootObject()->findChild<QQuickItem*>(QStringLiteral("videoOutput"));
        QVERIFY(gate && output);
        auto* sink = output->property("videoSink").value<QVideoSink*>();
        QVERIFY(sink);
        QCOMPARE(gate->property("output").value<QVideoSink*>(), sink);
        int shown = 0;
        connect(sink, &QVideoSink::videoFrameChanged, this, [&](const QVideoFrame& f) { shown += f.isValid(); });

        QTRY_VERIFY_WITH_TIMEOUT(gate->property("pending").toBool(), 30000);
        QTest::qWait(500); // decoded frames keep coming; none reaches the view
        QCOMPARE(shown, 0);
        for (int i = 1; i <= 3; ++i) {
            QTRY_VERIFY_WITH_TIMEOUT(gate->property("pending").toBool(), 10000);
            QVERIFY(QMetaObject::invokeMethod(gate, "present"));
            QCOMPARE(shown, i);
            QVERIFY(!gate->property("pending").toBool());
            QVERIFY(QMetaObject::invokeMethod(gate, "present")); // nothing new: nothing shown
            QCOMPARE(shown, i);
        }
    }

    // The outline and opacity follow the pose through an animation, frame by frame.
    void poseShapesTheVideo()
    {
        const auto window = show(kPoseScene, clouds());
        QVERIFY(window);
        QObject* root = window->rootObject();
        auto* pose = root->findChild<QQuickItem*>(QStringLiteral("pose"));
        auto* video = root->findChild<QQuickItem*>(QStringLiteral("poseVideo"));
        QVERIFY(pose && video);
        const auto seen = [&] {
            QVariant json;
            QMetaObject::invokeMethod(root, "posesSeen", Q_RETURN_ARG(QVariant, json));
            return QJsonDocument::fromJson(json.toString().toUtf8()).array().toVariantList();
        };

        // At pose 0 the video is transparent: green shows.
        QCOMPARE(video->property("videoOpacity").toDouble(), 0.0);
        QVERIFY(QMetaObject::invokeMethod(root, "animate"));
        QTRY_COMPARE_WITH_TIMEOUT(pose->property("pose").toDouble(), 1.0, 10000);
        QList<double> between;
        for (const QVariant& p : seen())
            if (p.toDouble() > 0 && p.toDouble() < 1)
                between << p.toDouble();
        QVERIFY2(between.size() >= 3, qPrintable(QString::number(between.size())));
        QVERIFY(std::is_sorted(between.begin(), between.end()));
        QCOMPARE(video->property("videoOpacity").toDouble(), 1.0);
        QCOMPARE(video->property("contourPath").toString(), u"M 0 0 L 200 0 L 200 60 L 0 60 Z"_qs);

        // Half open: the left half is video (not green), the right half green.
        pose->setProperty("pose", 0.5);
        QTRY_VERIFY_WITH_TIMEOUT(video->property("anchored").toBool(), 30000);
        const auto greenAt = [&](int x) {
            const QRgb c = window->grabWindow().pixel(x, 30);
            return qGreen(c) > 200 && qRed(c) < 60 && qBlue(c) < 60;
        };
        QTRY_VERIFY_WITH_TIMEOUT(!greenAt(30) && greenAt(170), 10000);

        // A NaN pose reads as 0, never as open.
        pose->setProperty("pose", qQNaN());
        QCOMPARE(seen().last().toDouble(), 0.0);
        QCOMPARE(video->property("videoOpacity").toDouble(), 0.0);
        QCOMPARE(video->property("contourPath").toString(), u"M 0 0 L 0 0 L 0 60 L 0 60 Z"_qs);

        // An outline with non-finite numbers hides the video rather than showing it whole.
        root->setProperty("badContour", true);
        pose->setProperty("pose", 1.0);
        QCOMPARE(video->property("contourPath").toString(), u"M 0 0"_qs);
        QTRY_VERIFY_WITH_TIMEOUT(greenAt(30) && greenAt(170), 10000);
    }
};

TARVIK_TEST_MAIN(TestLoopingVideo)
#include "test_looping_video.moc"
