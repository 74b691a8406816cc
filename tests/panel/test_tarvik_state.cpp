// The per-screen notch state on virtual time: hiding and the automatic unhide, the
// indicator's clearing, quick peeks, page swaps, widget editing and tear-down.
#include "panel/tarvik_state.h"
#include "panel/haptic_feedback.h"
#include "nook/widget_edit_session.h"
#include "settings-model/general_settings.h"
#include "settings-model/live_activity_settings.h"
#include "settings-model/settings_key.h"
#include "settings-model/settings_keys.h"
#include "test_services.h"
#include "ui-kit/motion/spring.h"

#include <QMetaProperty>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>

#include <memory>

using namespace tarvik;
using tarvik::testing::TestServices;
using Mode = TarvikState::NotchMode;

// Exercises TarvikState on a fake scheduler whose time the tests advance by hand, so a delay can
// be checked just before and exactly at its end. Slots that need a state build a fresh one, act on
// it and then read its timers, its values and the number of its notices. Settings and the haptics
// counter outlive a single state: helpers write the settings before a state is made, cleanup()
// puts the touched fields back, and haptics are compared as a difference. lastAnimation() tells
// how the latest change was to be shown and is read either afterwards or inside the handler of the
// change.
Q_DECLARE_METATYPE(std::optional<QRectF>)

namespace {

// Peeks made here share their icon and differ only by text, so lists built from the same texts are
// expected to compare equal.
TarvikState::QuickPeek peek(const QString& text)
{
    TarvikState::QuickPeek p;
    p.icon = QStringLiteral("bolt.fill");
    p.text = text;
    return p;
}

// The time after which a swap's direction returns to 0, computed from the spring so that no figure
// has to be kept in step by hand. The spring's parameters have to agree with those behind the
// state's own delay, or the checks 0.01 s before the end and at the end would miss it.
double settleDelay()
{
    return Spring{0.6, 0.6}.settlingDuration();
}

} // namespace

// services_ is declared before haptics_, which is given a pointer into it, so it is constructed
// first and destroyed last. States are created inside the slots and so are gone before either of
// them.
class TarvikStateTest : public QObject {
    Q_OBJECT
    TestServices services_;
    HapticFeedback haptics_{&services_.haptics, *services_.defaults};

    testing::FakeScheduler& clock() { return services_.scheduler; }
    // A total that keeps running from row to row. Tests take it before a step and look at the
    // increase.
    int haptics() const { return services_.haptics.count; }

    // Reads the record first so that its other fields keep their stored values. A check that fails
    // in this helper returns from the helper only, and the calling slot goes on.
    void setUnhideAutomatically(bool on)
    {
        LiveActivitiesSettings s = liveActivitiesSettingsKey().read(userDefaults());
        s.unhideAutomatically = on;
        QVERIFY(liveActivitiesSettingsKey().write(s, userDefaults()));
    }
    // Writes both fields, then waits for disableHaptics alone. If that field keeps its value the
    // wait ends at once, so a change of transluscent is in the store by then but has not been
    // waited for.
    void setGeneral(bool transluscent, bool disableHaptics)
    {
        GeneralSettings g = generalSettingsKey().read(userDefaults());
        g.transluscent = transluscent;
        g.disableHaptics = disableHaptics;
        QVERIFY(generalSettingsKey().write(g, userDefaults()));
        // Haptics read the in-memory mirror, which catches up after this turn.
        QTRY_COMPARE(haptics_.disabled(), disableHaptics);
    }

private Q_SLOTS:
    // Qt Test calls this after each data row as well as after each plain slot, so a row that
    // switched haptics or the unhide off cannot affect the next one.
    void cleanup()
    {
        liveActivitiesSettingsKey().write(liveActivitiesSettingsKey().defaultValue(), userDefaults());
        const GeneralSettings g = generalSettingsKey().defaultValue();
        // Goes through the helper for its wait; a plain write would let the next row start with
        // the old haptics switch in memory.
        setGeneral(g.transluscent, g.disableHaptics);
    }

