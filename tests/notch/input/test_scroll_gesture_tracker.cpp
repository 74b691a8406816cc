// The scroll gesture tracker: recorded gestures through the synthesizer into the
// tracker on virtual time, its smoothing step by step, and its reset.
#include "notch/input/scroll_gesture_tracker.h"
#include "notch/input/wheel_phase_synthesizer.h"
#include "recorded_gestures.h"

#include <QTest>

#include <cmath>
#include <memory>

using namespace tarvik;
using namespace tarvik::testing;


namespace {

// Checks how finger movement becomes a drag. The row-driven test sends recordings through a
// synthesizer, whose samples feed the tracker, and compares the counts, the last translation and
// the release speed that the callbacks report. The other tests hand phased samples straight to the
// tracker, so the smoothed values can be worked out by hand. The tracker sums raw deltas for the
// translation, but blends delta and velocity with their earlier values.
constexpr double kFast = 500.0; // the speed rules' threshold, points per second

ScrollSample phased(ScrollPhase phase, double t, QPointF delta = {})
{
    ScrollSample s;
    s.phase = phase;
    s.timestamp = t;
    s.delta = delta;
    return s;
}

// Keeps the sign of the component with the larger magnitude: (3, -4) gives -4. On a tie the height
// is taken.
double dominant(QSizeF v)
{
    return std::abs(v.width()) > std::abs(v.height()) ? v.width() : v.height();
}

} // namespace

