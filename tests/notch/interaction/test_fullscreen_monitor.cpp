/*
 * Checks which screens count as covered by a fullscreen window, first in the plain function
 * fullscreenScreens() and then through FullscreenMonitor. The fake window source stores each
 * scan's callback, so a test decides when and in which order the answers arrive. A change in
 * windows or screens leads to a delayed scan, while scan() asks at once. The flags in an answer
 * follow the order of the screens in its request, and the monitor turns them into a dictionary by
 * screen key.
 */
#include "notch/interaction/fullscreen_monitor.h"
#include "platform/fullscreen_windows.h"
#include "support/fake_scheduler.h"
#include "support/test_services.h"

#include <QSignalSpy>
#include <QtTest>

using namespace tarvik;
using namespace tarvik::testing;

namespace {

// Keeps each scan request until the test answers it.
class FakeWindows final : public FullscreenWindows {
public:
    struct Request {
        QList<QRect> screens;
        std::function<void(QList<bool>)> done;
    };
    void scan(const QList<QRect>& screens, QObject*, std::function<void(QList<bool>)> done) override
    {
        // Requests stay in the order made, so index 0 is the scan from the monitor's constructor.
        // The context object is ignored; a callback may be run only while the monitor exists.
        requests.append({screens, std::move(done)});
    }
    void changed() { Q_EMIT somethingChanged(); }
    QList<Request> requests;
};

ScreenInfo screen(const QString& key, QRect frame, double scale = 1.0)
{
    ScreenInfo s;
    s.key = key;
    s.frame = frame;
    s.scale = scale;
    return s;
}

// The monitor is built from the three fakes, so they are declared before it and outlive it.
struct Fixture {
    FakeScheduler scheduler;
    FakeScreenProvider screens;
    FakeWindows windows;
    std::unique_ptr<FullscreenMonitor> monitor;
    Fixture()
    {
        // The list is filled before the monitor is created, because its constructor already scans.
        // B stands to the right of A and 400 higher, which gives it a negative y.
        screens.list = {screen("A", {0, 0, 1512, 982}), screen("B", {1512, -400, 1920, 1080})};
        monitor = std::make_unique<FullscreenMonitor>(scheduler, screens, &windows);
    }
};

} // namespace

class TestFullscreenMonitor : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void scanOfWindows_data()
    {
        // Each window is its frame, whether it is fullscreen, and whether it counts at all. The
        // second column has one flag per screen.
        QTest::addColumn<QList<ScannedWindow>>("windows");
        QTest::addColumn<QList<bool>>("marked");
        const QList<QRect> none;
        QTest::newRow("fullscreen on the first") << QList<ScannedWindow>{{{0, 0, 1512, 982}, true, true}}
                                                 << QList<bool>{true, false};
        // Root coordinates as they are: a screen above the first shifts nothing.
        QTest::newRow("on the raised screen") << QList<ScannedWindow>{{{1512, -400, 1920, 1080}, true, true}}
                                              << QList<bool>{false, true};
        // The window spans x 1000 to 1999 and the screens meet at 1512, so it covers a part of
        // each. Overlap is enough; a screen need not be filled.
        QTest::newRow("across both") << QList<ScannedWindow>{{{1000, 0, 1000, 500}, true, true}}
                                     << QList<bool>{true, true};
        // The height limit is exclusive: 100 is ignored and 101 counts.
        QTest::newRow("100 high") << QList<ScannedWindow>{{{0, 0, 1512, 100}, true, true}} << QList<bool>{false, false};
        QTest::newRow("101 high") << QList<ScannedWindow>{{{0, 0, 1512, 101}, true, true}} << QList<bool>{true, false};
        QTest::newRow("not fullscreen") << QList<ScannedWindow>{{{0, 0, 1512, 982}, false, true}}
                                        << QList<bool>{false, false};
        QTest::newRow("a dock or our own") << QList<ScannedWindow>{{{0, 0, 1512, 982}, true, false}}
                                           << QList<bool>{false, false};
        QTest::newRow("zero size") << QList<ScannedWindow>{{{0, 0, 0, 0}, true, true}} << QList<bool>{false, false};
    }
    void scanOfWindows()
    {
        QFETCH(QList<ScannedWindow>, windows);
        QFETCH(QList<bool>, marked);
        QCOMPARE(fullscreenScreens(windows, {{0, 0, 1512, 982}, {1512, -400, 1920, 1080}}), marked);
    }

    void aBurstGivesOneScanAfterTheLast()
    {
        Fixture f;
        QCOMPARE(f.windows.requests.size(), 1); // the scan at creation
        f.windows.changed();
        f.scheduler.advance(0.05);
        f.screens.notify();
        // The changes come at 0 and 0.05, and this step ends at 0.169 with no scan yet. One is
        // there at 0.171, so the 0.12 delay counts from the last change; counted from the first,
        // it would have ended at 0.12.
        f.scheduler.advance(0.119);
        QCOMPARE(f.windows.requests.size(), 1);
        f.scheduler.advance(0.002);
        QCOMPARE(f.windows.requests.size(), 2);
        // Device pixels in the root space.
        f.screens.list[0].scale = 2.0;
        // No change was announced, so scan() has to read the screen list afresh and ask without
        // the delay. At scale 2, 1512 x 982 becomes 3024 x 1964.
        f.monitor->scan();
        QCOMPARE(f.windows.requests.last().screens.first(), QRect(0, 0, 3024, 1964));
    }

    void staleAndEqualResultsNotifyNobody()
    {
        Fixture f;
        QSignalSpy changed(f.monitor.get(), &FullscreenMonitor::fullScreenStateDictChanged);
        f.monitor->scan();
        // This answer would mark A, but it belongs to the constructor's scan, so it must be
        // dropped.
        f.windows.requests[0].done({true, false}); // overtaken by the second request
        QCOMPARE(changed.count(), 0);
        QVERIFY(!f.monitor->isFullScreen("A"));
        f.windows.requests[1].done({true, false});
        QCOMPARE(changed.count(), 1);
        QVERIFY(f.monitor->isFullScreen("A"));
        f.monitor->scan();
        // This is the latest request, yet its flags equal those already held, so the count stays
        // at 1.
        f.windows.requests[2].done({true, false});
        QCOMPARE(changed.count(), 1);
    }

    void aScreenGoneMidScanDropsItsFlag()
    {
        Fixture f;
        // The request was sent with both screens, so its answer still has two flags. B is gone by
        // then, and its true must neither create an entry nor slip over to A.
        f.screens.list.removeLast();
        f.windows.requests[0].done({false, true});
        QCOMPARE(f.monitor->fullScreenStateDict(), (QMap<QString, bool>{{"A", false}}));
    }

    void withoutAWindowSourceNothingIsFullscreen()
    {
        FakeScheduler scheduler;
        FakeScreenProvider screens;
        screens.list = {screen("A", {0, 0, 100, 100})};
        FullscreenMonitor monitor(scheduler, screens, nullptr);
        // With no source the dictionary stays empty; A does not get an entry set to false.
        QVERIFY(monitor.fullScreenStateDict().isEmpty());
    }
};

TARVIK_TEST_GUILESS_MAIN(TestFullscreenMonitor)
#include "test_fullscreen_monitor.moc"