    // The mode and kind columns hold the expected enum value as an int, or -1 where the text names
    // none. No text here names both, so each row also checks that the other parser turns it down.
    void rawValues_data()
    {
        QTest::addColumn<QString>("raw");
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("kind");
        QTest::newRow("closed") << "closed" << int(Mode::closed) << -1;
        QTest::newRow("nook") << "nook" << int(Mode::nook) << -1;
        QTest::newRow("tray") << "tray" << int(Mode::tray) << -1;
        QTest::newRow("dragging") << "dragging" << int(Mode::dragging) << -1;
        QTest::newRow("brightness") << "brightness" << -1 << int(Indicator::Kind::brightness);
        QTest::newRow("volume") << "volume" << -1 << int(Indicator::Kind::volume);
        QTest::newRow("case matters") << "Nook" << -1 << -1;
        QTest::newRow("empty") << "" << -1 << -1;
    }
    // Parses the text both ways and turns a result back into text, which must give the original.
    // For volume the mode parser returns nothing, and the kind parser returns a value that maps
    // back to volume.
    void rawValues()
    {
        QFETCH(QString, raw);
        QFETCH(int, mode);
        QFETCH(int, kind);
        const auto m = TarvikState::notchModeFromRawValue(raw);
        // An expected value of 0 or more means that a result must be present, which works as long
        // as no enum value is negative.
        QCOMPARE(m.has_value(), mode >= 0);
        if (m)
            QCOMPARE(TarvikState::rawValue(*m), raw);
        const auto k = Indicator::kindFromRawValue(raw);
        QCOMPARE(k.has_value(), kind >= 0);
        if (k)
            QCOMPARE(Indicator::rawValue(*k), raw);
    }

    // Through the QML face: a second write of the same value is not announced.
    void propertiesNotifyOnlyOnChange_data()
    {
        QTest::addColumn<QByteArray>("name");
        QTest::addColumn<QVariant>("value");
        // The value in each row has to differ from what a fresh state holds. Otherwise even the
        // first write would be silent and the count of one would fail.
        QTest::newRow("hidden") << QByteArray("hidden") << QVariant(true);
        QTest::newRow("locked") << QByteArray("locked") << QVariant(true);
        QTest::newRow("earlyFileDragBeginCount") << QByteArray("earlyFileDragBeginCount") << QVariant(1);
        QTest::newRow("earlyFileDragEndCount") << QByteArray("earlyFileDragEndCount") << QVariant(2);
        QTest::newRow("fileDragOutline") << QByteArray("fileDragOutline") << QVariant(QRectF(10, 0, 200, 32));
        QTest::newRow("openGlassScreenRect") << QByteArray("openGlassScreenRect") << QVariant(QRectF(0, 0, 600, 200));
        QTest::newRow("pointerOverLeftWing") << QByteArray("pointerOverLeftWing") << QVariant(true);
        // fromValue stores the enum type itself, so that the variant read back through the
        // property compares equal.
        QTest::newRow("mode") << QByteArray("mode") << QVariant::fromValue(Mode::tray);
        QTest::newRow("tabSwapDir") << QByteArray("tabSwapDir") << QVariant(-1.0);
        QTest::newRow("tabSwapToken") << QByteArray("tabSwapToken") << QVariant(3);
    }
    // Reaches the property by name through the meta-object, so one body covers all rows and the
    // notify signal is tested along with the setter.
    void propertiesNotifyOnlyOnChange()
    {
        QFETCH(QByteArray, name);
        QFETCH(QVariant, value);
        TarvikState state(clock(), *services_.defaults, &haptics_);
        const QMetaProperty prop = state.metaObject()->property(state.metaObject()->indexOfProperty(name));
        QVERIFY(prop.isValid() && prop.hasNotifySignal());
        QSignalSpy spy(&state, prop.notifySignal());
        QVERIFY(prop.write(&state, value));
        // The repeated write still has to succeed; only its notice is left out.
        QVERIFY(prop.write(&state, value));
        QCOMPARE(spy.count(), 1);
        QCOMPARE(prop.read(&state), value);
    }

    // Expected counts changes from shown to hidden, not assignments: true, false, true hides twice
    // and gives 2, while true, true hides once and gives 1.
    void hapticOnlyWhenHiding_data()
    {
        QTest::addColumn<QList<bool>>("assignments");
        QTest::addColumn<bool>("disableHaptics");
        QTest::addColumn<int>("expected");
        QTest::newRow("hide") << QList<bool>{true} << false << 1;
        QTest::newRow("hide twice") << QList<bool>{true, true} << false << 1;
        QTest::newRow("hide, show, hide") << QList<bool>{true, false, true} << false << 2;
        QTest::newRow("show while shown") << QList<bool>{false} << false << 0;
        QTest::newRow("haptics switched off") << QList<bool>{true} << true << 0;
    }
    // Applies the assignments in order and compares the rise of the haptics counter. The switch is
    // set first, and setGeneral() returns only when the haptics object has seen it.
    void hapticOnlyWhenHiding()
    {
        QFETCH(QList<bool>, assignments);
        QFETCH(bool, disableHaptics);
        QFETCH(int, expected);
        setGeneral(true, disableHaptics);
        TarvikState state(clock(), *services_.defaults, &haptics_);
        const int before = haptics();
        for (bool hidden : assignments)
            state.setHidden(hidden);
        QCOMPARE(haptics() - before, expected);
    }

