// The settings window controller on the offscreen platform: panes, saved frame, placement,
// activation policy and the spring mover.
#include "ui-kit/frame_pump.h"
#include "settings-window/settings_window.h"
#include "settings-window/settings_window_mover.h"
#include "settings-window/settings_window_rules.h"
#include "test_services.h"

#include <QGuiApplication>
#include <QQuickWindow>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>

using namespace tarvik;
using namespace tarvik::testing;

namespace {
// Ticks only when the test says so.
struct ManualPump final : FramePump {
    // The pump announces itself through the slot when it is created. That is how a test gets hold
    // of a pump that the code under test makes and owns.
    ManualPump(Tick tick, ManualPump** slot) : FramePump(std::move(tick)), slot_(slot) { *slot_ = this; }
    // Clearing the slot here as well means that a pump destroyed without an explicit invalidate
    // leaves no dangling pointer with the test.
    ~ManualPump() override { invalidate(); }
    void invalidate() override
    {
        // A newer pump may already have taken the slot, and ending the older one must not erase
        // it.
        if (*slot_ == this)
            *slot_ = nullptr;
    }
    ManualPump** slot_;
};
} // namespace

// The fakes are members shared by all tests here, and init resets only the saved frame, the
// outlines and the recorded policy calls. Each test makes its own SettingsWindow from deps().
class SettingsWindowTest : public QObject {
    Q_OBJECT
    UserDefaults defaults_;
    FakeAppPresence presence_;
    FakeScheduler scheduler_;
    QList<QRectF> outlines_;
    // The pump now running, or null when none is; the mover test uses it both to step frames and
    // to see that the motion has ended.
    ManualPump* pump_ = nullptr;

    SettingsWindow::Deps deps()
    {
        SettingsWindow::Deps d;
        d.defaults = &defaults_;
        d.presence = &presence_;
        d.scheduler = &scheduler_;
        // The list is read when the window asks for it, so a test may fill outlines_ before or
        // after calling deps().
        d.lockedOutlines = [this](QScreen*) { return outlines_; };
        // A fixed side in place of a random one keeps the result repeatable.
        d.randomSide = [] { return 1; };
        d.pumps = [this](QQuickWindow*, std::function<void()> tick) {
            return std::unique_ptr<FramePump>(new ManualPump(std::move(tick), &pump_));
        };
        return d;
    }

private Q_SLOTS:
    // Qt Test runs this before each test function and each data row. Showing a window saves its
    // frame, so without the removal one test's frame would be restored in the next.
    void init()
    {
        defaults_.removeObject(settings_window::frameKey());
        outlines_.clear();
        presence_.calls.clear();
    }

    void opensOnPaneAndKeepsItOnReopen()
    {
        SettingsWindow settings(deps());
        settings.open();
        QVERIFY(settings.isVisible());
        QCOMPARE(settings.window()->title(), QStringLiteral("General"));
        settings.open(QStringLiteral("liveActivities"));
        QCOMPARE(settings.window()->title(), QStringLiteral("Live Activities"));
        settings.window()->close();
        QVERIFY(!settings.isVisible());
        // Opening without a name keeps the last pane, even after the window was closed; an unknown
        // name is treated the same way.
        settings.open();
        QCOMPARE(settings.currentPane(), QStringLiteral("liveActivities"));
        settings.open(QStringLiteral("no such pane"));
        QCOMPARE(settings.currentPane(), QStringLiteral("liveActivities"));
    }

    void unusableSavedFrameGoesBeforeFirstShowing_data()
    {
        QTest::addColumn<QString>("saved");
        QTest::addColumn<bool>("kept");
        QTest::newRow("too small") << "10 10 150 100" << false;
        QTest::newRow("smallest usable") << "10 10 200 120" << true;
        // Three numbers do not make a frame, so there is nothing to judge and the string survives
        // the check.
        QTest::newRow("three numbers") << "10 10 150" << true;
        QTest::newRow("not finite") << "10 10 nan 300" << false;
    }
    void unusableSavedFrameGoesBeforeFirstShowing()
    {
        QFETCH(QString, saved);
        QFETCH(bool, kept);
        defaults_.setObject(settings_window::frameKey(), saved);
        SettingsWindow settings(deps());
        // ensure creates the window without showing it. The unusable entry has to be gone by then,
        // before a first showing could restore from it.
        QVERIFY(settings.ensure());
        QCOMPARE(defaults_.persistentObject(settings_window::frameKey()).isValid(), kept);
        settings.open();
        // What is saved once it shows is a usable frame.
        const QString now = defaults_.object(settings_window::frameKey()).toString();
        QVERIFY(!settings_window::savedFrameUnusable(now));
        // Dereferencing needs a frame that parses, so even the three-number string must have been
        // overwritten once the window was shown.
        QVERIFY(settings_window::parseFrame(now)->width() >= 200);
    }

