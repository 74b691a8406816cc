// The Nook player's scrubber on virtual time: its time text, one seek per release, and a
// drag begun just after a release keeping its position.
#include "fake_now_playing.h"
#include "fake_scheduler.h"
#include "media/media_views.h"
#include "media/scrubber_model.h"

#include <QtTest>

#include <cmath>
#include <limits>

using namespace tarvik;
using namespace tarvik::testing;

class ScrubberModelTest : public QObject {
    Q_OBJECT

    FakeScheduler scheduler_;
    std::unique_ptr<FakeNowPlayingService> service_;
    std::unique_ptr<MediaManager> model_;
    std::unique_ptr<MediaViews> views_;

    void cleanup()
    {
        views_.reset();
        model_.reset();
    }

    // Counts the log lines containing "seek"; init makes a new service for each run, so the count
    // starts at zero.
    int seeks() const { return int(service_->log.filter(QStringLiteral("seek")).size()); }

private Q_SLOTS:
    void init()
    {
        // The old views and model point at the old service, so they go first, views before model,
        // and only then is the service replaced. The scheduler is kept, so virtual time carries on
        // from run to run.
        views_.reset();
        model_.reset();
        service_ = std::make_unique<FakeNowPlayingService>(scheduler_);
        MediaManager::Collaborators c;
        c.scheduler = &scheduler_;
        c.service = service_.get();
        model_ = std::make_unique<MediaManager>(std::move(c));
        scheduler_.runPending();
        MediaViews::Collaborators v;
        v.shared = model_.get();
        v.scheduler = &scheduler_;
        views_ = std::make_unique<MediaViews>(std::move(v));
    }

    void timeText_data()
    {
        QTest::addColumn<double>("seconds");
        QTest::addColumn<QString>("text");
        // Seconds are cut, not rounded: 245.9 is 4 * 60 + 5.9, shown as 4:05.
        QTest::newRow("four minutes") << 245.9 << "4:05";
        // There is no hours field; minutes simply grow past 59.
        QTest::newRow("an hour") << 3600.0 << "60:00";
        QTest::newRow("negative") << -1.0 << "0:00";
        QTest::newRow("not a number") << std::nan("") << "0:00";
        // Unlike NaN, infinity gives a huge finite time: 76861433640456465 * 60 + 4 is 2^62
        // seconds.
        QTest::newRow("infinite") << std::numeric_limits<double>::infinity() << "76861433640456465:04";
    }
    void timeText()
    {
        QFETCH(double, seconds);
        QFETCH(QString, text);
        QCOMPARE(scrubberTimeText(seconds), text);
    }

    void seeksOncePerReleaseAndKeepsALateDrag()
    {
        ScrubberModel scrubber;
        scrubber.setManager(model_.get());
        scrubber.setViews(views_.get());
        scrubber.setActive(true);

        scrubber.release(); // no drag: no seek
        QCOMPARE(seeks(), 0);

        // Two drags before one release: the later position replaces the earlier, and only 42 is
        // sent.
        scrubber.drag(30);
        scrubber.drag(42);
        QCOMPARE(scrubber.position(), 42.0);
        scrubber.release();
        // The first release used up the drag, so this one has nothing to seek to.
        scrubber.release();
        QCOMPARE(seeks(), 1);
        QVERIFY(service_->log.filter(QStringLiteral("seek")).last().endsWith(QStringLiteral(" 42")));

        // A new drag 0.2 s after the release: the old clearing leaves it alone.
        scheduler_.advance(0.2);
        scrubber.drag(90);
        // Now 0.5 s after the first release, later than the 0.41 s that suffices for clearing at
        // the end of this test, so a clearing left over from that release would already have wiped
        // the 90.
        scheduler_.advance(0.3);
        QCOMPARE(scrubber.position(), 90.0);
        scrubber.release();
        QCOMPARE(seeks(), 2);
        scheduler_.advance(0.41);
        // No report was ever sent to this model, so playback's own position is 0.
        QCOMPARE(scrubber.position(), 0.0); // playback's position again
    }
};

TARVIK_TEST_GUILESS_MAIN(ScrubberModelTest)
#include "test_scrubber_model.moc"