    void unhideFollowsTheSetting_data()
    {
        QTest::addColumn<bool>("unhideAutomatically");
        QTest::newRow("unhide on") << true;
        QTest::newRow("unhide off") << false;
    }
    // Follows one hide to 9.99 s, to 10 s and a minute beyond. With the setting on the state shows
    // itself at 10 s; with it off no timer is armed and the state stays hidden.
    void unhideFollowsTheSetting()
    {
        QFETCH(bool, unhideAutomatically);
        setUnhideAutomatically(unhideAutomatically);
        TarvikState state(clock(), *services_.defaults, &haptics_);
        QSignalSpy hiddenSpy(&state, &TarvikState::hiddenChanged);

        state.setHidden(true);
        QCOMPARE(state.hiddenTimer() != Scheduler::kNoHandle, unhideAutomatically);
        clock().advance(9.99);
        QVERIFY(state.hidden());
        clock().advance(0.01);
        QCOMPARE(state.hidden(), !unhideAutomatically);
        if (unhideAutomatically) {
            // The handle is cleared when the timer has fired, so a non-empty handle means that an
            // unhide is pending.
            QCOMPARE(state.hiddenTimer(), Scheduler::kNoHandle);
            QCOMPARE(state.lastAnimation(), TarvikState::unhideAnimation());
        }
        clock().advance(60);
        QCOMPARE(state.hidden(), !unhideAutomatically);
        // Two notices are the hide and the unhide; with the setting off there is only the hide.
        QCOMPARE(hiddenSpy.count(), unhideAutomatically ? 2 : 1);
    }

    // A repeated hide changes no value and is not announced, yet it starts the delay afresh: hides
    // at 0 s and 4 s lead to an unhide at 14 s.
    void secondHideRestartsTheUnhide()
    {
        TarvikState state(clock(), *services_.defaults, &haptics_);
        QSignalSpy hiddenSpy(&state, &TarvikState::hiddenChanged);
        // Depends on the automatic unhide being on by default, since no timer would be armed
        // otherwise.
        state.setHidden(true);
        const auto firstTimer = state.hiddenTimer();
        clock().advance(4);
        state.setHidden(true);
        QVERIFY(state.hiddenTimer() != firstTimer);
        // A new handle alone does not prove that the old timer was cancelled. Left pending, it
        // would show the state at 10 s, four seconds too early.
        QVERIFY(!clock().isPending(firstTimer));

        // Virtual time goes from 4 s to 13.99 s here, past the moment at which the first timer
        // would have fired.
        clock().advance(9.99); // 10 s after the first hide
        QVERIFY(state.hidden());
        clock().advance(0.01);
        QVERIFY(!state.hidden());
        clock().advance(30);
        QCOMPARE(hiddenSpy.count(), 2); // hidden once, shown once
    }

    // Showing the state has to remove the timer from the scheduler as well as forget its handle. A
    // timer left behind from a hide at 0 s would cut short a new hide at 5 s, showing it at 10 s
    // instead of 15 s.
    void showingCancelsThePendingUnhide()
    {
        TarvikState state(clock(), *services_.defaults, &haptics_);
        state.setHidden(true);
        const auto timer = state.hiddenTimer();
        clock().advance(3);
        state.setHidden(false);
        QCOMPARE(state.hiddenTimer(), Scheduler::kNoHandle);
        QVERIFY(!clock().isPending(timer));
    }

