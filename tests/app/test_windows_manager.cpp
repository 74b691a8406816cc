// Display kits per screen, rebuilds on real screen changes, indicator routing, the
// settings action, the dynamic-range follower and the file-drag targets.
#include "app/display_kit.h"
#include "panel/tarvik_state.h"
#include "app/shared_instances.h"
#include "app/windows_manager.h"
#include "notch/interaction/notch_view_model.h"
#include "panel/panel_environment.h"
#include "platform/pointer_location.h"
#include "settings-model/general_settings.h"
#include "settings-model/settings_keys.h"
#include "test_services.h"
#include "tray/file_drag_approach_monitor.h"

#include <QSignalSpy>
#include <QTest>

using namespace tarvik;
using tarvik::testing::TestServices;

namespace {

// visibleFrame is the whole frame, and scale and colorSpace keep their ScreenInfo defaults. The
// default arguments describe a screen without a notch (topInset 0), without a known physical size
// and without dynamic-range headroom (1.0), so a test spells out just what it depends on.
ScreenInfo screen(const QString& key, QRect frame, double topInset = 0, QSizeF mm = {}, double headroom = 1.0)
{
    ScreenInfo s;
    s.key = key;
    s.frame = frame;
    s.visibleFrame = frame;
    s.topInset = topInset;
    s.physicalSizeMm = mm;
    s.edrHeadroom = headroom;
    return s;
}

// Kits without windows: the manager's rules alone.
class LogicOnlyManager : public WindowsManager {
public:
    // start() runs in this body, after the NoStart base constructor. A virtual call made during
    // the base constructor would reach WindowsManager's own version, and opened and edr would not
    // exist yet to record it.
    LogicOnlyManager() : WindowsManager(NoStart{}, nullptr) { start(); }
    void openSettings(const QString& pane, QScreen*) override { opened << pane; }
    // Records the call as text, with the bool printed as 0 or 1, so "B=1" means that screen B was
    // switched on. The order of the entries is the order of the calls.
    void applyPanelEdr(DisplayKit& kit, bool on) override { edr << QStringLiteral("%1=%2").arg(kit.screen.key).arg(on); }
    using WindowsManager::compositionFor;
    QStringList opened;
    QStringList edr;
};

} // namespace

class WindowsManagerTest : public QObject {
    Q_OBJECT
    std::unique_ptr<TestServices> services_;

private Q_SLOTS:
    // Each test gets fresh services before it makes a manager. They must be installed first,
    // because LogicOnlyManager starts inside its constructor and builds its kits from the screen
    // list at that point.
    void init()
    {
        services_ = std::make_unique<TestServices>();
        installSharedInstances(Services::current());
        // The screens lie side by side: A covers x 0 to 1511 and B begins at 1512. Neither has a
        // notch, so tests about notches set topInset themselves.
        services_->screens.list = {screen("A", {0, 0, 1512, 982}), screen("B", {1512, 0, 1920, 1080})};
    }
    // The process-wide shared instances (the media model, say) keep the services they were
    // made with, as they do in the program: those stay alive.
    void cleanup()
    {
        // Being static, the vector outlives every test. Moving the pointer into it also leaves
        // services_ null, so the next init() destroys nothing when it assigns.
        static std::vector<std::unique_ptr<TestServices>> kept;
        kept.push_back(std::move(services_));
    }

    // The width is the dots per inch times 1.44313723, and the height is the inset. With 1512
    // points over 302.4 mm the density is 1512 * 25.4 / 302.4 = 127, which gives a width of about
    // 183.278. A zero or negative physical size falls back to 72 dots per inch, about 103.906. A
    // zero or NaN inset means no notch and an empty size.
    void notchSize_data()
    {
        QTest::addColumn<double>("inset");
        QTest::addColumn<QSizeF>("mm");
        QTest::addColumn<QSizeF>("expected");
        QTest::newRow("no notch") << 0.0 << QSizeF(300, 200) << QSizeF(0, 0);
        QTest::newRow("unknown physical size") << 32.0 << QSizeF(0, 0) << QSizeF(72 * 1.44313723, 32);
        QTest::newRow("reported size") << 32.0 << QSizeF(302.4, 196.4) << QSizeF(1512 * 25.4 / 302.4 * 1.44313723, 32);
        QTest::newRow("negative size") << 32.0 << QSizeF(-5, -5) << QSizeF(72 * 1.44313723, 32);
        QTest::newRow("nan inset") << std::nan("") << QSizeF(0, 0) << QSizeF(0, 0);
    }
    void notchSize()
    {
        QFETCH(double, inset);
        QFETCH(QSizeF, mm);
        QFETCH(QSizeF, expected);
        const QSizeF got = WindowsManager::notchSize(screen("A", {0, 0, 1512, 982}, inset, mm));
        // The width is a product of rounded factors, so it gets an absolute tolerance; on failure
        // the value is printed with eight decimals to show how far off it is.
        QVERIFY2(std::fabs(got.width() - expected.width()) < 1e-6, qPrintable(QString::number(got.width(), 'f', 8)));
        QCOMPARE(got.height(), expected.height());
    }

