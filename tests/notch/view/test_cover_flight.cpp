// The album cover's flight in one panel: rounded reports, latches after a quiet 0.3 s in
// each end's resting state, when a flight is possible, and the hero between the ends.
#include "fake_scheduler.h"
#include "notch/view/cover_flight.h"

#include <QSignalSpy>
#include <QTest>

#include <limits>
#include <memory>

using namespace tarvik;
using tarvik::testing::FakeScheduler;

// Checks how one panel's CoverFlight turns reported cover rectangles into the two ends of a
// flight. A test reports live rectangles, moves a fake clock past the 0.3 s quiet time and then
// reads the latched ends, the target or whether a flight is possible. The panel state is supplied
// through a callback, so a test sets it by changing a plain struct. The last cases need no panel:
// they check the geometry helpers and the hero drawn at a given progress.
class CoverFlightTest : public QObject {
    Q_OBJECT

    struct Panel {
        // The flight borrows the scheduler and reads the state through the captured this, so it is
        // declared last and destroyed first, and a Panel must stay where it was made.
        FakeScheduler scheduler;
        CoverFlight::PanelNow now;
        std::unique_ptr<CoverFlight> flight =
            std::make_unique<CoverFlight>(scheduler, [this] { return now; });
    };

private Q_SLOTS:
    void reportsRoundHalvesAwayFromZero_data()
    {
        QTest::addColumn<QRectF>("reported");
        QTest::addColumn<QRectF>("stored");
        // Rounding is to the nearest half: 10.26 doubled is 20.52, rounds to 21 and gives 10.5,
        // while 3.74 gives 7.48, 7 and 3.5.
        QTest::newRow("up") << QRectF(10.26, 3.74, 30, 30) << QRectF(10.5, 3.5, 30, 30);
        QTest::newRow("down") << QRectF(10.24, 3.76, 30, 30) << QRectF(10.0, 4.0, 30, 30);
        // Exact ties move away from zero: -10.25 doubled is -20.5, which becomes -21 and so -10.5;
        // rounding ties upwards would give -10.
        QTest::newRow("negative half") << QRectF(-10.25, -0.75, 30, 30) << QRectF(-10.5, -1.0, 30, 30);
        QTest::newRow("negative size") << QRectF(40, 40, -30, -20) << QRectF(10, 20, 30, 20);
    }
    void reportsRoundHalvesAwayFromZero()
    {
        QFETCH(QRectF, reported);
        QFETCH(QRectF, stored);
        Panel p;
        p.flight->reportClosedLive(reported);
        const QRectF got = *p.flight->closedLive();
        // Compares part by part because QRectF's own equality is approximate; halves are exact in
        // binary, so plain equality is right here.
        QVERIFY2(got.x() == stored.x() && got.y() == stored.y() && got.width() == stored.width()
                     && got.height() == stored.height(),
                 qPrintable(QStringLiteral("%1 %2 %3 %4").arg(got.x()).arg(got.y()).arg(got.width()).arg(got.height())));
    }

    void equalReportsNotifyNobody()
    {
        Panel p;
        QSignalSpy spy(p.flight.get(), &CoverFlight::closedLiveChanged);
        p.flight->reportClosedLive(QRectF(10.26, 3.74, 30, 30));
        // 10.3 and 3.7 round to the same 10.5 and 3.5 as the report before, so the stored
        // rectangle does not change and no second signal is due.
        p.flight->reportClosedLive(QRectF(10.3, 3.7, 30, 30));
        QCOMPARE(spy.count(), 1);
        const double nan = std::numeric_limits<double>::quiet_NaN();
        p.flight->reportClosedLive(QRectF(nan, 0, 30, 30));
        QCOMPARE(spy.count(), 1);
    }

