// The wallpaper videos and animated images the program ships: every choice resolves, the
// images animate and a video decodes with the stock multimedia plugins.
#include "settings-model/model_enums.h"
#include "codec/json_codec.h"

#include <QImageReader>
#include <QMediaPlayer>
#include <QSignalSpy>
#include <QTest>
#include <QVideoFrame>
#include <QVideoSink>

using namespace tarvik;

class ShippedMediaTest : public QObject {
    Q_OBJECT

public:
    static void initMain()
    {
        // The backend the program plays with.
        if (qEnvironmentVariableIsEmpty("QT_MEDIA_BACKEND"))
            qputenv("QT_MEDIA_BACKEND", "ffmpeg");
    }

private Q_SLOTS:
    void everyChoiceResolves()
    {
        for (SlabVideoBackdrop b : json::allCases<SlabVideoBackdrop>()) {
            const auto found = asset(b, false);
            QCOMPARE(found.has_value(), b != SlabVideoBackdrop::none);
            if (found)
                QCOMPARE(found, asset(b, true)); // one variant each: either wish gets it
        }
        for (PredefinedGIF g : json::allCases<PredefinedGIF>()) {
            const auto url = animatedImage(g);
            QVERIFY2(url, json::rawValue(g));
            QImageReader reader(QLatin1Char(':') + url->path());
            QVERIFY2(reader.supportsAnimation(), json::rawValue(g));
            QVERIFY(reader.imageCount() > 1);
            QVERIFY(!reader.read().isNull());
        }
    }

    void defaultWallpaperPlays()
    {
        const auto clouds = asset(SlabVideoBackdrop::clouds, false);
        QVERIFY(clouds);
        QMediaPlayer player;
        QVideoSink sink;
        player.setVideoSink(&sink);
        QSignalSpy frames(&sink, &QVideoSink::videoFrameChanged);
        player.setSource(clouds->url);
        player.play();
        QTRY_VERIFY_WITH_TIMEOUT(!frames.isEmpty(), 15000);
        QCOMPARE(player.error(), QMediaPlayer::NoError);
        QCOMPARE(sink.videoFrame().size(), QSize(480, 160));
    }
};

TARVIK_TEST_MAIN(ShippedMediaTest)
#include "test_shipped_media.moc"