    // An indicator at 0 s, then a second assignment at 0.6 s.
    void indicatorClearsOneSecondAfterTheLastAssignment_data()
    {
        QTest::addColumn<QString>("second");
        QTest::addColumn<int>("notifiedBeforeClear");
        QTest::addColumn<double>("clearedAt"); // < 0: cleared by the assignment itself
        // The delay counts from the second assignment, 0.6 + 1 = 1.6 s, although an equal value is
        // not announced.
        QTest::newRow("equal value") << "same" << 1 << 1.6;
        // An indicator built anew with the same kind and level still counts as a change and is
        // announced, while assigning the very same one again is not. Equality therefore takes in
        // more than kind and level.
        QTest::newRow("new value, same level") << "new" << 2 << 1.6;
        QTest::newRow("none") << "none" << 2 << -1.0;
    }
    // Assigns at 0 s and at 0.6 s, checks that the first timer is gone, and then either expects
    // silence or follows the new timer to its end.
    void indicatorClearsOneSecondAfterTheLastAssignment()
    {
        QFETCH(QString, second);
        QFETCH(int, notifiedBeforeClear);
        QFETCH(double, clearedAt);
        TarvikState state(clock(), *services_.defaults, &haptics_);
        QSignalSpy spy(&state, &TarvikState::indicatorChanged);
        const Indicator first(Indicator::Kind::volume, 0.5);

        state.setIndicator(first);
        const auto firstTimer = state.indicatorTimer();
        clock().advance(0.6);
        if (second == "same")
            state.setIndicator(first);
        else if (second == "new")
            state.setIndicator(Indicator(Indicator::Kind::volume, 0.5));
        else
            state.setIndicator(std::nullopt);
        QCOMPARE(spy.count(), notifiedBeforeClear);
        QVERIFY(!clock().isPending(firstTimer)); // every assignment re-arms

        if (clearedAt < 0) {
            // Assigning none clears the indicator by itself, so no timer may be left, and five
            // more seconds must bring no further notice.
            QCOMPARE(state.indicatorTimer(), Scheduler::kNoHandle);
            clock().advance(5);
            QCOMPARE(spy.count(), notifiedBeforeClear);
            return;
        }
        // The clock already stands at 0.6 s. With clearedAt at 1.6 this advances it by 0.99 s, to
        // 1.59 s, just before the clearing is due.
        clock().advance(clearedAt - 0.6 - 0.01);
        QVERIFY(state.indicator().has_value());
        clock().advance(0.01);
        QVERIFY(!state.indicator().has_value());
        QCOMPARE(state.indicatorTimer(), Scheduler::kNoHandle);
        QCOMPARE(spy.count(), notifiedBeforeClear + 1);
        QCOMPARE(state.lastAnimation(), TarvikState::indicatorClearAnimation());
    }

    // The haptics column is the number played by one call, however many peeks the list holds, so
    // two peeks give 1 and an empty list gives 0.
    void quickPeeks_data()
    {
        QTest::addColumn<int>("count"); // -1: none
        QTest::addColumn<bool>("transluscent");
        QTest::addColumn<int>("haptics");
        QTest::addColumn<bool>("changed");
        QTest::newRow("two peeks, glass") << 2 << true << 1 << true;
        QTest::newRow("two peeks, classic") << 2 << false << 1 << true;
        QTest::newRow("empty list is kept, silently") << 0 << true << 0 << true;
        QTest::newRow("none over none") << -1 << true << 0 << false;
    }
    // Shows the same list twice. The first call is checked for value, notice, haptic and
    // animation, the second for what it repeats and what it leaves out.
    void quickPeeks()
    {
        QFETCH(int, count);
        QFETCH(bool, transluscent);
        QFETCH(int, haptics);
        QFETCH(bool, changed);
        setGeneral(transluscent, false);
        TarvikState state(clock(), *services_.defaults, &haptics_);
        QSignalSpy spy(&state, &TarvikState::_quickPeekChanged);
        std::optional<TarvikState::QuickPeeks> peeks;
        // A count of 0 gives a list that is present but empty, and only -1 leaves the optional
        // without a list. The state has to keep the two apart.
        if (count >= 0) {
            peeks.emplace();
            for (int i = 0; i < count; ++i)
                peeks->append(peek(QStringLiteral("notice %1").arg(i)));
        }
        // The local variable haptics hides the method of the same name, so the method needs this->
        // here.
        const int before = this->haptics();

        state.showQuickPeeks(peeks);
        QCOMPARE(state._quickPeek(), peeks);
        QCOMPARE(spy.count(), changed ? 1 : 0);
        QCOMPARE(this->haptics() - before, haptics);
        // Where nothing changed, the animation is still the default one of a fresh state.
        QCOMPARE(state.lastAnimation(),
                 changed ? TarvikState::quickPeekAnimation(transluscent) : AnimationSpec{});

        // The same list again is not announced, though it plays the haptic again.
        state.showQuickPeeks(peeks);
        QCOMPARE(spy.count(), changed ? 1 : 0);
        QCOMPARE(this->haptics() - before, 2 * haptics);
        // QML sees null only when there is no list; an empty one is not null.
        QCOMPARE(state.qmlQuickPeek().isNull(), !peeks.has_value());
    }