    void closedLatch_data()
    {
        QTest::addColumn<double>("width");
        QTest::addColumn<int>("mode");
        QTest::addColumn<bool>("scrubbing");
        QTest::addColumn<bool>("quickPeek");
        QTest::addColumn<bool>("hovering");
        QTest::addColumn<bool>("latched");
        QTest::newRow("resting closed") << 20.0 << int(NotchMode::closed) << false << false << false << true;
        QTest::newRow("12 wide") << 12.0 << int(NotchMode::closed) << false << false << false << true;
        QTest::newRow("36 wide") << 36.0 << int(NotchMode::closed) << false << false << false << false;
        QTest::newRow("open") << 20.0 << int(NotchMode::nook) << false << false << false << false;
        QTest::newRow("scrubbing") << 20.0 << int(NotchMode::closed) << true << false << false << false;
        QTest::newRow("quick peek") << 20.0 << int(NotchMode::closed) << false << true << false << false;
        QTest::newRow("hovered") << 20.0 << int(NotchMode::closed) << false << false << true << false;
    }
    void closedLatch()
    {
        QFETCH(double, width);
        QFETCH(int, mode);
        QFETCH(bool, scrubbing);
        QFETCH(bool, quickPeek);
        QFETCH(bool, hovering);
        QFETCH(bool, latched);
        Panel p;
        p.now = {NotchMode(mode), scrubbing, quickPeek, hovering};
        p.flight->reportClosedLive(QRectF(-100, 6, width, 20));
        // 0.29 s and then 0.31 s stand on either side of the 0.3 s limit, so rounding in the added
        // times cannot decide the result.
        p.scheduler.advance(0.29);
        QVERIFY(!p.flight->closed());
        p.scheduler.advance(0.02);
        QCOMPARE(p.flight->closed().has_value(), latched);
    }

    // A cover latched while the wings stood apart, then come to rest too small to fly from:
    // no flight from where nothing is drawn.
    void restingTooSmallLeavesNoClosedEnd()
    {
        Panel p;
        p.flight->reportClosedLive(QRectF(-160, 36, 17.5, 17.5));
        p.scheduler.advance(0.4);
        QVERIFY(p.flight->closed());
        QSignalSpy changed(p.flight.get(), &CoverFlight::closedChanged);
        // 10.5 is below the 12 that still latches, so once this report has been quiet for 0.3 s it
        // removes the earlier end instead of leaving it in place.
        p.flight->reportClosedLive(QRectF(-88, 2.5, 10.5, 10.5));
        p.scheduler.advance(0.4);
        QVERIFY(!p.flight->closed());
        QCOMPARE(changed.count(), 1);
        QVERIFY(!p.flight->canFly(true, true, true));
    }

    // The classic look's pair: a cover that shows starts where the other was last drawn.
    void classicCoverStartsAtTheOthersLastFrame()
    {
        Panel p;
        QVERIFY(!p.flight->albumCoverStart(true).isValid());
        p.flight->reportAlbumCover(false, QRectF(-90, 4, 20, 20));
        p.flight->reportAlbumCover(false, QRectF(-88, 3, 22, 22));
        p.flight->reportAlbumCover(false, QRectF(qQNaN(), 3, 22, 22));
        p.flight->reportAlbumCover(false, QRectF(-88, 3, 0, 0));
        // The argument names the cover about to show, and the answer is the other's last usable
        // frame: the reports with NaN and with zero size are passed over, leaving the one at -88.
        QCOMPARE(p.flight->albumCoverStart(true).toRectF(), QRectF(-88, 3, 22, 22));
        QVERIFY(!p.flight->albumCoverStart(false).isValid());
        p.flight->reportAlbumCover(true, QRectF(-300, 60, 64, 64));
        QCOMPARE(p.flight->albumCoverStart(false).toRectF(), QRectF(-300, 60, 64, 64));
    }

    void newerReportsRestartTheLatch()
    {
        Panel p;
        p.now.mode = NotchMode::nook;
        p.flight->reportOpenLive(QRectF(0, 40, 100, 100));
        p.scheduler.advance(0.2);
        p.flight->reportOpenLive(QRectF(0, 50, 100, 100));
        p.scheduler.advance(0.2);
        // This is 0.4 s after the first report but 0.2 s after the second, so nothing has latched;
        // the next step brings the second to 0.31 s.
        QVERIFY(!p.flight->open());
        p.scheduler.advance(0.11);
        QCOMPARE(p.flight->open()->y(), 50.0);

        // The player's cover going clears the live frame only; the latched one stays.
        p.flight->reportOpenLive(std::nullopt);
        QVERIFY(!p.flight->openLive());
        QVERIFY(p.flight->open());
        QCOMPARE(p.flight->openTarget(true, false), p.flight->open());
    }

