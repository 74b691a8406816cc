// A looping two-colour video (top half red, bottom half blue) in the anchored video view,
// drawn on a real X server.
#include "media_views_rig.h"

#include <QProcess>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QTemporaryDir>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

#include <memory>

TARVIK_IMPORT_QML_PLUGIN(Tarvik_MediaPlugin)

namespace {

// Names a pixel with room for lossy coding: one channel above 180 and the other two below 80. So
// (250,10,5) is red, while a blend such as (128,0,128) comes back with its numbers, which a failed
// comparison then prints.
QString colourName(QRgb c)
{
    const int r = qRed(c), g = qGreen(c), b = qBlue(c);
    if (r > 180 && g < 80 && b < 80)
        return QStringLiteral("red");
    if (b > 180 && r < 80 && g < 80)
        return QStringLiteral("blue");
    if (g > 180 && r < 80 && b < 80)
        return QStringLiteral("green");
    return QStringLiteral("other %1,%2,%3").arg(r).arg(g).arg(b);
}

} // namespace

// The rows share one window and player, made in initTestCase, and change only context properties.
// Members are destroyed in reverse order, so the window and its player go before the directory
// that holds the video.
class TestVerticalAlignedVideo : public QObject {
    Q_OBJECT
    QTemporaryDir dir_;
    QString video_;
    std::unique_ptr<QQuickView> window_;

public:
    // A backend already named in the environment is kept; an unset or empty variable gets ffmpeg.
    static void initMain()
    {
        // The backend the program plays with: the other one can stall its first frame for
        // minutes on a loaded machine.
        if (qEnvironmentVariableIsEmpty("QT_MEDIA_BACKEND"))
            qputenv("QT_MEDIA_BACKEND", "ffmpeg");
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(dir_.isValid());
        video_ = dir_.filePath(QStringLiteral("halves.webm"));
        QProcess ffmpeg;
        // The encoder's errors go straight to the test's own error output, so a failed encode can
        // be understood from the log.
        ffmpeg.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        // Two 96 x 80 sources of 2 s at 10 frames a second are stacked to 96 x 160. The first
        // input ends up on top, so their order decides that red is the upper half.
        ffmpeg.start(QStringLiteral("ffmpeg"),
                     {"-nostdin", "-loglevel", "error", "-y", "-f", "lavfi", "-i", "color=c=red:s=96x80:d=2:r=10",
                      "-f", "lavfi", "-i", "color=c=blue:s=96x80:d=2:r=10", "-filter_complex", "vstack",
                      "-c:v", "libvpx", "-b:v", "1M", "-deadline", "realtime", "-cpu-used", "8", "-pix_fmt", "yuv420p",
                      "--", video_});
        // This is also false when the program could not be started, so a missing ffmpeg stops here
        // and not at the exit code.
        QVERIFY(ffmpeg.waitForFinished(60000));
        QCOMPARE(ffmpeg.exitCode(), 0);

        window_ = std::make_unique<QQuickView>();
        QQuickView& window = *window_;
        window.engine()->addImportPath(QStringLiteral("qrc:/"));
        window.setResizeMode(QQuickView::SizeRootObjectToView);
        // The three context properties must exist before setSource, because the scene's bindings
        // look them up as it is created. Setting one again later makes the bindings that use it
        // run anew.
        window.rootContext()->setContextProperty(QStringLiteral("videoUrl"), QUrl::fromLocalFile(video_));
        window.rootContext()->setContextProperty(QStringLiteral("anchorValue"), 0.0);
        window.rootContext()->setContextProperty(QStringLiteral("cut"), false);
        const QByteArray qml = R"(
import QtQuick
import QtMultimedia
import Tarvik.Media
Rectangle {
    width: 200; height: 100; color: "#00ff00"
    MediaPlayer { id: player; source: videoUrl; loops: MediaPlayer.Infinite }
    VerticalAlignedVideoView {
        objectName: "video"
        anchors.fill: parent
        player: player
        verticalAnchor: anchorValue
        // A band across the middle of the view.
        contour: cut ? function(r) { return "M 50 0 L 150 0 L 150 " + r.height + " L 50 " + r.height + " Z" } : null
        Component.onCompleted: player.play()
    }
}
)";
        const QString path = dir_.filePath(QStringLiteral("scene.qml"));
        {
            // The inner scope closes the file, and so flushes it, before setSource reads it.
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(qml);
        }
        window.setSource(QUrl::fromLocalFile(path));
        QVERIFY2(window.status() == QQuickView::Ready, qPrintable(QDebug::toString(window.errors())));
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));

        auto* view = window.rootObject()->findChild<QQuickItem*>(QStringLiteral("video"));
        QVERIFY(view);
        // One player plays on for every row: the frame follows the video's size once known.
        // (A loaded machine decodes the first frame late.)
        QTRY_VERIFY_WITH_TIMEOUT(view->property("anchored").toBool(), 40000);
    }

    // A 96 x 160 video in a 200 x 100 view: scaled to 200 x 333, so 233 of it do not fit
    // and the anchor chooses which part shows. The view sits on green.
    void showsTheAnchoredPart_data()
    {
        QTest::addColumn<double>("anchor");
        QTest::addColumn<bool>("contour");
        QTest::addColumn<QList<QPoint>>("points");
        QTest::addColumn<QStringList>("colours");

        // Both points lie on the centre line, 8 from the top and bottom edges, clear of the colour
        // border in all three rows.
        const QList<QPoint> column{{100, 8}, {100, 92}};
        QTest::newRow("anchor 0: the top") << 0.0 << false << column << QStringList{"red", "red"};
        QTest::newRow("anchor 1: the bottom") << 1.0 << false << column << QStringList{"blue", "blue"};
        // Half of the 233 is cut off above, so the view shows 117 to 217 of the scaled video. The
        // colours meet at 167, which is y 50 in the view: red at 8, blue at 92.
        QTest::newRow("anchor 0.5: the middle") << 0.5 << false << column << QStringList{"red", "blue"};
        // The band spans x 50 to 150. The points at 20 and 180 fall outside it and show the green
        // behind.
        QTest::newRow("cut by the contour")
            << 0.0 << true << QList<QPoint>{{100, 50}, {20, 50}, {180, 50}, {100, 8}}
            << QStringList{"red", "green", "green", "red"};
    }
    void showsTheAnchoredPart()
    {
        QFETCH(double, anchor);
        QFETCH(bool, contour);
        QFETCH(QList<QPoint>, points);
        QFETCH(QStringList, colours);

        QQuickView& window = *window_;
        window.rootContext()->setContextProperty(QStringLiteral("anchorValue"), anchor);
        window.rootContext()->setContextProperty(QStringLiteral("cut"), contour);
        // Grabs the window afresh on each call, so a retry sees the newest frame. The points index
        // image pixels, which match scene units at a device pixel ratio of 1.
        const auto sampled = [&] {
            const QImage image = window.grabWindow();
            QStringList seen;
            for (const QPoint& p : points)
                seen << colourName(image.pixel(p));
            return seen;
        };
        // The new anchor or contour shows only once another frame is drawn, so the comparison is
        // repeated until it holds or 10 s are over.
        QTRY_COMPARE_WITH_TIMEOUT(sampled(), colours, 10000);
    }
};

TARVIK_TEST_MAIN(TestVerticalAlignedVideo)
#include "test_vertical_aligned_video.moc"