    // The direction depends on the page being opened: -1 for the tray and 1 for the nook, also
    // when coming from closed. A 0 marks a request that must be ignored, such as one for a mode
    // that is not a page or for the current page.
    void swapTab_data()
    {
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("to");
        QTest::addColumn<double>("direction"); // 0: nothing happens
        QTest::newRow("nook to tray") << int(Mode::nook) << int(Mode::tray) << -1.0;
        QTest::newRow("tray to nook") << int(Mode::tray) << int(Mode::nook) << 1.0;
        QTest::newRow("closed to nook") << int(Mode::closed) << int(Mode::nook) << 1.0;
        QTest::newRow("to closed") << int(Mode::nook) << int(Mode::closed) << 0.0;
        QTest::newRow("to dragging") << int(Mode::tray) << int(Mode::dragging) << 0.0;
        QTest::newRow("to the current page") << int(Mode::tray) << int(Mode::tray) << 0.0;
    }
    // A swap takes effect in two steps: the direction is set at once and the mode follows on the
    // next turn. The slot looks at both and then waits for the direction to go back to 0.
    void swapTab()
    {
        QFETCH(int, from);
        QFETCH(int, to);
        QFETCH(double, direction);
        TarvikState state(clock(), *services_.defaults, &haptics_);
        state.setMode(Mode(from));
        QSignalSpy dirSpy(&state, &TarvikState::tabSwapDirChanged);
        const AnimationSpec animation = AnimationSpec::of({0.35, 0.8});

        std::optional<AnimationSpec> announcedWith;
        // Reads the animation while the mode change is being announced, because lastAnimation()
        // keeps only the latest one. Connecting after setMode() keeps the starting mode out of the
        // record.
        connect(&state, &TarvikState::modeChanged, this, [&] { announcedWith = state.lastAnimation(); });

        state.swapTab(Mode(to), animation);
        QCOMPARE(state.tabSwapDir(), direction);
        QCOMPARE(state.mode(), Mode(from)); // the page changes on the next turn
        clock().runPending();

        if (direction == 0.0) {
            QCOMPARE(state.mode(), Mode(from));
            QCOMPARE(state.tabSwapToken(), 0);
            QCOMPARE(dirSpy.count(), 0);
            QVERIFY(!announcedWith);
            return;
        }
        QCOMPARE(state.mode(), Mode(to));
        QCOMPARE(announcedWith, std::optional(animation));
        QCOMPARE(state.tabSwapToken(), 1);
        // Stops 0.01 s before the settle is over, where the direction must still be set; the last
        // step then reaches the exact end.
        clock().advance(settleDelay() - 0.01);
        QCOMPARE(state.tabSwapDir(), direction);
        clock().advance(0.01);
        QCOMPARE(state.tabSwapDir(), 0.0);
    }

    // What happens 0.5 s into the settle of a swap from the Nook to the Tray.
    void settleResetsTheDirectionOnlyForTheLatestToken_data()
    {
        QTest::addColumn<QString>("meanwhile");
        QTest::addColumn<double>("resetAt"); // after the first swap's turn; < 0: never
        QTest::newRow("nothing") << "" << settleDelay();
        // The swap back at 0.5 s starts a settle of its own, so the reset moves to 0.5 s plus a
        // full settle time.
        QTest::newRow("a swap back") << "swap" << 0.5 + settleDelay();
        QTest::newRow("a gesture takes the token") << "token" << -1.0;
    }
    // The delayed reset works only while the token is the one its swap left behind. A second swap
    // brings a new token and a new reset, whereas a token set from outside stops the old reset and
    // starts none, so the direction stays.
    void settleResetsTheDirectionOnlyForTheLatestToken()
    {
        QFETCH(QString, meanwhile);
        QFETCH(double, resetAt);
        TarvikState state(clock(), *services_.defaults, &haptics_);
        state.setMode(Mode::nook);
        state.swapTab(Mode::tray, {});
        clock().runPending();
        clock().advance(0.5);
        if (meanwhile == "swap") {
            state.swapTab(Mode::nook, {});
            QCOMPARE(state.tabSwapDir(), 1.0);
            clock().runPending();
        } else if (meanwhile == "token") {
            state.setTabSwapToken(state.tabSwapToken() + 1);
        }

        // A row that expects no reset is watched until 10 s. Half a second has already passed at
        // this point, which is why the next line subtracts it.
        const double end = resetAt < 0 ? 10.0 : resetAt;
        clock().advance(end - 0.5 - 0.01);
        QVERIFY(state.tabSwapDir() != 0.0);
        clock().advance(0.01);
        // Covers both outcomes: back at 0 exactly on time, or still set where no reset is
        // expected.
        QCOMPARE(state.tabSwapDir() == 0.0, resetAt >= 0);
    }