    void buildsOneKitPerScreenInOrder()
    {
        LogicOnlyManager m;
        QCOMPARE(m.displayKits().size(), std::size_t(2));
        QCOMPARE(m.displayKits()[0]->screen.key, QStringLiteral("A"));
        QCOMPARE(m.displayKits()[1]->screen.key, QStringLiteral("B"));
        QVERIFY(m.displayKits()[0]->id != m.displayKits()[1]->id);
    }

    // Follows the delay on the fake clock. The first change comes at 0 s and the second at 0.6 s,
    // which starts the second over. A delay counted from the first change would fire at 1.0 s, but
    // nothing may happen up to 1.59 s; the one rebuild comes at 1.6 s and covers both changes.
    void onlyRealChangesRebuildOnceAfterOneSecond()
    {
        LogicOnlyManager m;
        QSignalSpy rebuilt(&m, &WindowsManager::displayKitsRebuilt);
        // A raw pointer is enough to show that the kit was left alone, but it may be compared only
        // until the rebuild below, which destroys the state.
        auto* oldState = m.displayKits()[0]->tarvik.get();

        services_->screens.notify(); // nothing changed
        services_->scheduler.advance(5);
        QCOMPARE(rebuilt.count(), 0);
        QCOMPARE(m.displayKits()[0]->tarvik.get(), oldState);

        services_->screens.list[1].frame.moveLeft(0); // a screen moved
        services_->screens.notify();
        services_->scheduler.advance(0.6);
        services_->screens.list.append(screen("C", {0, 1080, 800, 600})); // plugged in
        services_->screens.notify();
        services_->screens.notify(); // same new configuration: no new change
        services_->scheduler.advance(0.99);
        QCOMPARE(rebuilt.count(), 0);
        services_->scheduler.advance(0.01);
        QCOMPARE(rebuilt.count(), 1);
        QCOMPARE(m.displayKits().size(), std::size_t(3));
        // Runs well past the delay, so a timer left over from the first change would show up as a
        // second rebuild.
        services_->scheduler.advance(5);
        QCOMPARE(rebuilt.count(), 1);
    }

    // Each number selects one mutation in the switch below, so a row fails for exactly one kind of
    // difference.
    void relevantChangesAreDetected_data()
    {
        QTest::addColumn<int>("change");
        QTest::newRow("removed") << 0;
        QTest::newRow("resized") << 1;
        QTest::newRow("rescaled") << 2;
        QTest::newRow("colour space") << 3;
        QTest::newRow("renamed") << 4;
    }
    void relevantChangesAreDetected()
    {
        QFETCH(int, change);
        LogicOnlyManager m;
        // This is a reference into the services, so the edits are what the manager reads next.
        // notify() is not called: the manager would then handle the change itself and record it
        // before the test could ask.
        auto& list = services_->screens.list;
        switch (change) {
        case 0: list.removeLast(); break;
        case 1: list[0].frame.setWidth(1280); break;
        case 2: list[0].scale = 2.0; break;
        case 3: list[0].colorSpace = QStringLiteral("p3"); break;
        case 4: list[0].key = QStringLiteral("Z"); break;
        }
        QVERIFY(m.screenConfigurationChanged());
        // The question has a side effect: it stores the configuration it has just seen. A caller
        // that asks twice loses the change, so the answer has to be acted on the first time.
        QVERIFY(!m.screenConfigurationChanged()); // recorded at detection
    }