// Qt Test runs the private slots as tests and calls recordedGestures once for each row that
// recordedGestures_data adds; the shared name is what ties the two together.
class ScrollGestureTrackerTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void recordedGestures_data()
    {
        QTest::addColumn<Recording>("recording");
        QTest::addColumn<int>("changes");
        QTest::addColumn<int>("ends");
        QTest::addColumn<QSizeF>("translation"); // at the last end
        QTest::addColumn<bool>("fast");          // released faster than the threshold

        // Each step of -32 becomes 4 pt to the right, so six of them give 24. At 10 ms apart that
        // is 400 pt/s, below kFast.
        const Recording horizontal = burst(0, 6, 10, {-32, 0});
        QTest::newRow("slow two-finger scroll") << slowTwoFingerScroll() << 10 << 1 << QSizeF(0, 20) << false;
        QTest::newRow("fast flick up") << fastFlickUp() << 8 << 1 << QSizeF(0, -99) << true;
        QTest::newRow("reversal") << reversal() << 8 << 1 << QSizeF(0, 0) << false;
        QTest::newRow("diagonal") << diagonal() << 6 << 1 << QSizeF(18, 18) << false;
        QTest::newRow("horizontal swipe") << horizontal << 6 << 1 << QSizeF(24, 0) << false;
        QTest::newRow("wheel detents are no drag") << wheelDetents() << 0 << 0 << QSizeF(0, 0) << false;
        // The first burst moves +6 and the second -6. A sum carried over the first end would
        // finish at 0.
        QTest::newRow("two gestures, the second from zero") << burstThenSilence() << 6 << 2 << QSizeF(0, -6) << false;
        // The changes 4 + 4 + 2 make 10; the momentum steps of 2 and 1 after the end would make it
        // 13.
        QTest::newRow("platform phases, momentum unseen") << platformPhased() << 3 << 1 << QSizeF(0, 10) << false;
    }
    void recordedGestures()
    {
        QFETCH(Recording, recording);
        QFETCH(int, changes);
        QFETCH(int, ends);
        QFETCH(QSizeF, translation);
        QFETCH(bool, fast);

        FakeScheduler scheduler;
        ScrollGestureTracker tracker;
        int changed = 0;
        int ended = 0;
        double fastestWhileMoving = 0;
        // Zeroed explicitly because a default QSizeF is (-1, -1), and the detent row compares
        // these values without any end having set them.
        QSizeF endTranslation(0, 0);
        QSizeF releaseVelocity(0, 0);
        tracker.onDragChanged = [&](QSizeF, QPointF, QSizeF v, std::function<void()>) {
            ++changed;
            // The peak is kept because a spike in mid-gesture may have faded from the smoothed
            // velocity by the release.
            fastestWhileMoving = std::max(fastestWhileMoving, std::abs(dominant(v)));
        };
        tracker.onDragEnded = [&](QSizeF t, QPointF, QSizeF v) {
            ++ended;
            endTranslation = t;
            releaseVelocity = v;
        };
        // Declared after the scheduler and tracker it refers to, so it is destroyed before them.
        WheelPhaseSynthesizer synth(scheduler, [&](const ScrollSample& s) { tracker.handleScroll(s); });
        play(recording, scheduler, [&](const ScrollSample& s) { synth.feed(s); });

        QCOMPARE(changed, changes);
        QCOMPARE(ended, ends);
        QCOMPARE(endTranslation, translation);
        QVERIFY(!tracker.capturing());
        if (fast) {
            QVERIFY2(std::abs(dominant(releaseVelocity)) > kFast, qPrintable(QString::number(dominant(releaseVelocity))));
        } else {
            // No single event may read as a fast swipe in a gentle gesture.
            QVERIFY2(fastestWhileMoving <= kFast, qPrintable(QString::number(fastestWhileMoving)));
            QVERIFY(std::abs(dominant(releaseVelocity)) <= kFast);
        }
    }

    void smoothingFollowsEachEvent()
    {
        ScrollGestureTracker tracker;
        QList<QSizeF> translations;
        QList<QPointF> deltas;
        QList<QSizeF> velocities;
        tracker.onDragChanged = [&](QSizeF t, QPointF d, QSizeF v, std::function<void()>) {
            translations << t;
            deltas << d;
            velocities << v;
        };
        tracker.handleScroll(phased(ScrollPhase::began, 1.0, {7, 7})); // a began delta moves nothing
        tracker.handleScroll(phased(ScrollPhase::changed, 1.01, {0, 10}));
        tracker.handleScroll(phased(ScrollPhase::changed, 1.02, {0, -4}));
        tracker.handleScroll(phased(ScrollPhase::changed, 1.02, {0, 6}));  // same time: velocity kept
        tracker.handleScroll(phased(ScrollPhase::changed, 1.015, {2, 0})); // time going back: kept too
        tracker.handleScroll(phased(ScrollPhase::stationary, 1.05));

        // The translation is the unsmoothed sum: 10, 10 - 4 = 6, 6 + 6 = 12, then 2 more in x.
        // Samples whose time stands still or runs back still count here.
        QCOMPARE(translations, (QList<QSizeF>{{0, 10}, {0, 6}, {0, 12}, {2, 12}}));
        // Six samples make four calls: began and stationary report no change.
        QCOMPARE(deltas.size(), 4);
        // Each value is 0.3 of the new delta plus 0.7 of the previous result: 3, then -1.2 + 2.1 =
        // 0.9, then 1.8 + 0.63 = 2.43. The axes blend separately, so the last step gives 0.6 and
        // 1.701.
        QCOMPARE(deltas[0], QPointF(0, 3));
        QCOMPARE(deltas[1], QPointF(0, 0.9));
        QCOMPARE(deltas[2], QPointF(0, 2.43));
        QCOMPARE(deltas[3], QPointF(0.6, 1.701));
        // Velocity takes 0.35 of the new speed and 0.65 of the old: 10 / 0.01 s = 1000 gives 350,
        // then -400 gives -140 + 227.5 = 87.5.
        QCOMPARE(velocities[0], QSizeF(0, 350));
        QCOMPARE(velocities[1], QSizeF(0, 87.5));
        QCOMPARE(velocities[2], QSizeF(0, 87.5));
        QCOMPARE(velocities[3], QSizeF(0, 87.5));
        QCOMPARE(tracker.smoothedVelocity(), QSizeF(0, 87.5));
    }

    // 5 pt 8 ms after began is 625 pt/s for one event; the reported velocity is smoothed.
    void theFirstEventOfAGentlePushIsNotFast()
    {
        ScrollGestureTracker tracker;
        // Starts as (-1, -1), so the comparison fails if the callback never runs.
        QSizeF velocity;
        tracker.onDragChanged = [&](QSizeF, QPointF, QSizeF v, std::function<void()>) { velocity = v; };
        tracker.handleScroll(phased(ScrollPhase::began, 0.0));
        tracker.handleScroll(phased(ScrollPhase::changed, 0.008, {0, -5}));
        QCOMPARE(velocity, QSizeF(0, -218.75));
    }

    void endReportsThenStartsFromZero()
    {
        ScrollGestureTracker tracker;
        QList<QSizeF> ends;
        tracker.onDragEnded = [&](QSizeF t, QPointF d, QSizeF v) {
            // One end appends three sizes, so a list of three means a single call. The sum is
            // already cleared when the callback runs, while the arguments still carry the values
            // from before.
            ends << t << QSizeF(d.x(), d.y()) << v;
            QCOMPARE(tracker.cumulativeTranslation(), QSizeF(0, 0));
        };
        tracker.handleScroll(phased(ScrollPhase::began, 0.0));
        QVERIFY(tracker.capturing());
        tracker.handleScroll(phased(ScrollPhase::changed, 0.01, {0, 10}));
        // A cancelled gesture is reported like an ended one. The 10 ms without movement do not
        // lower the velocity, which stays 350.
        tracker.handleScroll(phased(ScrollPhase::cancelled, 0.02));
        QVERIFY(!tracker.capturing());
        QCOMPARE(ends, (QList<QSizeF>{{0, 10}, {0, 3}, {0, 350}}));

        // Momentum after the end changes nothing and calls nothing.
        ScrollSample momentum = phased(ScrollPhase::none, 0.03, {0, 5});
        momentum.momentumPhase = ScrollPhase::changed;
        tracker.handleScroll(momentum);
        QCOMPARE(tracker.cumulativeTranslation(), QSizeF(0, 0));
        QCOMPARE(tracker.smoothedVelocity(), QSizeF(0, 0));
        QCOMPARE(ends.size(), 3);
    }

    void resetRestartsFromTheReceiversSide()
    {
        auto tracker = std::make_unique<ScrollGestureTracker>();
        std::function<void()> reset;
        QList<QSizeF> translations;
        tracker->onDragChanged = [&](QSizeF t, QPointF, QSizeF, std::function<void()> r) {
            translations << t;
            reset = r;
        };
        tracker->handleScroll(phased(ScrollPhase::began, 0.0));
        tracker->handleScroll(phased(ScrollPhase::changed, 0.01, {0, 10}));
        reset();
        QVERIFY(!tracker->capturing());
        QCOMPARE(tracker->cumulativeTranslation(), QSizeF(0, 0));
        QCOMPARE(tracker->smoothedScrollDelta(), QPointF());
        QCOMPARE(tracker->smoothedVelocity(), QSizeF(0, 350)); // the velocity runs on

        // No new began is needed: the next change after a reset counts from zero, giving 4 and not
        // 14.
        tracker->handleScroll(phased(ScrollPhase::changed, 0.02, {0, 4}));
        QCOMPARE(translations.last(), QSizeF(0, 4));

        // A reset kept past the tracker's life does nothing.
        tracker.reset();
        reset();
    }
};

// Q_OBJECT in a .cpp needs the generated moc file included after the class, or its meta-object is
// left undefined at link time.
TARVIK_TEST_MAIN(ScrollGestureTrackerTest)
#include "test_scroll_gesture_tracker.moc"