    // The time from the end of editing until the editor's presentation is over depends on the
    // transluscent setting: 0.75 s with it and 0.45 s without.
    void editRequestBeginsAndEndsEditing_data()
    {
        QTest::addColumn<bool>("transluscent");
        QTest::addColumn<double>("dismissAfter");
        QTest::newRow("glass") << true << 0.75;
        QTest::newRow("classic") << false << 0.45;
    }
    // Walks through a whole round of editing. The end comes in two stages: the session and the
    // lock go at once, while the active presentation and the callback with false wait for the
    // dismissal delay.
    void editRequestBeginsAndEndsEditing()
    {
        QFETCH(bool, transluscent);
        QFETCH(double, dismissAfter);
        setGeneral(transluscent, false);
        TarvikState state(clock(), *services_.defaults, &haptics_);
        QList<bool> calls;
        state.editingChanged = [&](bool editing) { calls << editing; };
        QSignalSpy sessionSpy(&state, &TarvikState::editSessionChanged);

        // The request as the Nook and the gesture handling make it.
        state.setLocked(true);
        state.setIsEditing(true);
        QVERIFY(state.isEditing());
        // A QPointer becomes null when its object is deleted, which is how the slot can tell at
        // the end that the session was freed and not just dropped.
        QPointer<WidgetEditSession> session = state.editSession();
        QVERIFY(session);
        QVERIFY(state.editorPresentationActive());
        // Nothing here asked for the Nook; beginning to edit opens it from the closed state.
        QCOMPARE(state.mode(), Mode::nook);
        QCOMPARE(calls, QList<bool>{true});

        state.setIsEditing(true); // no change, no second begin
        QCOMPARE(state.editSession(), session.data());
        QCOMPARE(calls, QList<bool>{true});

        state.setMode(Mode::closed); // editing holds the Nook open
        QCOMPARE(state.mode(), Mode::nook);

        state.setIsEditing(false);
        QVERIFY(!state.editSession());
        QVERIFY(!state.locked());
        QVERIFY(state.editorPresentationActive());
        // One notice for the new session and one for its removal, with none from the repeated
        // begin.
        QCOMPARE(sessionSpy.count(), 2);
        clock().advance(dismissAfter - 0.01);
        QCOMPARE(calls, QList<bool>{true});
        clock().advance(0.01);
        QVERIFY(!state.editorPresentationActive());
        QCOMPARE(state.editorDismissWorkItem(), Scheduler::kNoHandle);
        QCOMPARE(calls, (QList<bool>{true, false}));
        // Carries out deferred deletions now, because no event loop runs at this point that would
        // do it.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!session); // the dropped session is gone

        state.setMode(Mode::closed); // and the notch can close again
        QCOMPARE(state.mode(), Mode::closed);
    }

    // The editor closing itself: editing ends and the lock lets go in the editor's spring,
    // the one every view sees announced with those changes; the notch stays as it is.
    void editorClosesInItsSpring_data()
    {
        QTest::addColumn<bool>("transluscent");
        QTest::addColumn<double>("response");
        QTest::addColumn<double>("damping");
        QTest::newRow("glass") << true << 0.66 << 0.78;
        QTest::newRow("classic") << false << 0.4 << 1.0;
    }
    // Collects the animation in force at each of the three announcements, so the spring is checked
    // as a listener would see it and not only after the call has returned.
    void editorClosesInItsSpring()
    {
        QFETCH(bool, transluscent);
        QFETCH(double, response);
        QFETCH(double, damping);
        setGeneral(transluscent, false);
        QList<AnimationSpec> announced; // outlives the state, which announces its tear-down
        TarvikState state(clock(), *services_.defaults, &haptics_);
        state.setLocked(true);
        state.setIsEditing(true);
        // The three signals have the same signature, so their member pointers fit in one list and
        // share a handler.
        for (auto signal : {&TarvikState::isEditingChanged, &TarvikState::editSessionChanged,
                            &TarvikState::lockedChanged})
            connect(&state, signal, this, [&] { announced << state.lastAnimation(); });

        // Called by name, the way QML reaches it, so the slot also fails if the method cannot be
        // invoked.
        QVERIFY(QMetaObject::invokeMethod(&state, "closeWidgetEditor"));
        QVERIFY(!state.isEditing());
        QVERIFY(!state.editSession());
        QVERIFY(!state.locked());
        QCOMPARE(state.mode(), Mode::nook);
        // Each of the three signals must fire exactly once; a doubled or missing notice changes
        // the size.
        QCOMPARE(announced.size(), 3);
        for (const AnimationSpec& a : std::as_const(announced))
            QCOMPARE(a, AnimationSpec::of({response, damping}));
        // Later plain changes are at once again.
        state.setLocked(true);
        QCOMPARE(state.lastAnimation(), AnimationSpec{});
    }

