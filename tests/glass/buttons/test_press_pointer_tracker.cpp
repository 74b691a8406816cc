// The press tracker over fake monitors: what it reports, when its monitors exist, and that
// a press always ends.
#include "glass/buttons/press_pointer_tracker.h"

#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

#include <map>

using namespace tarvik;

namespace {

// Keeps registered handlers in a map and calls them only when a test sends an event, so delivery
// is synchronous and the count of live monitors can be checked at any moment.
class FakeMonitors final : public PointerMonitors {
public:
    struct Entry {
        int kinds;
        Handler handler;
        bool global;
    };
    Token addLocal(int kinds, Handler h) override { return add(kinds, std::move(h), false); }
    Token addGlobal(int kinds, Handler h) override { return add(kinds, std::move(h), true); }
    void remove(Token t) override { entries.erase(t); }
    void send(bool global, PointerMonitorEvent e)
    {
        // Handlers may remove monitors while they run, which would invalidate iteration over the
        // live map. The loop walks a copy, and the lookup in the live map skips an entry that an
        // earlier handler has just removed.
        auto copy = entries;
        for (auto& [t, entry] : copy) {
            if (entry.global == global && (entry.kinds & e.kind) && entries.count(t))
                entry.handler(e);
        }
    }
    int count(bool global) const
    {
        int n = 0;
        for (const auto& [t, e] : entries)
            n += e.global == global;
        return n;
    }
    std::map<Token, Entry> entries;

private:
    Token add(int kinds, Handler h, bool global)
    {
        // Tokens count up from 1 and are not reused after removal, so a stale token in the copy
        // made by send() cannot match a newer monitor.
        entries[next] = {kinds, std::move(h), global};
        return next++;
    }
    Token next = 1;
};

struct PressRig {
    QQuickWindow window;
    QQuickItem* view = new QQuickItem(window.contentItem());
    FakeMonitors monitors;
    QPointF pointer{150, 150}; // global
    // Declared after the view, monitors and pointer it uses, so it is built after them and
    // destroyed before them. The lambda reads the pointer at each call, so a test moves the mouse
    // by assigning to it.
    PressPointerTracker tracker{view, monitors, [this] { return pointer; }};
    QList<QPointF> starts, moves;
    QList<bool> ups;

    PressRig()
    {
        // With the window at (100, 100), the view covers 20..60 by 30..58 in the scene and
        // 120..160 by 130..158 globally. The default pointer (150, 150) is therefore inside it.
        window.setGeometry(100, 100, 200, 200);
        view->setPosition({20, 30});
        view->setSize({40, 28});
        tracker.onStart = [this](QPointF p) { starts << p; };
        tracker.onMove = [this](QPointF p) { moves << p; };
        tracker.onUp = [this](bool inside) { ups << inside; };
    }
    void up(QPointF scenePos, QWindow* w = nullptr)
    {
        PointerMonitorEvent e;
        e.kind = PointerMonitorEvent::leftUp;
        e.window = w ? w : &window;
        e.windowPos = scenePos;
        monitors.send(false, e);
    }
};

} // namespace

