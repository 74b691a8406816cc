/*
 * Tests the media buttons and the placing of a video in its view. For the buttons, a rig joins the
 * controls to a real media manager on a fake service and scheduler: a tap travels through the
 * manager to the fake controller and ends as a line in the service's log, while the playing state
 * comes back through a report the test sends. The placing tests use none of this and only compare
 * rectangles.
 */
#include "fake_now_playing.h"
#include "media/media_controls.h"
#include "platform/haptics.h"

#include <QSignalSpy>
#include <QTest>

using namespace tarvik;
using namespace tarvik::testing;

namespace {

class CountingHaptics final : public Haptics {
public:
    void performLevelChange() override { ++count; }
    void performAlignment() override {}
    int count = 0;
};

// The order of the members matters: each is built after those it refers to and destroyed before
// them. The haptics lambda holds this, so a rig has to stay where it was built.
struct Rig {
    Rig() : service(scheduler)
    {
        MediaManager::Collaborators c;
        c.scheduler = &scheduler;
        c.service = &service;
        model = std::make_unique<MediaManager>(std::move(c));
        // Lets work that is already due run before the controls are made.
        scheduler.runPending();
        controls = std::make_unique<MediaControls>(*model, *model, &haptics, [this] { return hapticsOff; });
        // Drops the lines logged while setting up, so that a test sees only what its own taps
        // cause.
        service.log.clear();
    }
    FakeScheduler scheduler;
    FakeNowPlayingService service;
    std::unique_ptr<MediaManager> model;
    CountingHaptics haptics;
    bool hapticsOff = false;
    std::unique_ptr<MediaControls> controls;
};

} // namespace

class TestMediaControls : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Ten taps in a row on each button all count and all send, haptics or not; the haptic
    // setting is read at each tap.
    void everyTapSends_data()
    {
        QTest::addColumn<bool>("hapticsOff");
        QTest::newRow("haptics on") << false;
        QTest::newRow("haptics off") << true;
    }
    void everyTapSends()
    {
        QFETCH(bool, hapticsOff);
        Rig rig;
        rig.hapticsOff = hapticsOff;
        for (int i = 0; i < 10; ++i) {
            rig.controls->tapPlayPause();
            rig.controls->tapTrack(MediaControls::Direction::next);
            rig.controls->tapTrack(MediaControls::Direction::previous);
        }
        QCOMPARE(rig.service.log.filter("toggle").size(), 10);
        QCOMPARE(rig.service.log.filter("next").size(), 10);
        QCOMPARE(rig.service.log.filter("previous").size(), 10);
        QCOMPARE(rig.controls->playTaps(), 10);
        QCOMPARE(rig.controls->nextTaps(), 10);
        QCOMPARE(rig.controls->previousTaps(), 10);
        // Ten rounds of three taps make 30.
        QCOMPARE(rig.haptics.count, hapticsOff ? 0 : 30);
        // Flips the setting under the same controls: 30 stays 30 once haptics are off, and 0
        // becomes 1 once they are on.
        rig.hapticsOff = !hapticsOff;
        rig.controls->tapPlayPause();
        QCOMPARE(rig.haptics.count, hapticsOff ? 1 : 30);
    }

    void symbolFollowsPlaying()
    {
        Rig rig;
        QCOMPARE(rig.controls->playPauseSymbol(), QString("play.fill"));
        QSignalSpy spy(rig.controls.get(), &MediaControls::playPauseSymbolChanged);
        NowPlayingReport r;
        r.title = "song";
        r.playing = true;
        // Relies on the manager having made a controller during the rig's setup; current() would
        // be null otherwise.
        rig.service.current()->send(r);
        QCOMPARE(rig.controls->playPauseSymbol(), QString("pause.fill"));
        rig.controls->tapPlayPause(); // the symbol waits for the player, not the tap
        QCOMPARE(rig.controls->playPauseSymbol(), QString("pause.fill"));
        // The one change came from the report; the tap added none.
        QCOMPARE(spy.size(), 1);
    }

    // The video examples, given bottom-up (y from the view's bottom edge), through one
    // conversion to our top-down frame.
    void videoFrame_data()
    {
        QTest::addColumn<QSizeF>("view");
        QTest::addColumn<QSizeF>("video");
        QTest::addColumn<double>("anchor");
        QTest::addColumn<QRectF>("bottomUp");

        // The video covers the view at the larger of the two ratios: 300 / 1080 beats 400 / 1920,
        // giving 533.333 x 300. The spare width is split evenly, (400 - 533.333) / 2 = -66.667,
        // and no height is left for the anchor to shift.
        QTest::newRow("wide video, wide view: anchor idle")
            << QSizeF(400, 300) << QSizeF(1920, 1080) << 0.7 << QRectF(-66.667, 0, 533.333, 300);
        QTest::newRow("wide video, square view") << QSizeF(600, 600) << QSizeF(1920, 1080) << 0.0
                                                 << QRectF(-233.333, 0, 1066.667, 600);
        QTest::newRow("tall video, anchor 0: tops aligned")
            << QSizeF(400, 300) << QSizeF(1080, 1920) << 0.0 << QRectF(0, -411.111, 400, 711.111);
        QTest::newRow("tall video, anchor 1: bottoms aligned")
            << QSizeF(400, 300) << QSizeF(1080, 1920) << 1.0 << QRectF(0, 0, 400, 711.111);
        // The anchor isn't held within 0 and 1. The video is 711.111 high and overhangs by
        // 411.111; the bottom lies at -(1 + 0.35) x 411.111 = -555, which leaves a band of 143.889
        // above the video.
        QTest::newRow("tall video, anchor -0.35: band at the top")
            << QSizeF(400, 300) << QSizeF(1080, 1920) << -0.35 << QRectF(0, -555.0, 400, 711.111);
    }
    void videoFrame()
    {
        QFETCH(QSizeF, view);
        QFETCH(QSizeF, video);
        QFETCH(double, anchor);
        QFETCH(QRectF, bottomUp);
        // The top edge in our frame is the view's height less the upper edge measured from below.
        // For anchor 1 that is 300 - 711.111 = -411.111.
        const QRectF expected(bottomUp.x(), view.height() - (bottomUp.y() + bottomUp.height()), bottomUp.width(),
                              bottomUp.height());
        const auto frame = anchoredVideoFrame(view, video, anchor);
        QVERIFY(frame);
        QVERIFY2(std::abs(frame->x() - expected.x()) < 0.01 && std::abs(frame->y() - expected.y()) < 0.01
                     && std::abs(frame->width() - expected.width()) < 0.01
                     && std::abs(frame->height() - expected.height()) < 0.01,
                 qPrintable(QString("got %1,%2 %3x%4").arg(frame->x()).arg(frame->y()).arg(frame->width()).arg(frame->height())));
    }

    void videoFrameWithoutSize()
    {
        // An empty video, a view without width and an anchor that is no number each give no frame
        // at all, not an empty one.
        QVERIFY(!anchoredVideoFrame(QSizeF(400, 300), QSizeF(0, 0), 0.5));
        QVERIFY(!anchoredVideoFrame(QSizeF(0, 300), QSizeF(1920, 1080), 0.5));
        QVERIFY(!anchoredVideoFrame(QSizeF(400, 300), QSizeF(1920, 1080), std::numeric_limits<double>::quiet_NaN()));
    }
};

TARVIK_TEST_GUILESS_MAIN(TestMediaControls)
#include "test_media_controls.moc"