    // Editing starts again at 0.3 s, before even the shorter dismissal delay of 0.45 s has run
    // out. The callbacks then read true, true with no false between them, since false is reported
    // only when a dismissal completes.
    void beginningAgainCancelsThePendingDismissal()
    {
        TarvikState state(clock(), *services_.defaults, &haptics_);
        QList<bool> calls;
        state.editingChanged = [&](bool editing) { calls << editing; };
        state.setIsEditing(true);
        state.setIsEditing(false);
        clock().advance(0.3);
        state.setIsEditing(true);
        QCOMPARE(state.editorDismissWorkItem(), Scheduler::kNoHandle);
        clock().advance(5);
        QVERIFY(state.editorPresentationActive());
        QCOMPARE(calls, (QList<bool>{true, true}));
    }

    void tearDownReturnsToRest_data()
    {
        QTest::addColumn<bool>("stillEditing"); // else the editor's dismissal is pending
        QTest::newRow("while editing") << true;
        QTest::newRow("while the editor is dismissed") << false;
    }
    // Sets timers, an indicator, peeks, the lock and a page swap going together, then tears down.
    // The same check for rest runs right afterwards, after 30 s and after a second tear-down.
    void tearDownReturnsToRest()
    {
        QFETCH(bool, stillEditing);
        TarvikState state(clock(), *services_.defaults, &haptics_);
        QList<bool> editing, passthrough;
        state.editingChanged = [&](bool on) { editing << on; };
        state.mousePassthroughChanged = [&](bool on) { passthrough << on; };
        state.setLocked(true);
        state.setIsEditing(true);
        if (!stillEditing)
            state.setIsEditing(false);
        state.setHidden(true);
        state.setIndicator(Indicator(Indicator::Kind::brightness, 0.3));
        state.showQuickPeeks(TarvikState::QuickPeeks{peek("a")});
        // Locks again because, in the row where editing has already ended, that end let go of the
        // lock.
        state.setLocked(true);
        state.swapTab(Mode::tray, {}); // from the Nook, still pending

        state.tearDown();
        // Holds the whole description of a state at rest so that the three checks cannot drift
        // apart. A failed check inside leaves only this lambda, and the slot goes on.
        const auto atRest = [&] {
            QVERIFY(state.isTearingDown());
            QVERIFY(!state.hidden());
            QVERIFY(!state.indicator());
            QVERIFY(!state.locked());
            QVERIFY(!state._quickPeek());
            QCOMPARE(state.mode(), Mode::closed);
            QVERIFY(!state.isEditing());
            QVERIFY(!state.editSession());
            QVERIFY(!state.editorPresentationActive());
            QCOMPARE(state.hiddenTimer(), Scheduler::kNoHandle);
            QCOMPARE(state.indicatorTimer(), Scheduler::kNoHandle);
            QCOMPARE(state.editorDismissWorkItem(), Scheduler::kNoHandle);
            QCOMPARE(state.tabSwapDir(), 0.0);
            // The callbacks are removed as well, so a state that has been torn down no longer
            // calls whoever set them.
            QVERIFY(!state.editingChanged);
            QVERIFY(!state.mousePassthroughChanged);
        };
        atRest();
        QCOMPARE(editing, QList<bool>{true}); // the end of the presentation is not reported

        // Goes past the 10 s unhide, the one second of the indicator and the editor's dismissal,
        // so a timer that was forgotten but not cancelled would show up here.
        clock().advance(30);
        atRest();

        // A second tear-down finds nothing to change.
        QSignalSpy modeSpy(&state, &TarvikState::modeChanged);
        QSignalSpy hiddenSpy(&state, &TarvikState::hiddenChanged);
        QSignalSpy lockedSpy(&state, &TarvikState::lockedChanged);
        state.tearDown();
        atRest();
        QCOMPARE(modeSpy.count() + hiddenSpy.count() + lockedSpy.count(), 0);
        QVERIFY(passthrough.isEmpty());
    }