    // A panel rebuilt inside the 0.3 s takes its latch with it.
    void latchEndsWithItsPanel()
    {
        Panel p;
        p.flight->reportClosedLive(QRectF(-100, 6, 20, 20));
        QVERIFY(p.flight->latchPending());
        p.flight.reset();
        p.scheduler.advance(1);
        QCOMPARE(p.scheduler.pendingCount(), std::size_t(0));
    }

    void canFlyAndTargets()
    {
        Panel p;
        QVERIFY(!p.flight->canFly(true, true, true));
        p.flight->reportClosedLive(QRectF(-100, 6, 20, 20));
        p.scheduler.advance(0.3);
        QVERIFY(!p.flight->canFly(true, true, true)); // no open end yet
        p.flight->reportOpenLive(QRectF(-150, 60, 100, 100));
        // For the open end a live report is enough, with no wait for a latch; the closed end was
        // latched by the 0.3 s above.
        QVERIFY(p.flight->canFly(true, true, true));
        QVERIFY(!p.flight->canFly(false, true, true));
        QVERIFY(!p.flight->canFly(true, false, true));
        QVERIFY(!p.flight->canFly(true, true, false));

        p.now.mode = NotchMode::nook;
        // The mode changed to nook after the report was made and the frame at 60 still latches, so
        // the state is read when the quiet time ends.
        p.scheduler.advance(0.3);
        p.flight->reportOpenLive(QRectF(-150, 70, 100, 100));
        QCOMPARE(p.flight->openTarget(true, false)->y(), 70.0); // resting open: the live frame
        QCOMPARE(p.flight->openTarget(true, true)->y(), 60.0);  // scrubbing: the latched one
        QCOMPARE(p.flight->openTarget(false, false)->y(), 60.0);
    }

    void flightSpace()
    {
        // Horizontal positions count from the container's middle: 700 - 1512 / 2 = -56.
        QCOMPARE(CoverFlight::frameInFlightSpace(QRectF(700, 5, 20, 20), QRectF(0, 0, 1512, 500)),
                 QRectF(-56, 5, 20, 20));
        QCOMPARE(CoverFlight::frameInFlightSpace(QRectF(700, 5, 20, 20), std::nullopt), QRectF(700, 5, 20, 20));
    }

    void hero()
    {
        const QRectF from(-100, 6, 20, 20);
        const QRectF to(-150, 60, 100, 100);
        QCOMPARE(coverHero(0, from, to), (CoverHero{from, 7, 0}));
        QCOMPARE(coverHero(1, from, to), (CoverHero{to, 28, 0}));
        // With the ends at radius 7 and 28, the halfway radius is their mean, 17.5; the blur is 0
        // at both ends and 8 in the middle.
        const CoverHero half = coverHero(0.5, from, to);
        QCOMPARE(half.cornerRadius, 17.5);
        QCOMPARE(half.blur, 8.0);
        QCOMPARE(coverHero(7, from, to).frame, to); // progress is clamped
        QCOMPARE(coverHero(1, from, QRectF(0, 0, -40, 10)).frame.width(), 0.0);
    }

    void posedStartFrame()
    {
        // The posed size is 20 x 1.2 = 24, and the centre moves from (20, 15) to (23.4, 18).
        QCOMPARE(posedClosedRect(QRectF(10, 5, 20, 20), true), QRectF(11.4, 6, 24, 24));
        QCOMPARE(posedClosedRect(QRectF(10, 5, 20, 20), false), QRectF(10, 5, 20, 20));
    }
};

TARVIK_TEST_GUILESS_MAIN(CoverFlightTest)
#include "test_cover_flight.moc"
