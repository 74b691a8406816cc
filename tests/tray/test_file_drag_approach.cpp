/*
 * Drives a FileDragApproachMonitor through fake input, pasteboard, pointer and clock, and checks
 * when a receiver is told that a file drag approaches it or leaves. A test presses, lets the
 * pasteboard report a drag, moves the pointer and releases, then reads the begin and end counters
 * of the two receivers. Time passes only when a test advances the fake scheduler, so delays are
 * checked to the hundredth without waiting. The same steps can run with moves reported as events
 * or found by polling.
 */
#include "fake_scheduler.h"
#include "fake_window_services.h"
#include "platform/drag_pasteboard.h"
#include "platform/pointer_location.h"
#include "tray/early_file_drag_receiver.h"
#include "tray/file_drag_approach_monitor.h"

#include <QMouseEvent>
#include <QTest>
#include <QWindow>

#include <memory>

using namespace tarvik;
using namespace tarvik::testing;

namespace {

class FakePasteboard final : public DragPasteboard {
public:
    bool available() override { return true; }
    int changeCount() const override { return count; }
    // Three states: true or false once the drag's source has answered, and nullopt while the
    // answer is still open.
    std::optional<bool> holdsFileUrls() const override { return files; }
    // Another program begins a drag; `answer` none: still asking it.
    void beginDrag(std::optional<bool> answer)
    {
        // The count moves on with each new drag, which lets the monitor tell a drag begun since
        // the press from contents that were there before it.
        ++count;
        files = answer;
        Q_EMIT changed();
    }
    void settle(bool answer)
    {
        // The count stays as it is, because this is a late answer about the same drag and not a
        // new one.
        files = answer;
        Q_EMIT changed();
    }
    int count = 0;
    std::optional<bool> files = false;
};

// Counts the calls instead of acting on them. An empty outline plays a receiver that has not drawn
// its shape yet.
class FakeReceiver final : public QObject, public EarlyFileDragReceiver {
public:
    explicit FakeReceiver(std::optional<QRectF> o) : outline(o) {}
    std::optional<QRectF> earlyFileDragOutline() const override { return outline; }
    void earlyFileDragBegan() override { ++begins; }
    void earlyFileDragEnded() override { ++ends; }
    std::optional<QRectF> outline;
    int begins = 0;
    int ends = 0;
};

class FakePointer final : public PointerLocation {
public:
    QPointF location() const override { return at; }
    QPointF at;
};

ScreenInfo screenAt(QRect frame)
{
    // The visible frame equals the full frame, so no strip of the screen is reserved and only the
    // outlines shape the zones.
    ScreenInfo s;
    s.frame = frame;
    s.visibleFrame = frame;
    return s;
}

const QRect kMain(0, 0, 1920, 1080);
const QRect kLeft(-1280, 0, 1280, 1024); // a monitor left of the main one
// Spans x 860 to 1060 and y 0 to 32, touching the top of the main screen. The zone rows below are
// worked out from these edges.
const QRectF kMainOutline(860, 0, 200, 32);
const QRectF kLeftOutline(-700, 0, 180, 30);

// Two screens with notches, another program's drag carrying files, and the input monitor
// reporting every change (or not, for the polling path).
struct Rig {
    explicit Rig(bool reportsAll = true)
    {
        // Set before start(), so the monitor meets the right kind of input from the outset. The
        // lambdas below capture this and read the fields at call time, so a Rig must stay where it
        // was built.
        input.reportsAll = reportsAll;
        FileDragApproachMonitor::Collaborators c;
        c.scheduler = &scheduler;
        c.pasteboard = &pasteboard;
        c.input = &input;
        c.pointer = &pointer;
        c.pressedButtons = [this] { return buttons; };
        c.ownLeftButtonDown = [this] { return ownButton; };
        c.armEdgeShield = [this](const FileDragApproachMonitor::Target& t, const QRectF& outline) {
            ++arms;
            armedFrame = t.screen.frame;
            armedOutline = outline;
        };
        c.disarmEdgeShield = [this] { ++disarms; };
        monitor = std::make_unique<FileDragApproachMonitor>(std::move(c));
        // The list is built afresh on every call from the current targets. It hands out bare
        // receiver pointers, while ownership stays with the shared pointers in targets.
        monitor->targetsProvider = [this] {
            QList<FileDragApproachMonitor::Target> list;
            for (const auto& [frame, receiver] : targets)
                list.append({screenAt(frame), QSizeF(200, 32), receiver.get()});
            return list;
        };
        targets.emplace_back(kMain, std::make_shared<FakeReceiver>(kMainOutline));
        targets.emplace_back(kLeft, std::make_shared<FakeReceiver>(kLeftOutline));
        // Comes last, once the provider and both receivers are in place.
        monitor->start();
    }
    FakeReceiver& main() { return *targets.at(0).second; }
    FakeReceiver& left() { return *targets.at(1).second; }