    void rebuildReplacesEveryStateAndTearsTheOldOnesDown()
    {
        LogicOnlyManager m;
        TarvikState* old = m.displayKits()[0]->tarvik.get();
        // The id is copied, not referenced, since the kit that holds it is destroyed by the
        // rebuild.
        const QUuid oldId = m.displayKits()[0]->id;
        old->setHidden(true); // arms the unhide timer when the setting says so
        // QPointer turns null when its object is destroyed, which lets the test see the deletion
        // without touching the dead state through old.
        QPointer<TarvikState> watch(old);
        m.rebuildDisplayKits();
        QVERIFY(!watch); // the old state is gone with its kit
        QVERIFY(m.displayKits()[0]->id != oldId);
        QCOMPARE(m.displayKits()[0]->tarvik->hidden(), false);
        // A timer that outlived its state would call into freed memory here, so reaching the end
        // of the test is part of the check.
        services_->scheduler.advance(20); // no step of the old state runs
    }

    // The second argument chooses the audience: false sends the indicator to the main screen's
    // kit, true to every kit. An empty indicator clears what is showing.
    void indicatorRouting()
    {
        LogicOnlyManager m;
        auto* a = m.displayKits()[0]->tarvik.get();
        auto* b = m.displayKits()[1]->tarvik.get();
        const Indicator volume(Indicator::Kind::volume, 0.5);

        services_->screens.mainIndex = 1;
        m.routeIndicator(volume, false);
        QVERIFY(!a->indicator());
        QCOMPARE(b->indicator()->id, volume.id);

        // With no main screen the brightness indicator is dropped. B keeps the earlier volume
        // indicator, so a lost target neither falls back to another screen nor clears one.
        services_->screens.mainIndex = -1; // no main screen
        m.routeIndicator(Indicator(Indicator::Kind::brightness, 1), false);
        QCOMPARE(b->indicator()->id, volume.id);

        // Watches A, which has shown nothing so far: the first broadcast changes it from empty to
        // volume, and the second finds the same value and must stay silent.
        QSignalSpy changed(a, &TarvikState::indicatorChanged);
        m.routeIndicator(volume, true);
        m.routeIndicator(volume, true); // same value: one notification
        QCOMPARE(a->indicator()->id, volume.id);
        QCOMPARE(b->indicator()->id, volume.id);
        QCOMPARE(changed.count(), 1);
        m.routeIndicator(std::nullopt, true);
        QVERIFY(!a->indicator() && !b->indicator());
    }

    // The wait before the settings open depends on the transluscent setting: 0.75 s when it is on,
    // 0.45 s when it is off.
    void settingsActionEndsEditingFirst_data()
    {
        QTest::addColumn<bool>("transluscent");
        QTest::addColumn<double>("delay");
        QTest::newRow("glass") << true << 0.75;
        QTest::newRow("classic") << false << 0.45;
    }
    void settingsActionEndsEditingFirst()
    {
        QFETCH(bool, transluscent);
        QFETCH(double, delay);
        // The settings are stored as one value, so the test reads it, changes one member and
        // writes it back; writing a fresh object would reset the others.
        GeneralSettings g = generalSettingsKey().read(userDefaults());
        g.transluscent = transluscent;
        generalSettingsKey().write(g, userDefaults());
        LogicOnlyManager m;
        TarvikState* state = m.displayKits()[0]->tarvik.get();

        m.showSettings(state, "nook", nullptr);
        QCOMPARE(m.opened, QStringList{"nook"}); // not editing: at once

        // Locked and editing together is the state that must be undone. showSettings() unlocks,
        // ends editing and closes the notch at once; only the opening of the settings waits.
        state->setLocked(true);
        state->setIsEditing(true);
        m.showSettings(state, "general", nullptr);
        QVERIFY(!state->isEditing());
        QVERIFY(!state->locked());
        QCOMPARE(state->mode(), TarvikState::NotchMode::closed);
        // Stops just short of the delay, at 0.74 s or 0.44 s, and then takes the last hundredth,
        // so both an early and a late opening fail.
        services_->scheduler.advance(delay - 0.01);
        QCOMPARE(m.opened.size(), 1);
        services_->scheduler.advance(0.01);
        QCOMPARE(m.opened, (QStringList{"nook", "general"}));
    }

