// The focus, editing and dismissal rules of one panel, wired into a real panel window and
// state, on virtual time with fake platform services.
#include "app/force_focusable_window.h"
#include "app/panel_focus_rules.h"
#include "panel/tarvik_state.h"
#include "settings-model/general_settings.h"
#include "settings-model/settings_key.h"
#include "settings-model/settings_keys.h"
#include "fake_window_services.h"
#include "test_services.h"
#include "ui-kit/motion/spring.h"

#include <QPointer>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QSignalSpy>
#include <QTest>
#include <QUuid>

#include <memory>
#include <utility>

using namespace tarvik;
using namespace tarvik::testing;
using Mode = TarvikState::NotchMode;

namespace {

// The three items stand for the cases the focus rules tell apart: text that can be edited, text
// that is read-only, and an item that holds no text at all. Tests reach them by objectName through
// Kit::item(), so a renamed item makes that lookup return null.
constexpr char kFocusRulesScene[] = R"(
import QtQuick
Item {
    width: 400; height: 100
    TextInput { objectName: "field"; width: 100; height: 30; text: "field" }
    TextEdit { objectName: "readOnlyText"; y: 40; width: 100; height: 30; readOnly: true; text: "fixed" }
    Item { objectName: "button"; x: 200; width: 50; height: 30 }
}
)";

const QRectF kScreenFrame(0, 0, 800, 600);
// Screen coordinates, so the panel spans x 100 to 500 and y 0 to 100. Window coordinates are 100
// less in x: the notch polygon's x range 150 to 250 is 250 to 350 on the screen.
const QRect kPanelFrame(100, 0, 400, 100);
// Where the notch takes clicks while passthrough is on (window coordinates).
const QPolygonF kNotch(QRectF(150, 0, 100, 30));

// One screen's kit: panel, state and the rules under test, with the root view's
// `isEditingText` kept here.
struct Kit {
    // The rules get pointers to the window, state and monitor, and read the flags through lambdas
    // that capture this. A test can therefore flip menuTracked or editingText at any time after
    // construction, but a Kit must stay at one address.
    explicit Kit(FakeScheduler& clock)
        : clock(clock),
          window(focus, region, hints, clock),
          state(clock, userDefaults(), nullptr),
          rules(std::make_unique<PanelFocusRules>(
              &window, &state, kScreenFrame, [this] { return menuTracked; }, &monitor, clock,
              [this] { return editingText; }, [this](bool on) { editingText = on; }))
    {
        window.setGeometry(kPanelFrame);
    }
    ~Kit()
    {
        // The rules go first, while the window, state and monitor they point to still exist. The
        // scene has only a visual parent, which does not own it, so it is deleted by hand before
        // the engine and the window. It is still null, and the delete does nothing, in tests that
        // never call show().
        rules.reset();
        delete scene;
    }

    // Builds the QML scene inside the window and waits until the window is exposed. It returns
    // false if the scene cannot be created or the window does not appear in time, so callers wrap
    // it in QVERIFY.
    bool show()
    {
        QQmlComponent component(&engine);
        component.setData(kFocusRulesScene, QUrl());
        scene = qobject_cast<QQuickItem*>(component.create());
        if (!scene)
            return false;
        scene->setParentItem(window.contentItem());
        window.show();
        return QTest::qWaitForWindowExposed(&window);
    }
    // Needs a successful show() first, because scene is null until then.
    QQuickItem* item(const QString& name) const { return scene->findChild<QQuickItem*>(name); }

    // The panel gave the keyboard away at `at` and loses it `after` seconds later.
    void handOffThenLoseKey(double after)
    {
        // Claim and hand-off happen at the same virtual instant, so `after` is exactly the age of
        // the hand-off when the key is lost. The claim also counts in focus.claims, which
        // tearDownSilencesEverything() relies on.
        window.claimKeyForText();
        window.handKeyToSink();
        clock.advance(after);
        loseKey();
    }
    void loseKey()
    {
        // The fake's key window is cleared before the event goes out, so code that looks at it
        // during delivery already finds the panel without the keyboard. sendEvent() delivers
        // synchronously, and a test can check the outcome right after this call.
        focus.key = nullptr;
        QFocusEvent out(QEvent::FocusOut, Qt::ActiveWindowFocusReason);
        QCoreApplication::sendEvent(&window, &out);
    }
    // Takes a screen position. The default, (700, 500), is on the screen but well outside the
    // panel frame.
    void clickElsewhere(Qt::MouseButton button = Qt::LeftButton, QPoint at = QPoint(700, 500))
    {
        Q_EMIT monitor.mouseDown(at, button);
    }