    // A press in another program that starts a file drag.
    void startFileDrag(QPoint from = {100, 500})
    {
        // The order matters: the button is down before the press is reported, and the pasteboard
        // count rises only after it, which marks the drag as begun since that press.
        buttons = Qt::LeftButton;
        input.press(from);
        pasteboard.beginDrag(true);
    }
    void moveTo(QPoint p)
    {
        // The position is stored first because the polled path has no event to carry it. There the
        // clock moves one poll interval and the monitor reads the pointer itself.
        pointer.at = p;
        if (input.reportsAll)
            input.move(p);
        else
            scheduler.advance(FileDragApproachMonitor::kPollInterval);
    }
    void release(QPoint at)
    {
        // Cleared before the event goes out, so code that asks for the pressed buttons while
        // handling the release already finds none.
        buttons = {};
        input.release(at);
    }

    FakeScheduler scheduler;
    FakePasteboard pasteboard;
    FakeInputMonitor input;
    FakePointer pointer;
    Qt::MouseButtons buttons;
    bool ownButton = false;
    int arms = 0;
    int disarms = 0;
    QRect armedFrame;
    QRectF armedOutline;
    std::vector<std::pair<QRect, std::shared_ptr<FakeReceiver>>> targets;
    // Declared last and so destroyed first, while the fakes and counters that its collaborators
    // point at still exist.
    std::unique_ptr<FileDragApproachMonitor> monitor;
};

} // namespace

