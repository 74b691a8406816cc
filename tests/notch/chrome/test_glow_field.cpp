/*
 * Tests the moving glow in three parts: the field that renders it, the playback that picks images
 * for a moment, and the layout that follows the notch's pose. The field plans one-second segments
 * ahead of a fake clock, renders them on a thread pool and hands each one over through the event
 * loop, so a test has to settle the harness before it looks at what arrived. Playback takes
 * finished segments and gives two neighbouring images and their mix. The layout depends on its
 * arguments alone and needs neither clock nor pool.
 */
#include "fake_scheduler.h"
#include "notch/chrome/glow_field.h"

#include <QSignalSpy>
#include <QTest>
#include <QThread>
#include <QThreadPool>

#include <atomic>

using namespace tarvik;
using tarvik::testing::FakeScheduler;

namespace {

// Noted when a segment is planned, before its images exist. It is kept apart from the finished
// ones because a planned segment may never arrive.
struct Scheduled
{
    QString key;
    double start;
};

// Ties a field to a fake clock and its own pool and records what it announces. The field is
// declared after the clock and the pool, so it is destroyed first, while the pointers it was given
// are still good.
class Harness
{
public:
    explicit Harness(GlowField::Renderer renderer = &GlowKernel::render)
    {
        // One worker renders the segments one after another, which lets a test count render calls
        // and rely on the order of arrival.
        pool.setMaxThreadCount(1);
        field = std::make_unique<GlowField>(std::make_shared<GlowMotionDirector>(11), &scheduler,
                                            &pool, nullptr, std::move(renderer));
        QObject::connect(field.get(), &GlowField::segmentScheduled,
                         [this](const QString &key, double start) {
                             scheduled.push_back({key, start});
                         });
        QObject::connect(field.get(), &GlowField::segmentReady,
                         [this](const GlowSegment &s) { ready.push_back(s); });
    }

    // Lets every render finish and its result arrive.
    void settle()
    {
        // The order matters: once the pool is done the results are waiting in the event queue, and
        // only then can processing events deliver them all.
        pool.waitForDone();
        QCoreApplication::processEvents();
    }

    FakeScheduler scheduler;
    QThreadPool pool;
    std::unique_ptr<GlowField> field;
    std::vector<Scheduled> scheduled;
    std::vector<GlowSegment> ready;
};

} // namespace

class TestGlowField : public QObject
{
    Q_OBJECT

private slots:
    void extendKeepsOneSecondAhead()
    {
        Harness h;
        const double t = 5.0;
        h.scheduler.advance(t);
        h.field->extend();
        QCOMPARE(h.scheduled.size(), size_t(1));
        QCOMPARE(h.scheduled[0].start, t);
        QCOMPARE(h.field->horizon(), t + 1);

        // At 5.5 only half a second is left before the horizon at 6, so a segment is added, and it
        // starts at 6 to leave no gap.
        h.scheduler.advance(0.5);
        h.field->extend();
        QCOMPARE(h.scheduled.size(), size_t(2));
        QCOMPARE(h.scheduled[1].start, t + 1);
        QCOMPARE(h.field->horizon(), t + 2);

        // At 5.9 the horizon at 7 is 1.1 s away, so nothing is added.
        h.scheduler.advance(0.4);
        h.field->extend();
        QCOMPARE(h.scheduled.size(), size_t(2));

        // After a pause the next segment starts now, not in the past.
        h.scheduler.advance(1.6);
        // The clock is at 7.5, past the horizon at 7, so the segment runs from 7.5 to 8.5.
        h.field->extend();
        QCOMPARE(h.scheduled.size(), size_t(3));
        QCOMPARE(h.scheduled[2].start, t + 2.5);
        QCOMPARE(h.field->horizon(), t + 3.5);

        QStringList keys;
        for (const auto &s : h.scheduled)
            keys << s.key;
        QCOMPARE(keys, QStringList({"glow-1", "glow-2", "glow-3"}));
        // Keys are counted per field: a second field begins at glow-1 again.
        Harness fresh;
        fresh.field->extend();
        QCOMPARE(fresh.scheduled.front().key, QStringLiteral("glow-1"));
    }