    // Leaves a dismissal, an unhide, an indicator clearing, a page swap and a direction reset
    // pending, frees the state and runs the clock past them. The list still holding only true
    // shows that the dismissal no longer reported its end.
    void destroyedStateIgnoresItsPendingSteps()
    {
        QList<bool> editing;
        // Held by pointer so that it can be destroyed in the middle of the slot while the clock
        // lives on.
        auto state = std::make_unique<TarvikState>(clock(), *services_.defaults, &haptics_);
        state->editingChanged = [&](bool on) { editing << on; };
        state->setIsEditing(true);
        state->setIsEditing(false);
        state->setHidden(true);
        state->setIndicator(Indicator(Indicator::Kind::volume, 1.0));
        // Possible only because editing has ended, as editing holds the Nook open. From the tray,
        // the swap to the Nook below has a page to change to.
        state->setMode(Mode::tray);
        state->swapTab(Mode::nook, {});
        state->clearTabSwapDirectionAfterSettle();
        state.reset();
        clock().advance(30); // nothing may touch the freed state
        QCOMPARE(editing, QList<bool>{true});
    }

    void lockedDragOutline_data()
    {
        QTest::addColumn<bool>("locked");
        QTest::addColumn<int>("mode");
        QTest::addColumn<std::optional<QRectF>>("outline");
        QTest::addColumn<std::optional<QRectF>>("glass");
        QTest::addColumn<std::optional<QRectF>>("expected");
        // The outline covers x 100 to 300 and y 0 to 40, the glass x 50 to 350 and y 30 to 230.
        // The rectangle around both is x 50 to 350 and y 0 to 230, written as (50, 0, 300, 230).
        const QRectF outline(100, 0, 200, 40), glass(50, 30, 300, 200);
        const std::optional<QRectF> none;
        QTest::newRow("not locked") << false << int(Mode::nook) << std::optional(outline) << std::optional(glass) << none;
        QTest::newRow("closed") << true << int(Mode::closed) << std::optional(outline) << std::optional(glass) << none;
        QTest::newRow("dragging") << true << int(Mode::dragging) << std::optional(outline) << std::optional(glass)
                                  << none;
        QTest::newRow("no outline") << true << int(Mode::nook) << none << std::optional(glass) << none;
        QTest::newRow("outline alone") << true << int(Mode::tray) << std::optional(outline) << none
                                       << std::optional(outline);
        QTest::newRow("with the open glass") << true << int(Mode::nook) << std::optional(outline)
                                             << std::optional(glass) << std::optional(QRectF(50, 0, 300, 230));
        // A glass of no size at (400, 100) still stretches the outline to the right edge 400 and
        // the bottom edge 100, which gives (100, 0, 300, 100). QRectF::united() ignores a
        // rectangle with zero width and height and would return the outline unchanged.
        QTest::newRow("zero-size glass still counts")
            << true << int(Mode::tray) << std::optional(outline) << std::optional(QRectF(400, 100, 0, 0))
            << std::optional(QRectF(100, 0, 300, 100));
    }
    // The locked outline exists only while the state is locked, on the nook or tray page, and has
    // a file drag outline. The open glass merely enlarges it and is not required.
    void lockedDragOutline()
    {
        QFETCH(bool, locked);
        QFETCH(int, mode);
        QFETCH(std::optional<QRectF>, outline);
        QFETCH(std::optional<QRectF>, glass);
        QFETCH(std::optional<QRectF>, expected);
        TarvikState state(clock(), *services_.defaults, &haptics_);
        QSignalSpy spy(&state, &TarvikState::lockedDragOutlineChanged);
        state.setFileDragOutline(outline);
        state.setOpenGlassScreenRect(glass);
        state.setMode(Mode(mode));
        // Locking comes last, when the other inputs are in place, so the outline appears in one
        // step and the spy sees a single notice.
        state.setLocked(locked);
        QCOMPARE(state.lockedDragOutline(), expected);
        QCOMPARE(spy.count(), expected ? 1 : 0);

        state.setLocked(false); // unlocking always removes it
        QVERIFY(!state.lockedDragOutline());
        QVERIFY(state.qmlLockedDragOutline().isNull());
        // A row that never had an outline has nothing to remove, so its unlocking is silent.
        QCOMPARE(spy.count(), expected ? 2 : 0);
    }
};

TARVIK_TEST_GUILESS_MAIN(TarvikStateTest)
#include "test_tarvik_state.moc"