    FakeScheduler& clock;
    // Members are built in declaration order and destroyed in reverse. The fakes come before the
    // window that holds references to them, and the rules come last because they point to nearly
    // everything above.
    FakeFocus focus;
    FakeInputRegion region;
    FakeHints hints;
    FakeInputMonitor monitor;
    ForceFocusableWindow window;
    TarvikState state;
    bool menuTracked = false;
    bool editingText = false;
    QQmlEngine engine;
    QQuickItem* scene = nullptr;
    std::unique_ptr<PanelFocusRules> rules;
};

} // namespace

// init() gives each data row a fresh Kit, while the scheduler belongs to the services and is
// shared by them all. Time moves only when a test advances the clock, so the limits in seconds can
// be tested exactly. Expectations are read from the state, the editingText flag and what the fakes
// recorded.
class PanelFocusRulesTest : public QObject {
    Q_OBJECT
    TestServices services_;
    // Declared after services_ so that it is destroyed first: the kit keeps a reference to the
    // scheduler in there.
    std::unique_ptr<Kit> kit_;

    Kit& kit() { return *kit_; }
    FakeScheduler& clock() { return services_.scheduler; }
    void setTransluscent(bool on)
    {
        // Reads the stored settings and changes one field, so the others keep their values when
        // the whole object is written back.
        GeneralSettings g = generalSettingsKey().read(userDefaults());
        g.transluscent = on;
        // QVERIFY returns from this helper only. A failed write is recorded as a test failure, but
        // the calling function runs on.
        QVERIFY(generalSettingsKey().write(g, userDefaults()));
    }

private Q_SLOTS:
    void init()
    {
        // closesInTheLooksAnimation() stores false in its classic row; writing true before every
        // row keeps that from leaking into the next test.
        setTransluscent(true);
        kit_ = std::make_unique<Kit>(clock());
    }
    void cleanup() { kit_.reset(); }

    // The hand-off happens at the start; the panel loses the keyboard `after` seconds later.
    void losingKeyClosesNotch_data()
    {
        QTest::addColumn<double>("after");
        QTest::addColumn<bool>("menuTracked");
        QTest::addColumn<bool>("locked");
        QTest::addColumn<bool>("editingText");
        QTest::addColumn<bool>("closes");
        // This row and the next fix the boundary: a loss 0.49 s after the hand-off is ignored,
        // while one at exactly 0.5 s closes the notch. The remaining rows use 2.0 s to be clear of
        // that window, so only their own condition decides.
        QTest::newRow("echo of the hand-off") << 0.49 << false << false << false << false;
        QTest::newRow("0.5 s after the hand-off") << 0.5 << false << false << false << true;
        QTest::newRow("menu tracked") << 2.0 << true << false << false << false;
        QTest::newRow("locked") << 2.0 << false << true << false << false;
        QTest::newRow("typing: focus dropped too") << 2.0 << false << false << true << true;
        QTest::newRow("typing, locked: still typing") << 2.0 << false << true << true << false;
    }
    void losingKeyClosesNotch()
    {
        QFETCH(double, after);
        QFETCH(bool, menuTracked);
        QFETCH(bool, locked);
        QFETCH(bool, editingText);
        QFETCH(bool, closes);
        kit().state.setMode(Mode::nook);
        kit().state.setLocked(locked);
        kit().menuTracked = menuTracked;
        kit().editingText = editingText;
        clock().advance(1.0);
        kit().handOffThenLoseKey(after);
        QCOMPARE(kit().state.mode(), closes ? Mode::closed : Mode::nook);
        // Typing ends only together with the close. In the unlocked typing row the flag goes from
        // true to false; in the locked row the notch stays open and the flag stays true.
        QCOMPARE(kit().editingText, editingText && !closes);
    }