    void segmentsArriveContinuous()
    {
        Harness h;
        const QImage still = h.field->stillImage();
        QCOMPARE(still.size(), QSize(GlowField::kWidth, GlowField::kHeight));
        h.field->setShown(true);
        h.field->setAnimating(true);
        h.scheduler.advance(0.5);
        h.field->extend();
        // Stopping the animation does not discard the two segments already planned; they still
        // arrive below.
        h.field->setAnimating(false);
        h.settle();
        QCOMPARE(h.ready.size(), size_t(2));
        const GlowSegment &a = h.ready[0], &b = h.ready[1];
        // Ten steps with both ends included make 11 images, so neighbouring segments share the
        // image at their border.
        QCOMPARE(a.images.size(), 11);
        // The first segment starts from the still image; each starts where the last ended.
        QCOMPARE(a.images.first(), still);
        QCOMPARE(b.images.first(), a.images.last());
        QVERIFY(a.images.last() != a.images.first()); // the colours moved
        // The still image moves on to the last one rendered, so a glow at rest shows where the
        // motion ended.
        QCOMPARE(h.field->stillImage(), b.images.last());
    }

    void failedFrameDropsItsSegment()
    {
        // Shared and atomic, since the renderer is called both on the test's thread and on the
        // worker.
        auto calls = std::make_shared<std::atomic<int>>(0);
        // Call 0 is the still image; the fourth frame of the first segment fails.
        Harness h([calls](const GlowKernel::Frame &f, int w, int height) {
            // The count goes up before the comparison: the still image makes it 1, so 5 is the
            // fourth render after it.
            return ++*calls == 5 ? QImage() : GlowKernel::render(f, w, height);
        });
        const QImage still = h.field->stillImage();
        h.field->extend();
        h.settle();
        QVERIFY(h.ready.empty());
        // A dropped segment leaves the still image as it was, so the next one does not start from
        // colours that were not shown.
        QCOMPARE(h.field->stillImage(), still);
        h.scheduler.advance(0.5);
        h.field->extend();
        h.settle();
        QCOMPARE(h.ready.size(), size_t(1));
        // The dropped segment used up glow-1, and its key is not given out again.
        QCOMPARE(h.ready[0].key, QStringLiteral("glow-2"));
    }

    void lateResultsDoNothing()
    {
        // Held by a shared pointer, because the renderer on the worker may still read it after the
        // field is gone.
        auto release = std::make_shared<std::atomic<bool>>(false);
        Harness h([release](const GlowKernel::Frame &f, int w, int height) {
            // Held on the worker until the field is gone.
            while (QThread::currentThread() != QCoreApplication::instance()->thread() && !release->load())
                QThread::yieldCurrentThread();
            return GlowKernel::render(f, w, height);
        });
        h.field->extend();
        // The worker is still held here, so the field has to go without waiting for its render; a
        // wait would hang the test. The still image is rendered on the test's own thread, which
        // the loop lets through.
        h.field.reset();
        release->store(true);
        h.settle(); // the result comes back to no field: nothing happens
        QVERIFY(h.ready.empty());
    }

    void animatesOnlyWhileShown()
    {
        Harness h;
        h.field->setAnimating(true);
        QVERIFY(h.scheduled.empty()); // not on screen yet
        QCOMPARE(h.scheduler.pendingCount(), size_t(0));

        // Showing the field is what starts it: the first segment is planned at once, from time 0.
        h.field->setShown(true);
        QCOMPARE(h.scheduled.size(), size_t(1));
        QVERIFY(h.field->renewing());

        // The same value again restarts nothing.
        h.scheduler.advance(0.5);
        h.field->setAnimating(true);
        QCOMPARE(h.scheduled.size(), size_t(1));

        // The renewal adds about one segment a second.
        h.scheduler.advance(3.0);
        // The clock is at 3.5 and the segments start at 0, 1, 2 and 3, which carries the glow to
        // 4.
        QCOMPARE(h.scheduled.size(), size_t(4));
        QCOMPARE(h.scheduled.back().start, 3.0);

        h.field->setAnimating(false);
        QVERIFY(!h.field->renewing());
        QCOMPARE(h.scheduler.pendingCount(), size_t(0));
        h.scheduler.advance(5.0);
        QCOMPARE(h.scheduled.size(), size_t(4));

        // Animation starts again while shown, then hiding alone has to stop the renewal, though
        // the animating flag stays set.
        h.field->setAnimating(true);
        h.field->setShown(false);
        QCOMPARE(h.scheduler.pendingCount(), size_t(0));
        h.settle();
    }