    void edrFollowsOnlyRealFlipsAndCapableScreens()
    {
        // B is the one screen with headroom above 1.0. It has to be set before the manager is
        // made, because the kits take their ScreenInfo from the list.
        services_->screens.list[1].edrHeadroom = 2.0;
        GeneralSettings g = generalSettingsKey().read(userDefaults());
        g.transluscent = false;
        generalSettingsKey().write(g, userDefaults());
        // With this and transluscent both off, the follower starts from "not wanted", and the
        // later switch to true is a real flip.
        introKey().write(false, userDefaults());
        LogicOnlyManager m;

        g.disableHaptics = !g.disableHaptics; // another member: nothing
        generalSettingsKey().write(g, userDefaults());
        // Lets queued change notifications arrive first; without it the empty list would prove
        // nothing.
        QCoreApplication::processEvents();
        QVERIFY(m.edr.isEmpty());

        g.transluscent = true;
        generalSettingsKey().write(g, userDefaults());
        // One flip calls every kit in screen order, but A, at headroom 1.0, is told off while B is
        // told on.
        QTRY_COMPARE(m.edr, (QStringList{"A=0", "B=1"}));
        introKey().write(true, userDefaults()); // still wanted: no call
        QCoreApplication::processEvents();
        QCOMPARE(m.edr.size(), 2);
    }

    void fileDragTargets()
    {
        services_->screens.list[0].topInset = 32;
        GeneralSettings g = generalSettingsKey().read(userDefaults());
        g.enableOnNonNotchScreens = false;
        generalSettingsKey().write(g, userDefaults());
        LogicOnlyManager m;
        // Taken by reference so that the manager's own callback is called again after the setting
        // changes. The screens stay the same between the two calls; the setting alone turns one
        // target into two.
        auto& provider = m.fileDragApproachMonitor().targetsProvider;
        QCOMPARE(provider().size(), 1); // only the notched screen
        QCOMPARE(provider().at(0).notchSize.height(), 32.0);
        g.enableOnNonNotchScreens = true; // read at each call
        generalSettingsKey().write(g, userDefaults());
        QCOMPARE(provider().size(), 2);
    }

    // A file drag from another program opens the closed notch into its drop area; its end
    // leaves the Tray page or closes, and forgets where the drag was.
    void earlyDragsMoveThePanel()
    {
        LogicOnlyManager m;
        // This kit is put together by hand and does not belong to the manager. The environment
        // points at the kit's state, and the callbacks in c work on kit and model, so both have to
        // live until the last call.
        WindowsManager::DisplayKit kit;
        kit.tarvik = std::make_unique<TarvikState>(services_->scheduler, userDefaults(), nullptr);
        kit.environment = std::make_unique<PanelEnvironment>(&userDefaults(), panelEnvironmentDefaults());
        kit.environment->setTarvik(kit.tarvik.get());
        CursorPointerLocation cursor;
        NotchViewModel::Collaborators pointer;
        pointer.scheduler = &services_->scheduler;
        pointer.pointer = &cursor;
        NotchViewModel model(std::move(pointer));
        const NotchViewController::Collaborators c = m.compositionFor(kit, model);
        using Mode = TarvikState::NotchMode;
        QVERIFY(c.trayEmpty());

        c.earlyDragEntered();
        QCOMPARE(kit.tarvik->mode(), Mode::dragging);
        // Gives the model a drag position, so the check after the drag's end shows that it was
        // cleared and not merely never set.
        model.drops().setDroppingCoords(QPointF(10, 10));
        c.earlyDragFinished(false);
        QCOMPARE(kit.tarvik->mode(), Mode::tray);
        QVERIFY(!model.droppingCoords());

        c.earlyDragEntered();
        c.earlyDragFinished(true);
        QCOMPARE(kit.tarvik->mode(), Mode::closed);
        // The manager does not tear down a kit it did not build, so the test does it while the
        // scheduler is still there.
        kit.tarvik->tearDown();
    }

    // The end of tracking is only queued: the flag stays true until the scheduler runs its pending
    // work, so code running in the same turn as the menu's end still sees the menu as open.
    void menuTrackingEndsOneTurnLater()
    {
        LogicOnlyManager m;
        m.menuDidBeginTracking();
        QVERIFY(m.isTrackingContextMenu());
        m.menuDidEndTracking();
        QVERIFY(m.isTrackingContextMenu());
        services_->scheduler.runPending();
        QVERIFY(!m.isTrackingContextMenu());
    }
};

// The test class with its Q_OBJECT sits in a .cpp file, so the generated moc code is included
// below, after the class it needs to see.
TARVIK_TEST_MAIN(WindowsManagerTest)
#include "test_windows_manager.moc"