    void outsideClick_data()
    {
        QTest::addColumn<Qt::MouseButton>("button");
        QTest::addColumn<QPoint>("at");
        QTest::addColumn<QString>("condition");
        QTest::addColumn<bool>("closes");
        const QPoint elsewhere(700, 500);
        QTest::newRow("left click") << Qt::LeftButton << elsewhere << "" << true;
        QTest::newRow("right click") << Qt::RightButton << elsewhere << "" << true;
        QTest::newRow("middle click") << Qt::MiddleButton << elsewhere << "" << false;
        QTest::newRow("panel is key") << Qt::LeftButton << elsewhere << "key" << false;
        QTest::newRow("menu tracked") << Qt::LeftButton << elsewhere << "menu" << false;
        QTest::newRow("locked") << Qt::LeftButton << elsewhere << "locked" << false;
        QTest::newRow("widget editing") << Qt::LeftButton << elsewhere << "editing" << false;
        // Presses on our own notch are reported too; they are no work elsewhere.
        QTest::newRow("on the notch") << Qt::LeftButton << QPoint(300, 10) << "" << false;
        // Screen point (450, 10) is (350, 10) in the window: inside the panel's frame but right of
        // the notch, which ends at 250. Such a press lands on whatever is behind the panel and so
        // counts as work elsewhere. By contrast, (300, 10) maps to (200, 10), inside the notch.
        QTest::newRow("through the panel beside the notch") << Qt::LeftButton << QPoint(450, 10) << "" << true;
    }
    void outsideClick()
    {
        QFETCH(Qt::MouseButton, button);
        QFETCH(QPoint, at);
        QFETCH(QString, condition);
        QFETCH(bool, closes);
        QVERIFY(kit().monitor.buttons);
        QVERIFY(kit().show());
        // Without this polygon the two rows that press inside the panel's frame could not differ,
        // since the notch is the only thing separating them.
        kit().window.setHitArea(kNotch);
        kit().state.mousePassthroughChanged(true);
        kit().state.setMode(Mode::tray);
        if (condition == "key")
            kit().window.claimKeyForText();
        kit().menuTracked = condition == "menu";
        kit().state.setLocked(condition == "locked");
        if (condition == "editing") {
            // Without the panel covering the screen and taking the keyboard, so that only
            // the editing itself can hold the notch open.
            const auto editingChanged = std::exchange(kit().state.editingChanged, nullptr);
            kit().state.setIsEditing(true);
            // Put back before the click, so the rules are wired to the state as usual when the
            // press arrives.
            kit().state.editingChanged = editingChanged;
        }
        // The state itself keeps the Nook open while editing; count attempts to close it.
        QSignalSpy modeChanges(&kit().state, &TarvikState::modeChanged);

        kit().clickElsewhere(button, at);
        QCOMPARE(modeChanges.size(), closes ? 1 : 0);
        QCOMPARE(kit().state.mode() == Mode::closed, closes);
    }

    void closesInTheLooksAnimation_data()
    {
        QTest::addColumn<bool>("transluscent");
        QTest::addColumn<double>("response");
        QTest::addColumn<double>("damping");
        QTest::newRow("liquid glass") << true << 0.66 << 0.78;
        QTest::newRow("classic") << false << 0.4 << 1.0;
    }
    void closesInTheLooksAnimation()
    {
        QFETCH(bool, transluscent);
        QFETCH(double, response);
        QFETCH(double, damping);
        // The kit was already built by init() with the setting on, so the classic row passes only
        // if the rules pick up the new value without being rebuilt.
        setTransluscent(transluscent);
        kit().state.setMode(Mode::nook);
        // Stays empty if the mode never changes, which the QVERIFY below catches before the value
        // is dereferenced.
        std::optional<AnimationSpec> closedWith;
        QObject listener;
        // The animation is read while the signal is being delivered, so it is the one that belongs
        // to this change. The listener is declared after closedWith and destroyed before it, which
        // drops the connection while the captured variable is still alive.
        connect(&kit().state, &TarvikState::modeChanged, &listener,
                [&] { closedWith = kit().state.lastAnimation(); });
        kit().clickElsewhere();
        QCOMPARE(kit().state.mode(), Mode::closed);
        QVERIFY(closedWith);
        QCOMPARE(*closedWith, AnimationSpec::of(Spring{response, damping}, 0.0));
    }

    void escapeEndsWidgetEditingOnly_data()
    {
        QTest::addColumn<bool>("editing");
        QTest::newRow("editing widgets") << true;
        QTest::newRow("not editing") << false;
    }
    void escapeEndsWidgetEditingOnly()
    {
        QFETCH(bool, editing);
        kit().state.setMode(Mode::nook);
        if (editing) {
            kit().state.setLocked(true); // the edit request locks the notch first
            kit().state.setIsEditing(true);
        }
        QVERIFY(kit().window.cancelOperationCb);
        // The return value tells whether Escape was used up: true when it ended widget editing,
        // false when there was nothing to end.
        QCOMPARE(kit().window.cancelOperationCb(), editing);
        QVERIFY(!kit().state.isEditing());
        QVERIFY(!kit().state.locked());
        // Ending the edit also releases the lock and closes the notch. Without an edit, Escape
        // leaves the open Nook alone.
        QCOMPARE(kit().state.mode(), editing ? Mode::closed : Mode::nook);
    }