class TestPressPointerTracker : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void startsOnceAndReportsDrags()
    {
        PressRig r;
        r.tracker.update(true);
        // Repeating the active state must add neither a second monitor nor a second start.
        r.tracker.update(true);
        QCOMPARE(r.monitors.count(false), 1);
        QCOMPARE(r.starts.size(), 1);
        PointerMonitorEvent drag;
        drag.kind = PointerMonitorEvent::leftDragged;
        drag.window = &r.window;
        drag.windowPos = QPointF(100, 40);
        r.monitors.send(false, drag);
        // Moves arrive in the view's coordinates, even beyond its bounds: scene (100, 40) less the
        // view's origin (20, 30) is (80, 10).
        QCOMPARE(r.moves, (QList<QPointF>{QPointF(80, 10)}));
        r.tracker.update(false);
        QCOMPARE(r.monitors.count(false), 0);
        QVERIFY(r.ups.isEmpty()); // deactivating reports nothing
    }

    void withoutAWindowItStartsSilently()
    {
        FakeMonitors monitors;
        QQuickItem view;
        PressPointerTracker tracker(&view, monitors, [] { return QPointF(); });
        int starts = 0;
        tracker.onStart = [&](QPointF) { ++starts; };
        tracker.update(true);
        tracker.update(true);
        // The monitor is installed even though no start is reported, and the second update adds no
        // other.
        QCOMPARE(monitors.count(false), 1);
        QCOMPARE(starts, 0);
    }

    void releaseContainment_data()
    {
        QTest::addColumn<QPointF>("scenePos");
        QTest::addColumn<bool>("inside");
        // The left and top edges count as inside, the right (20 + 40 = 60) and bottom (30 + 28 =
        // 58) do not. QRectF::contains accepts all four edges, so it would fail the next two rows.
        QTest::newRow("min edges") << QPointF(20, 30) << true;
        QTest::newRow("right edge") << QPointF(60, 40) << false;
        QTest::newRow("bottom edge") << QPointF(30, 58) << false;
        QTest::newRow("well outside") << QPointF(150, 150) << false;
    }
    void releaseContainment()
    {
        QFETCH(QPointF, scenePos);
        QFETCH(bool, inside);
        PressRig r;
        r.tracker.update(true);
        r.up(scenePos);
        QCOMPARE(r.ups, QList<bool>{inside});
        // A release does not end tracking.
        QVERIFY(r.tracker.isTracking());
    }

    void otherWindowsAreIgnored()
    {
        PressRig r;
        QQuickWindow other;
        r.tracker.update(true);
        // The point lies within the view's bounds, so only the window distinguishes this release.
        r.up({25, 35}, &other);
        QVERIFY(r.ups.isEmpty());
    }

    void pressEndsWhenTheReleaseIsMissed()
    {
        PressRig r;
        r.tracker.update(true);
        // The next plain move says the button is up.
        PointerMonitorEvent move;
        move.kind = PointerMonitorEvent::moved;
        move.window = &r.window;
        r.monitors.send(false, move);
        // The second move must not end the same press again.
        r.monitors.send(false, move);
        QCOMPARE(r.ups, QList<bool>{false});
    }

    void pressEndsWhenTheViewLeavesItsWindow()
    {
        PressRig r;
        r.tracker.update(true);
        r.view->setParentItem(nullptr);
        QCOMPARE(r.ups, QList<bool>{false});
        QCOMPARE(r.monitors.count(false), 0);
    }

    void pressEndsWhenThePanelHides()
    {
        PressRig r;
        // Hiding a window that was not shown would change nothing, so it is shown first.
        r.window.show();
        r.tracker.update(true);
        r.window.hide();
        QCOMPARE(r.ups, QList<bool>{false});
        QVERIFY(!r.tracker.isTracking());
    }

    void exitWatch()
    {
        PressRig r;
        int exits = 0;
        r.pointer = QPointF(100 + 30, 100 + 40); // inside the view
        r.tracker.armExitWatch([&] { ++exits; });
        // Arming again replaces the action without adding monitors; the step of 10 shows which one
        // ran.
        r.tracker.armExitWatch([&] { exits += 10; });
        QCOMPARE(r.monitors.count(true) + r.monitors.count(false), 2);
        r.tracker.checkExit();
        QCOMPARE(exits, 0);
        QVERIFY(r.tracker.isWatchingExit());
        r.pointer = QPointF(0, 0);
        // A move anywhere checks again, one turn later.
        PointerMonitorEvent move;
        move.kind = PointerMonitorEvent::moved;
        r.monitors.send(true, move);
        // The check is deferred, so nothing has run until QTRY_COMPARE turns the event loop.
        QCOMPARE(exits, 0);
        QTRY_COMPARE(exits, 10);
        QCOMPARE(r.monitors.count(true) + r.monitors.count(false), 0);
    }

    void leavingTheWindowRunsTheExitAndDestructionDoesNot()
    {
        int exits = 0;
        {
            PressRig r;
            r.pointer = QPointF(130, 140);
            r.tracker.armExitWatch([&] { ++exits; });
            // The exit runs at once although the pointer is still over the view's old place.
            r.view->setParentItem(nullptr);
            QCOMPARE(exits, 1);
        }
        {
            PressRig r;
            r.pointer = QPointF(130, 140);
            // The rig is destroyed at the end of this block with its watch still armed, and the
            // count must stay at 1.
            r.tracker.armExitWatch([&] { ++exits; });
        }
        QCOMPARE(exits, 1);
    }
};

TARVIK_TEST_MAIN(TestPressPointerTracker)
#include "test_press_pointer_tracker.moc"