    void playbackBlendsNeighbours()
    {
        // Each image is one flat grey whose level is its number, so a red value read back tells
        // which image was picked.
        auto solid = [](int v) {
            QImage image(2, 2, QImage::Format_ARGB32_Premultiplied);
            image.fill(qRgba(v, v, v, 255));
            return image;
        };
        QList<QImage> first, second;
        for (int i = 0; i <= 10; ++i) {
            first << solid(i);
            second << solid(100 + i);
        }
        GlowPlayback playback;
        // Delivered out of order; the start times order them.
        playback.add({"glow-2", 6.0, second});
        playback.add({"glow-1", 5.0, first});
        playback.add({"glow-3", 7.0, {solid(1)}}); // one image cannot play
        QCOMPARE(playback.size(), size_t(2));
        const QImage still = solid(255);

        struct Row { double t; int from; int to; double mix; };
        // Ten steps fill a second: 5.25 is step 2.5, so images 2 and 3 at a mix of 0.5. At 6.0 the
        // second segment already takes over with image 100, and before 5 or from 7 on both images
        // are the still one, 255.
        for (const Row &r : {Row{4.9, 255, 255, 0.0}, Row{5.0, 0, 1, 0.0}, Row{5.25, 2, 3, 0.5},
                             Row{5.99, 9, 10, 0.9}, Row{6.0, 100, 101, 0.0},
                             Row{7.0, 255, 255, 0.0}}) {
            const GlowPlayback::Frame f = playback.frameAt(r.t, still);
            QCOMPARE(qRed(f.from.pixel(0, 0)), r.from);
            QCOMPARE(qRed(f.to.pixel(0, 0)), r.to);
            QVERIFY(std::abs(f.mix - r.mix) < 1e-9);
        }
        QVERIFY(playback.playing(6.5));
        // A segment ends just before its last moment: the one from 5 to 6 is dropped at 6.0, and
        // the one from 6 to 7 no longer plays at 7.0.
        playback.prune(6.0);
        QCOMPARE(playback.size(), size_t(1));
        QVERIFY(!playback.playing(7.0));
        playback.prune(7.0);
        QCOMPARE(playback.size(), size_t(0));
    }

    void layoutFollowsPose_data()
    {
        QTest::addColumn<double>("pose");
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<bool>("warm");
        QTest::addColumn<bool>("glass");
        QTest::addColumn<double>("opacity"); // < 0: not drawn
        QTest::newRow("closed, cold") << 0.0 << true << false << true << -1.0;
        // A warm glow is still laid out when closed, at an opacity of 0.001, where a cold one is
        // left out.
        QTest::newRow("closed, warm") << 0.0 << true << true << true << 0.001;
        QTest::newRow("just open") << 0.0011 << true << false << true << 0.25;
        QTest::newRow("disabled") << 1.0 << false << true << true << -1.0;
        QTest::newRow("no GPU glass") << 1.0 << true << true << false << -1.0;
        QTest::newRow("NaN pose, cold") << qQNaN() << true << false << true << -1.0;
    }

    void layoutFollowsPose()
    {
        QFETCH(double, pose);
        QFETCH(bool, enabled);
        QFETCH(bool, warm);
        QFETCH(bool, glass);
        QFETCH(double, opacity);
        const auto layout = glassGlowLayout(pose, enabled, warm, glass);
        // A negative expected opacity stands for no layout at all, so the value is compared only
        // when there is one.
        QCOMPARE(layout.has_value(), opacity >= 0);
        if (layout)
            QCOMPARE(layout->opacity, opacity);
    }

    void layoutReferenceValues()
    {
        // Closed, there is a layout to read only because the glow is warm; the open one below is
        // there even when cold.
        const auto closed = *glassGlowLayout(0.0, true, true, true);
        QCOMPARE(closed.scaleX, 0.5);
        QCOMPARE(closed.scaleY, 0.5);
        QCOMPARE(closed.anchorY, 0.25);
        QCOMPARE(closed.blurRadius, 10.0);
        QCOMPARE(closed.offsetY, 12.0);
        const auto open = *glassGlowLayout(1.0, true, false, true);
        QCOMPARE(open.scaleX, 2.5);
        QCOMPARE(open.scaleY, 0.8);
        QCOMPARE(open.anchorY, 0.3);
        QCOMPARE(open.blurRadius, 40.0);
        QCOMPARE(open.offsetY, 36.0);
    }
};

TARVIK_TEST_GUILESS_MAIN(TestGlowField)
#include "test_glow_field.moc"