    void widgetEditingCoversScreen()
    {
        // Creates the platform window without showing it. Passthrough is then switched on and the
        // log cleared, so the single entry expected below can only come from the start of editing.
        kit().window.create();
        kit().window.applyPassthroughTags(true);
        kit().region.log.clear();

        kit().state.editingChanged(true);
        QCOMPARE(kit().window.geometry(), kScreenFrame.toRect());
        QCOMPARE(kit().region.log, QStringList{"everywhere"});
        QVERIFY(kit().window.keyHolds().contains("editor"));
        QVERIFY(kit().focus.isKey(&kit().window));

        // A second begin keeps the frame from before the first.
        kit().window.setGeometry(QRect(0, 0, 640, 480));
        kit().state.editingChanged(true);
        kit().state.editingChanged(false);
        // Had the second begin saved the frame again, this would be 640 by 480 instead of the
        // panel's own frame.
        QCOMPARE(kit().window.geometry(), kPanelFrame);
        QCOMPARE(kit().rules->savedFrame(), std::nullopt);
        QVERIFY(!kit().window.keyHolds().contains("editor"));
    }

    void keyGivenBackAfterLastHold_data()
    {
        QTest::addColumn<bool>("trayRenaming");
        QTest::newRow("editor was the last hold") << false;
        QTest::newRow("tray rename still held") << true;
    }
    void keyGivenBackAfterLastHold()
    {
        QFETCH(bool, trayRenaming);
        kit().state.setLocked(true);
        kit().state.setIsEditing(true);
        // A second hold under another name. Ending the edit releases only the editor's hold, so
        // the keyboard must stay with the panel while this one remains.
        if (trayRenaming)
            kit().window.holdKey("trayRename");
        clock().advance(1.0);
        kit().state.setIsEditing(false);
        clock().advance(2.0); // past the editor's dismissal
        QCOMPARE(kit().focus.handBacks.size(), trayRenaming ? 0 : 1);
        QCOMPARE(kit().focus.isKey(&kit().window), trayRenaming);
        // Ending the edit unlocks the notch in both rows; the remaining hold affects the keyboard
        // alone.
        QVERIFY(!kit().state.locked());
    }

    void passthroughWaitsForEditorToGo()
    {
        kit().window.create();
        kit().state.setIsEditing(true);
        // Starting the edit logs an entry of its own, which must not be mistaken for the answer to
        // the passthrough request below.
        kit().region.log.clear();
        kit().state.mousePassthroughChanged(true);
        // While the editor is up, a request for passthrough still leaves the whole window taking
        // input. The same request after the dismissal yields the polygon.
        QCOMPARE(kit().region.log, QStringList{"everywhere"});

        kit().state.setIsEditing(false);
        clock().advance(2.0);
        kit().region.log.clear();
        kit().state.mousePassthroughChanged(true);
        QCOMPARE(kit().region.log, QStringList{"polygon"});
    }

    // Which focus item marks the root view as typing, and which give the keyboard back.
    void focusChanges_data()
    {
        QTest::addColumn<QString>("focus"); // empty: focus dropped
        QTest::addColumn<bool>("typingBefore");
        QTest::addColumn<bool>("typingAfter");
        QTest::addColumn<bool>("givesKeyBack");
        QTest::newRow("editable field") << "field" << false << true << false;
        QTest::newRow("read-only text: not typing") << "readOnlyText" << false << false << true;
        QTest::newRow("read-only text ends typing") << "readOnlyText" << true << false << true;
        QTest::newRow("dropped") << "" << true << false << true;
        // A non-text item gives the keyboard back but leaves the typing flag untouched, unlike
        // read-only text, which clears it.
        QTest::newRow("other item keeps typing state") << "button" << true << true << true;
    }
    void focusChanges()
    {
        QFETCH(QString, focus);
        QFETCH(bool, typingBefore);
        QFETCH(bool, typingAfter);
        QFETCH(bool, givesKeyBack);
        QVERIFY(kit().show());
        kit().window.claimKeyForText();
        // Lets the claim grow older than the 0.35 s during which a give-back is held off, as
        // textEditingActions() shows.
        clock().advance(1.0);
        kit().editingText = typingBefore;

        // An empty name passes null, which stands for focus being dropped without a successor.
        kit().window.makeFirstResponder(focus.isEmpty() ? nullptr : kit().item(focus));
        QCOMPARE(kit().editingText, typingAfter);
        clock().advance(1.0);
        QCOMPARE(kit().focus.handBacks.size(), givesKeyBack ? 1 : 0);
    }