class TestFileDragApproach : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Enters once, leaves once, and a release ends the approach a moment later.
    void approachBeginsOnceAndEnds_data()
    {
        QTest::addColumn<bool>("reportsAll");
        QTest::newRow("every change reported") << true;
        QTest::newRow("polled") << false;
    }
    void approachBeginsOnceAndEnds()
    {
        QFETCH(bool, reportsAll);
        Rig rig(reportsAll);
        rig.startFileDrag();
        rig.moveTo({1000, 200});
        QCOMPARE(rig.main().begins, 0);
        rig.moveTo({1000, 30});
        // Still inside the zone, so the second point must not begin the approach again.
        rig.moveTo({1010, 5});
        QCOMPARE(rig.main().begins, 1);
        QVERIFY(rig.monitor->isApproaching());
        QCOMPARE(rig.armedOutline, kMainOutline);
        rig.moveTo({1000, 300});
        QCOMPARE(rig.main().ends, 1);
        QVERIFY(rig.disarms >= 1);
        rig.moveTo({1000, 20});
        QCOMPARE(rig.main().begins, 2);

        rig.release({1000, 20});
        // In the polled run the clock first moves one watchdog interval, so that the release can
        // be noticed before the end delay is measured.
        if (!reportsAll)
            rig.scheduler.advance(FileDragApproachMonitor::kWatchdogInterval);
        // Stops 0.01 short of the delay, where the end must not have been told yet. The next step
        // of 0.02 lands 0.01 past it.
        rig.scheduler.advance(FileDragApproachMonitor::kEndDelay - 0.01);
        QCOMPARE(rig.main().ends, 1);
        rig.scheduler.advance(0.02);
        QCOMPARE(rig.main().ends, 2);
        QCOMPARE(rig.left().begins, 0);
        // At rest again: no timer, no motion followed.
        rig.scheduler.advance(1.0);
        QCOMPARE(rig.scheduler.pendingCount(), std::size_t(0));
        QVERIFY(!rig.input.motion);
        QCOMPARE(rig.main().ends, 2);
    }

    // The zone is the outline grown by 6 points, open upward, on the screen under the pointer.
    void approachZone_data()
    {
        QTest::addColumn<QPoint>("point");
        QTest::addColumn<int>("mainBegins");
        QTest::addColumn<int>("leftBegins");
        // The rows stand on the last point inside and the first one outside. For the main outline
        // the left limit is 860 - 6 = 854, the right one 860 + 200 + 6 = 1066 and the bottom one
        // 32 + 6 = 38. On the left screen it is -700 - 6 = -706.
        QTest::newRow("left margin") << QPoint(854, 20) << 1 << 0;
        QTest::newRow("past left margin") << QPoint(853, 20) << 0 << 0;
        QTest::newRow("right margin") << QPoint(1066, 20) << 1 << 0;
        QTest::newRow("past right margin") << QPoint(1067, 20) << 0 << 0;
        QTest::newRow("bottom margin") << QPoint(900, 38) << 1 << 0;
        QTest::newRow("below bottom margin") << QPoint(900, 39) << 0 << 0;
        QTest::newRow("top edge") << QPoint(900, 0) << 1 << 0;
        QTest::newRow("left-hand screen") << QPoint(-706, 10) << 0 << 1;
        QTest::newRow("past its margin") << QPoint(-707, 10) << 0 << 0;
        // The zone is open upward, yet y = -40 lies on neither screen, so no target is chosen.
        QTest::newRow("on no screen") << QPoint(900, -40) << 0 << 0;
    }
    void approachZone()
    {
        QFETCH(QPoint, point);
        QFETCH(int, mainBegins);
        QFETCH(int, leftBegins);
        Rig rig;
        rig.startFileDrag();
        rig.moveTo(point);
        QCOMPARE(rig.main().begins, mainBegins);
        QCOMPARE(rig.left().begins, leftBegins);
    }

    // Only a file drag that began in another program after the press counts.
    void dragsThatNeverCount_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("press in our window") << "own";
        QTest::newRow("no file URLs") << "text";
        QTest::newRow("no drag since the press") << "none";
        QTest::newRow("no outline drawn yet") << "no outline";
        QTest::newRow("source never answers") << "pending";
    }
    void dragsThatNeverCount()
    {
        QFETCH(QString, kind);
        Rig rig;
        if (kind == "no outline")
            rig.main().outline.reset();
        rig.buttons = Qt::LeftButton;
        if (kind == "own") {
            // Qt's press reaches our window first here, then the raw one.
            QWindow window;
            QMouseEvent press(QEvent::MouseButtonPress, QPointF(5, 5), QPointF(5, 5), Qt::LeftButton, Qt::LeftButton,
                              Qt::NoModifier);
            QCoreApplication::sendEvent(&window, &press);
            rig.ownButton = true;
        }
        rig.input.press({100, 500});
        if (kind == "text")
            rig.pasteboard.beginDrag(false);
        else if (kind == "pending")
            rig.pasteboard.beginDrag(std::nullopt);
        else if (kind != "none")
            rig.pasteboard.beginDrag(true);
        rig.moveTo({950, 10});
        // A second move inside the zone gives an approach that starts one event late the chance to
        // show up. The shield must stay unarmed as well.
        rig.moveTo({960, 10});
        QCOMPARE(rig.main().begins, 0);
        QCOMPARE(rig.arms, 0);
    }

    // Our window's press seen after the raw one still makes the drag ours.
    void ownPressAfterTheRawOne()
    {
        // ownButton stays false here, so the mouse event sent to the window is the only sign that
        // the press was ours.
        Rig rig;
        rig.buttons = Qt::LeftButton;
        rig.input.press({950, 100});
        QWindow window;
        QMouseEvent press(QEvent::MouseButtonPress, QPointF(5, 5), QPointF(5, 5), Qt::LeftButton, Qt::LeftButton,
                          Qt::NoModifier);
        QCoreApplication::sendEvent(&window, &press);
        rig.pasteboard.beginDrag(true);
        rig.moveTo({950, 10});
        QCOMPARE(rig.main().begins, 0);
    }

    // The source's answer about files may come after the pointer is already in the zone.
    void lateAnswerBeginsWithoutAMove()
    {
        Rig rig;
        rig.buttons = Qt::LeftButton;
        rig.input.press({100, 500});
        rig.pasteboard.beginDrag(std::nullopt);
        rig.moveTo({950, 10});
        QCOMPARE(rig.main().begins, 0);
        // No move follows, so the pasteboard's changed signal alone has to make the monitor look
        // at the pointer again.
        rig.pasteboard.settle(true);
        QCOMPARE(rig.main().begins, 1);
    }

    void stopEndsTheApproachOnce()
    {
        Rig rig;
        rig.startFileDrag();
        rig.moveTo({950, 10});
        QCOMPARE(rig.main().begins, 1);
        // Stopping ends the running approach at once, without the delay of a release. The second
        // stop() and the input after it must change nothing and leave no timer behind.
        rig.monitor->stop();
        QCOMPARE(rig.main().ends, 1);
        QVERIFY(!rig.input.motion);
        rig.monitor->stop();
        rig.moveTo({960, 10});
        rig.release({960, 10});
        rig.scheduler.advance(1.0);
        QCOMPARE(rig.main().begins, 1);
        QCOMPARE(rig.main().ends, 1);
        QCOMPARE(rig.scheduler.pendingCount(), std::size_t(0));
    }

    // Panels rebuilt mid-drag: the gone state is never told, the new one is.
    void screensRebuiltMidDrag()
    {
        Rig rig;
        rig.startFileDrag();
        rig.moveTo({950, 10});
        QCOMPARE(rig.main().begins, 1);
        // targets held the only owner, so the old receiver is destroyed on this line while its
        // approach is active. From here on main() means the new one, whose count starts at zero.
        rig.targets.at(0).second = std::make_shared<FakeReceiver>(kMainOutline); // the old one is gone
        rig.moveTo({960, 10});
        QCOMPARE(rig.main().begins, 1);
        rig.release({960, 10});
        rig.scheduler.advance(1.0);
        QCOMPARE(rig.main().ends, 1);
    }

    // A new press soon after a release is not cut short by that release's pending end.
    void quickSecondDragKeepsItsApproach()
    {
        Rig rig;
        rig.buttons = Qt::LeftButton;
        rig.input.press({100, 500});
        rig.release({100, 500});
        rig.scheduler.advance(0.2);
        rig.startFileDrag();
        rig.moveTo({950, 10});
        // The clock now stands 0.2 + 0.5 = 0.7 past the first release. An end left over from that
        // release would show up as one call to the receiver.
        rig.scheduler.advance(0.5);
        QCOMPARE(rig.main().begins, 1);
        QCOMPARE(rig.main().ends, 0);
    }

    // A jump into another screen's zone keeps the approach that began; the shield follows.
    void jumpKeepsTheActiveTarget()
    {
        Rig rig;
        rig.startFileDrag();
        rig.moveTo({950, 10});
        // Lies inside the left screen's zone, which reaches from -706 to -514. The left receiver
        // hears nothing because main's approach is still active, but the shield is armed for the
        // left screen.
        rig.moveTo({-650, 10});
        QCOMPARE(rig.main().begins, 1);
        QCOMPARE(rig.left().begins, 0);
        QCOMPARE(rig.armedFrame, kLeft);
    }
};

// The moc output is included after this line because the Q_OBJECT class is defined in a .cpp file
// and has no header of its own.
TARVIK_TEST_MAIN(TestFileDragApproach)
#include "test_file_drag_approach.moc"