    void savedSizeIsRestoredAndPlacedOnScreen()
    {
        defaults_.setObject(settings_window::frameKey(), QStringLiteral("5 5 500 300"));
        SettingsWindow settings(deps());
        settings.open();
        QScreen* screen = QGuiApplication::primaryScreen();
        const QRect g = settings.window()->geometry();
        QCOMPARE(g.size(), QSize(500, 300));
        // Only the size comes from the saved frame; the position 5, 5 does not. The window is
        // centred across the whole screen but vertically within the available area, which leaves
        // out bars and docks.
        QCOMPARE(g.center().x(), screen->geometry().center().x());
        QCOMPARE(g.center().y(), screen->availableGeometry().center().y());
    }

    void placedBelowNotchHeldOpenAndNotMovedWhenReopened()
    {
        QScreen* screen = QGuiApplication::primaryScreen();
        outlines_ = {QRectF(screen->geometry().center().x() - 150, 0, 300, 120)};
        SettingsWindow settings(deps());
        settings.open();
        const QPoint placed = settings.window()->framePosition();
        // The outline reaches 120 down from the top, and the window keeps a gap of 24 below it.
        // Qt's y grows downwards here, so the two are added.
        QCOMPARE(placed.y(), 120 + 24);
        settings.window()->setFramePosition(placed + QPoint(30, 40));
        // Switching panes in a visible window must not place it again, or it would jump away from
        // where the user put it.
        settings.open(QStringLiteral("tray"));
        QCOMPARE(settings.window()->framePosition(), placed + QPoint(30, 40));
    }

    void accessoryPolicyOnlyWhenNoWindowNeedsRegular()
    {
        SettingsWindow settings(deps());
        QSignalSpy closing(&settings, &SettingsWindow::closing);
        settings.open();
        QCOMPARE(presence_.calls, QStringList{"regular"});
        // Another window closing while settings stay open, or a note window still open.
        settings.restoreAccessoryPolicy(nullptr, false);
        // Even with the settings window passed in, another window that still needs the regular
        // policy holds it.
        settings.restoreAccessoryPolicy(settings.window(), true);
        QCOMPARE(presence_.calls, QStringList{"regular"});
        settings.window()->close();
        QCOMPARE(closing.count(), 1);
        settings.restoreAccessoryPolicy(nullptr, false);
        QCOMPARE(presence_.calls, (QStringList{"regular", "accessory"}));
    }

    void moverReachesItsEndAndYieldsToTheUser()
    {
        SettingsWindow settings(deps());
        settings.open();
        QQuickWindow* window = settings.window();
        window->setFramePosition(QPoint(100, 100));

        SettingsWindowSpringMover mover(window, QPointF(150, 80), QPointF(200, 100), scheduler_, deps().pumps);
        mover.start();
        QVERIFY(pump_);
        // At most 120 frames of 1/60 s, or 2 s, so a motion that never settles fails the test
        // rather than hanging it. The loop ends early when the mover drops its pump and the slot
        // becomes null.
        for (int i = 0; i < 120 && pump_; ++i) {
            pump_->step();
            scheduler_.advance(1.0 / 60);
        }
        QVERIFY(!mover.isRunning());
        QCOMPARE(window->framePosition(), QPoint(200, 100));

        SettingsWindowSpringMover second(window, QPointF(150, 80), QPointF(100, 100), scheduler_, deps().pumps);
        QSignalSpy stopped(&second, &SettingsWindowSpringMover::stopped);
        second.start();
        pump_->step();
        // Time passes between the two steps so that the window is under way when it is moved by
        // hand.
        scheduler_.advance(0.1);
        pump_->step();
        // Two pixels away from where the mover last put it is enough: the next step finds the
        // window elsewhere, stops and leaves it there instead of pulling it back.
        const QPoint handPlaced = window->framePosition() + QPoint(0, 2);
        window->setFramePosition(handPlaced);
        pump_->step();
        QCOMPARE(stopped.count(), 1);
        QVERIFY(!pump_);
        QCOMPARE(window->framePosition(), handPlaced);
    }
};

TARVIK_TEST_MAIN(SettingsWindowTest)
#include "test_settings_window.moc"