    void textEditingActions()
    {
        QVERIFY(kit().show());
        PanelFocusRules& rules = *kit().rules;
        const QUuid kitId = QUuid::createUuid();

        clock().advance(1.0);
        rules.enableTextEditingForWindowWith(kitId);
        QVERIFY(kit().window.textClaimsKey());
        QCOMPARE(kit().window.claimedAt(), clock().now());
        QVERIFY(kit().focus.isKey(&kit().window));
        QVERIFY(kit().editingText);

        // Ending the edit gives the keyboard back, but not before the claim is 0.35 s old.
        clock().advance(0.1);
        rules.updateEditingTextStateFor(kitId, false);
        QVERIFY(!kit().editingText);
        // The claim is now 0.1 + 0.2 = 0.3 s old, still under the limit, so nothing has been
        // handed back. The next step takes it to 0.45 s and the pending give-back runs.
        clock().advance(0.2);
        QCOMPARE(kit().focus.handBacks.size(), 0);
        clock().advance(0.15);
        QCOMPARE(kit().focus.handBacks.size(), 1);

        // Reporting an edit as started is enough to take the keyboard again, without a second
        // enableTextEditingForWindowWith().
        rules.updateEditingTextStateFor(kitId, true);
        QVERIFY(kit().editingText);
        QVERIFY(kit().focus.isKey(&kit().window));

        // Dropping focus while key gives the keyboard back.
        kit().window.makeFirstResponder(kit().item("field"));
        rules.resignFirstResponder();
        QVERIFY(!kit().item("field")->hasFocus());
        QVERIFY(!kit().editingText);
        clock().advance(1.0);
        // The count is cumulative: one hand-back from the first edit and one from the dropped
        // focus.
        QCOMPARE(kit().focus.handBacks.size(), 2);
    }

    void tearDownSilencesEverything()
    {
        QVERIFY(kit().show());
        PanelFocusRules& rules = *kit().rules;
        kit().state.setMode(Mode::nook);
        // Focus, the typing flag and the open Nook are set up so that each call after the teardown
        // would have something visible to change.
        kit().window.makeFirstResponder(kit().item("field"));
        kit().editingText = true;
        rules.tearDown();
        // The second call checks that tearing down twice is harmless.
        rules.tearDown();

        QVERIFY(!kit().state.editingChanged);
        QVERIFY(!kit().state.mousePassthroughChanged);
        QVERIFY(!kit().window.cancelOperationCb);
        QVERIFY(!kit().window.firstResponderCb);

        // In the tests above, these same steps close the notch, drop focus, claim the key or clear
        // the typing flag. Here the mode, the flag and the field's focus must all survive them.
        kit().clickElsewhere();
        clock().advance(1.0);
        kit().handOffThenLoseKey(1.0);
        rules.resignFirstResponder();
        rules.enableTextEditingForWindowWith(QUuid());
        rules.updateEditingTextStateFor(QUuid(), false);
        clock().advance(1.0);
        QCOMPARE(kit().state.mode(), Mode::nook);
        QVERIFY(kit().editingText);
        QVERIFY(kit().item("field")->hasFocus());
        QCOMPARE(kit().focus.claims, 1); // the hand-off's own claim
    }

    // The kit may drop the panel or the state before the rules.
    void goneWindowOrStateIsIgnored()
    {
        // Built by hand instead of using the kit, because the window and the state have to be
        // destroyed while the rules live on.
        FakeFocus focus;
        FakeInputRegion region;
        FakeHints hints;
        FakeInputMonitor monitor;
        auto window = std::make_unique<ForceFocusableWindow>(focus, region, hints, clock());
        auto state = std::make_unique<TarvikState>(clock(), *services_.defaults, nullptr);
        state->setMode(Mode::nook);
        PanelFocusRules rules(window.get(), state.get(), kScreenFrame, {}, &monitor, clock(), [] { return false; },
                              [](bool) {});
        window.reset();
        rules.resignFirstResponder();
        rules.enableTextEditingForWindowWith(QUuid());
        // The state's callbacks are still installed after the window is gone, so calling them must
        // cope with the missing window.
        state->editingChanged(true);
        state->mousePassthroughChanged(true);
        Q_EMIT monitor.mouseDown(QPoint(700, 500), Qt::LeftButton);
        // The press would close an open Nook if the window still existed; without it the mode is
        // left as it was.
        QCOMPARE(state->mode(), Mode::nook);

        state.reset();
        Q_EMIT monitor.mouseDown(QPoint(700, 500), Qt::LeftButton);
        clock().advance(1.0);
        // No claim and no region change were recorded, so none of the calls above reached the
        // platform fakes.
        QCOMPARE(focus.claims, 0);
        QVERIFY(region.log.isEmpty());
    }
};

TARVIK_TEST_MAIN(PanelFocusRulesTest)
#include "test_panel_focus_rules.moc"
