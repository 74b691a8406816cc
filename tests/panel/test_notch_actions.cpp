// The notch actions on virtual time: the springs they change the display's state in, the
// flags they hold until those springs are logically complete, the completions that a
// newer close overtakes, the close haptic, and the notch content's environment.
#include "panel/notch_actions.h"
#include "panel/panel_environment.h"
#include "panel/tarvik_state.h"
#include "panel/haptic_feedback.h"
#include "notch/interaction/notch_view_model.h"
#include "platform/pointer_location.h"
#include "settings-model/general_settings.h"
#include "settings-model/model_enums.h"
#include "settings-model/widget_settings.h"
#include "settings-model/settings_key.h"
#include "settings-model/settings_keys.h"
#include "test_services.h"
#include "ui-kit/motion/springs.h"

#include <QPointer>
#include <QSignalSpy>
#include <QTest>

#include <memory>

using namespace tarvik;
using tarvik::testing::TestServices;
using Mode = TarvikState::NotchMode;

// Checks NotchActions between the display state and the pointer model, all on one fake clock. An
// action changes the mode and records its animation at once, sets flags such as cancelPan on the
// model, and clears them when the spring's time is up. Tests therefore look just before and just
// after that moment, and also overlap actions or destroy one side while a completion is pending.
// The last tests cover the fine-tuned notch size and the environment that hands the actions to the
// notch content. The declaration lets Spring values stand in the data tables.
Q_DECLARE_METATYPE(tarvik::Spring)

namespace {

// A pointer that never moves, so hover changes come from the test or the actions and not from
// tracking.
class StillPointer final : public PointerLocation {
public:
    QPointF location() const override { return {-500.0, 500.0}; }
};

// Half of the shortest gap between two of the springs' ends: close enough to tell them apart.
constexpr double kEdge = 0.05;

} // namespace

// The services and the haptics are shared by all tests in the class, so tests compare counts with
// an earlier reading, and cleanup() puts the haptics switch back.
class NotchActionsTest : public QObject {
    Q_OBJECT
    TestServices services_;
    HapticFeedback haptics_{&services_.haptics, *services_.defaults};

    testing::FakeScheduler& clock() { return services_.scheduler; }

    // One display's worth of objects. The actions refer to the state and the model, and the model
    // points to the pointer, so the order of the members matters for both building and destroying.
    // The actions sit in a unique_ptr so that a test can end them early.
    struct Panel {
        explicit Panel(NotchActionsTest& test)
            : state(test.clock(), *test.services_.defaults, &test.haptics_),
              model(NotchViewModel::Collaborators{{&test.clock(), &pointer, nullptr, nullptr, nullptr, {}}, [] {}}),
              actions(std::make_unique<NotchActions>(state, model, test.clock(), &test.haptics_,
                                                    [&test] { return test.general; }))
        {
        }
        StillPointer pointer;
        TarvikState state;
        NotchViewModel model;
        std::unique_ptr<NotchActions> actions;
    };

    // The settings the actions see, read through the callback at the time it is called. They are
    // apart from the stored settings, so a test picks the look by setting a field here, while the
    // haptics switch has to go through the store.
    GeneralSettings general;

    void setDisableHaptics(bool off)
    {
        // Reads first and changes one field, so the other stored settings survive the write.
        GeneralSettings g = generalSettingsKey().read(userDefaults());
        g.disableHaptics = off;
        QVERIFY(generalSettingsKey().write(g, userDefaults()));
        // Haptics read the in-memory mirror, which catches up after this turn.
        QTRY_COMPARE(haptics_.disabled(), off);
    }

private Q_SLOTS:
    void init() { general = GeneralSettings{}; }
    // The store outlives each test, so a switch left off would silence the haptic checks that
    // follow.
    void cleanup() { setDisableHaptics(false); }

    void opensInItsSpringAndHoldsThePanUntilLogicallyComplete_data();
    void opensInItsSpringAndHoldsThePanUntilLogicallyComplete();
    void closesInItsSpringWithItsFlags_data();
    void closesInItsSpringWithItsFlags();
    void closeOfAClosingNotchOnlyEndsTheHover();
    void overtakenCompletionsLeaveTheNewerClosesFlags();
    void staleStepsDoNothing();
    void closeHapticFollowsTheRequestAndTheSettings_data();
    void closeHapticFollowsTheRequestAndTheSettings();
    void hideOnlyOnce();
    void fineTuningLeavesAMissingSideAtZero_data();
    void fineTuningLeavesAMissingSideAtZero();
    void contentEnvironmentCarriesTheActionsAndTheFineTunedSize();
};

// The last row asks a hidden notch for the tray and still expects closed: the first request only
// brings it back into view.
void NotchActionsTest::opensInItsSpringAndHoldsThePanUntilLogicallyComplete_data()
{
    QTest::addColumn<bool>("glass");
    QTest::addColumn<bool>("hidden");
    QTest::addColumn<Mode>("openOn");
    QTest::addColumn<Mode>("modeAfter");
    QTest::addColumn<Spring>("spring");
    const Spring classic{0.5, 0.625};
    QTest::newRow("glass, nook") << true << false << Mode::nook << Mode::nook << glassSpringAnimation;
    QTest::newRow("classic, tray") << false << false << Mode::tray << Mode::tray << classic;
    QTest::newRow("hidden only reappears") << true << true << Mode::tray << Mode::closed << glassSpringAnimation;
}

void NotchActionsTest::opensInItsSpringAndHoldsThePanUntilLogicallyComplete()
{
    QFETCH(bool, glass);
    QFETCH(bool, hidden);
    QFETCH(Mode, openOn);
    QFETCH(Mode, modeAfter);
    QFETCH(Spring, spring);
    general.transluscent = glass;
    Panel p(*this);
    // Hidden directly on the state, so the case does not depend on hideNotch().
    if (hidden)
        p.state.setHidden(true);

    p.actions->openNotch(openOn);
    QCOMPARE(p.state.mode(), modeAfter);
    QVERIFY(!p.state.hidden());
    // Showing the notch must also drop its hide timer, or an old one could still act on it later.
    QCOMPARE(p.state.hiddenTimer(), Scheduler::kNoHandle);
    QCOMPARE(p.state.lastAnimation(), AnimationSpec::of(spring));
    QVERIFY(p.model.hovering());
    QVERIFY(p.model.cancelPan());

    // Stops 0.05 s before the spring settles, when the guard must still hold. The next step of 0.1
    // s lands 0.05 s after the end, when it must be gone.
    clock().advance(spring.settlingDuration() - kEdge);
    QVERIFY(p.model.cancelPan());
    clock().advance(2 * kEdge);
    QVERIFY(!p.model.cancelPan());
}

// In the glass look a close that ends the hover uses the wall-stopping spring and marks the
// collapse; one that keeps the hover settles without that mark. nookCloses needs both glass and a
// start from the nook, so the classic row has neither flag.
void NotchActionsTest::closesInItsSpringWithItsFlags_data()
{
    QTest::addColumn<bool>("glass");
    QTest::addColumn<Mode>("from");
    QTest::addColumn<bool>("endHover");
    QTest::addColumn<Spring>("spring");
    // A column of its own because the wall-stopping close lasts duration(), while the other
    // springs run for their settling duration.
    QTest::addColumn<double>("duration");
    QTest::addColumn<bool>("collapses"); // hoverCollapsing until the spring ends
    QTest::addColumn<bool>("nookCloses");
    const Spring classic{0.4, 1.0};
    QTest::newRow("glass, nook, pointer left")
        << true << Mode::nook << true << wallStopClose.spring << wallStopClose.duration() << true << true;
    QTest::newRow("glass, nook, pointer stays")
        << true << Mode::nook << false << settleSpringAnimation << settleSpringAnimation.settlingDuration() << false
        << true;
    QTest::newRow("glass, tray") << true << Mode::tray << true << wallStopClose.spring << wallStopClose.duration()
                                 << true << false;
    QTest::newRow("glass, dragging") << true << Mode::dragging << false << settleSpringAnimation
                                     << settleSpringAnimation.settlingDuration() << false << false;
    QTest::newRow("classic, nook") << false << Mode::nook << true << classic << classic.settlingDuration() << false
                                   << false;
}

void NotchActionsTest::closesInItsSpringWithItsFlags()
{
    QFETCH(bool, glass);
    QFETCH(Mode, from);
    QFETCH(bool, endHover);
    QFETCH(Spring, spring);
    QFETCH(double, duration);
    QFETCH(bool, collapses);
    QFETCH(bool, nookCloses);
    general.transluscent = glass;
    Panel p(*this);
    // Mode and hover are set directly, so no opening spring is still running when the close
    // begins.
    p.state.setMode(from);
    p.model.setHovering(true);

    p.actions->closeNotch(false, endHover);
    QCOMPARE(p.state.mode(), Mode::closed);
    QCOMPARE(p.state.lastAnimation().spring, spring);
    // The views must stop a leave-close at its first crossing.
    QCOMPARE(p.state.lastAnimation().wallStop, glass && endHover);
    // The hover ends with the call itself and not with the animation.
    QCOMPARE(p.model.hovering(), !endHover);
    QCOMPARE(p.model.hoverCollapsing(), collapses);
    QCOMPARE(p.model.nookClosing(), nookCloses);
    QVERIFY(p.model.cancelPan());

    // Springing back lasts one turn of the main loop.
    QVERIFY(p.model.animatingBack());
    // Runs what was deferred by one turn. The flags tied to the spring must outlast it, as the
    // next checks show.
    clock().runPending();
    QVERIFY(!p.model.animatingBack());

    clock().advance(duration - kEdge);
    QVERIFY(p.model.cancelPan());
    QCOMPARE(p.model.hoverCollapsing(), collapses);
    QCOMPARE(p.model.nookClosing(), nookCloses);
    // From 0.05 s before the end to 0.05 s after it, where all the flags are down together.
    clock().advance(2 * kEdge);
    QVERIFY(!p.model.cancelPan());
    QVERIFY(!p.model.hoverCollapsing());
    QVERIFY(!p.model.nookClosing());
}

void NotchActionsTest::closeOfAClosingNotchOnlyEndsTheHover()
{
    Panel p(*this);
    p.model.setHovering(true);
    p.model.setCancelPan(true); // a close is on its way
    // The spies start after the setup, so they count only what the actions change.
    QSignalSpy mode(&p.state, &TarvikState::modeChanged);
    QSignalSpy back(&p.model, &NotchViewModel::animatingBackChanged);
    QSignalSpy nook(&p.model, &NotchViewModel::nookClosingChanged);
    const int haptics = services_.haptics.count;

    // With a close under way and the hover to be kept there is nothing left to do, so the hover
    // stays.
    p.actions->closeNotch(true, false);
    QVERIFY(p.model.hovering());
    // This call differs in endHover alone. It ends the hover and starts a collapse of its own,
    // which is over within the 2 s that follow.
    p.actions->closeNotch(true, true);
    QVERIFY(!p.model.hovering());
    QVERIFY(p.model.hoverCollapsing());
    clock().advance(2.0);
    QVERIFY(!p.model.hoverCollapsing());
    // The running close keeps its pan guard; nothing else moved, and no haptic played.
    QVERIFY(p.model.cancelPan());
    QCOMPARE(mode.count(), 0);
    QCOMPARE(back.count(), 0);
    QCOMPARE(nook.count(), 0);
    // Both calls asked for a haptic, but neither started a close.
    QCOMPARE(services_.haptics.count, haptics);

    // Without a close on its way, closing a closed notch starts one but springs nothing back.
    p.model.setCancelPan(false);
    // The guard is down, so this counts as a new close: it raises the guard and lowers it again
    // when its spring ends.
    p.actions->closeNotch(false, false);
    QVERIFY(p.model.cancelPan());
    QCOMPARE(back.count(), 0);
    clock().advance(2.0);
    QVERIFY(!p.model.cancelPan());
}

// With D as the length of a close, the first runs from 0 to D and the second from 0.2 to D + 0.2.
// The checks fall at D + 0.05, between the two ends, and at D + 0.25, after both.
void NotchActionsTest::overtakenCompletionsLeaveTheNewerClosesFlags()
{
    general.transluscent = true;
    Panel p(*this);
    p.state.setMode(Mode::nook);
    p.model.setHovering(true);

    // Closed from the Nook, reopened, closed again before the first close has ended.
    p.actions->closeNotch(false, true);
    // Kept for comparison: the second close must take higher tokens than these for both flags.
    const qint64 firstNook = p.model.nookCloseToken();
    const qint64 firstCollapse = p.model.hoverCollapseToken();
    clock().advance(0.1);
    // Reopening in between makes the second call a full close from the nook again, not a repeat on
    // a closed notch.
    p.actions->openNotch(Mode::nook);
    clock().advance(0.1);
    p.actions->closeNotch(false, true);
    QVERIFY(p.model.nookCloseToken() > firstNook);
    QVERIFY(p.model.hoverCollapseToken() > firstCollapse);

    // The first close's end is past: the second still holds its flags.
    clock().advance(wallStopClose.duration() - 0.2 + kEdge);
    QVERIFY(p.model.nookClosing());
    QVERIFY(p.model.hoverCollapsing());
    // The clock now stands 0.05 s beyond the second close's end, so its own completion has cleared
    // the flags.
    clock().advance(0.2);
    QVERIFY(!p.model.nookClosing());
    QVERIFY(!p.model.hoverCollapsing());
    QCOMPARE(p.state.mode(), Mode::closed);
}

void NotchActionsTest::staleStepsDoNothing()
{
    general.transluscent = true;
    {
        // The actions go before their deferred step and their completion come due.
        Panel p(*this);
        p.state.setMode(Mode::nook);
        p.actions->closeNotch(false, true);
        // The state and the model live on, with a deferred step and a completion still on the
        // clock. All three flags staying up shows that neither ran after the actions had gone.
        p.actions.reset();
        clock().advance(2.0);
        QVERIFY(p.model.animatingBack());
        QVERIFY(p.model.cancelPan());
        QVERIFY(p.model.nookClosing());
    }
    {
        // The pointer model goes first.
        Panel p(*this);
        // A second model on the heap, so it can be destroyed while the state and the actions that
        // use it remain.
        auto model = std::make_unique<NotchViewModel>(
            NotchViewModel::Collaborators{{&clock(), &p.pointer, nullptr, nullptr, nullptr, {}}, [] {}});
        NotchActions actions(p.state, *model, clock(), &haptics_, [this] { return general; });
        p.state.setMode(Mode::nook);
        actions.closeNotch(false, true);
        model.reset();
        // Both pending steps come due with the model gone and have to notice that before touching
        // it.
        clock().advance(2.0);
        QCOMPARE(p.state.mode(), Mode::closed);
        // A new request is dropped as well: without the model the mode stays closed instead of
        // going to the nook.
        actions.openNotch(Mode::nook);
        QCOMPARE(p.state.mode(), Mode::closed);
    }
}

// A haptic needs both a request from the caller and the switch left on; missing either one gives
// zero.
void NotchActionsTest::closeHapticFollowsTheRequestAndTheSettings_data()
{
    QTest::addColumn<bool>("haptic");
    QTest::addColumn<bool>("disabled");
    QTest::addColumn<int>("played");
    QTest::newRow("asked") << true << false << 1;
    QTest::newRow("asked, haptics off") << true << true << 0;
    QTest::newRow("not asked") << false << false << 0;
}

void NotchActionsTest::closeHapticFollowsTheRequestAndTheSettings()
{
    QFETCH(bool, haptic);
    QFETCH(bool, disabled);
    QFETCH(int, played);
    setDisableHaptics(disabled);
    Panel p(*this);
    p.state.setMode(Mode::nook);
    // The counter runs on across tests, so just the difference made by this close is compared.
    const int before = services_.haptics.count;
    p.actions->closeNotch(haptic, false);
    QCOMPARE(services_.haptics.count - before, played);
}

void NotchActionsTest::hideOnlyOnce()
{
    Panel p(*this);
    QSignalSpy animations(&p.state, &TarvikState::lastAnimationChanged);
    QSignalSpy timer(&p.state, &TarvikState::hiddenTimerChanged);
    p.actions->hideNotch();
    QVERIFY(p.state.hidden());
    QCOMPARE(p.state.lastAnimation(), AnimationSpec::of(Spring{0.5, 1.0}));
    // Readings are taken after the first hide, which may change all of these; the second must
    // leave each as it is.
    const int haptics = services_.haptics.count;
    const int timers = timer.count();
    animations.clear();

    p.actions->hideNotch();
    QVERIFY(p.state.hidden());
    QCOMPARE(animations.count(), 0);
    // An unchanged count shows that a repeated hide does not restart the timer and so put off its
    // end.
    QCOMPARE(timer.count(), timers);
    QCOMPARE(services_.haptics.count, haptics);
}

// The tuning of +4 and -2 applies to each side separately: 185 by 32 becomes 189 by 30. A side of
// 0 stays 0 rather than turning into 4 or -2, so a notch that is not there gets no size from the
// tuning.
void NotchActionsTest::fineTuningLeavesAMissingSideAtZero_data()
{
    QTest::addColumn<QSizeF>("notch");
    QTest::addColumn<QSizeF>("seen");
    QTest::newRow("notch") << QSizeF(185, 32) << QSizeF(189, 30);
    QTest::newRow("no notch yet") << QSizeF(0, 0) << QSizeF(0, 0);
    QTest::newRow("no width") << QSizeF(0, 32) << QSizeF(0, 30);
    QTest::newRow("no height") << QSizeF(185, 0) << QSizeF(189, 0);
}

void NotchActionsTest::fineTuningLeavesAMissingSideAtZero()
{
    QFETCH(QSizeF, notch);
    QFETCH(QSizeF, seen);
    GeneralSettings settings;
    settings.notchWidthFineTune = 4;
    settings.notchHeightFineTune = -2;
    QCOMPARE(fineTunedNotchSize(notch, settings), seen);
}

void NotchActionsTest::contentEnvironmentCarriesTheActionsAndTheFineTunedSize()
{
    Panel p(*this);
    PanelEnvironment panel(services_.defaults.get());
    panel.setNotchSize(QSizeF(185, 32));
    // Derived from the panel, so the content follows its notch size while having actions and
    // tuning of its own.
    std::unique_ptr<PanelEnvironment> content(PanelEnvironment::derivedFrom(panel));
    applyNotchEnvironment(*content, *p.actions);

    // Called through the environment, as a view would, and checked on the state to show that each
    // entry reaches the real actions.
    content->openNotch(Mode::tray);
    QCOMPARE(p.state.mode(), Mode::tray);
    content->closeNotch(false, true);
    QCOMPARE(p.state.mode(), Mode::closed);
    content->hideNotch();
    QVERIFY(p.state.hidden());
    // The panel's own entries stay empty: views outside the notch content have no actions.
    p.state.setHidden(false);
    // The entry has no action behind it here, so the call must pass without effect, even though
    // the derived content has one.
    panel.hideNotch();
    QVERIFY(!p.state.hidden());

    GeneralSettings g = generalSettingsKey().read(userDefaults());
    g.notchWidthFineTune = 6;
    QVERIFY(generalSettingsKey().write(g, userDefaults()));
    // 185 plus 6 is 191. The content takes the new tuning from the store by itself, with no second
    // call to applyNotchEnvironment().
    QTRY_COMPARE(content->notchSize(), QSizeF(191, 32));
    // The tuning belongs to the content alone, so the panel still reports the size it was given.
    QCOMPARE(panel.notchSize(), QSizeF(185, 32));
    // The content follows the panel down to zero, and the tuning of 6 is not added to a missing
    // width.
    panel.setNotchSize(QSizeF(0, 0));
    QCOMPARE(content->notchSize(), QSizeF(0, 0));
    // Puts the tuning back to its default, since the store is shared with the other tests.
    QVERIFY(generalSettingsKey().write(GeneralSettings{}, userDefaults()));

    QVERIFY(content->namespaceId().isValid());
    // The enabled widgets as the content's records size them; the mirror always counts 3.
    const auto expected = [&] { return content->widgetSizes().totalWidth(NookSettings{}.enabledWidgets); };
    // Rules out a comparison of zero with zero in the next check.
    QVERIFY(expected() > 0);
    QCOMPARE(content->nookWidgetsWidth().value, expected());
    MirrorWidgetSettings mirror;
    mirror.size.width.value = 9;
    QVERIFY(mirrorWidgetSettingsKey().write(mirror, userDefaults()));
    MediaWidgetSettings media;
    // Gives one widget a width of its own, so the total has to be worked out from the new records.
    media.size.width.value = 7;
    QVERIFY(mediaWidgetSettingsKey().write(media, userDefaults()));
    // The content learns of a write later, so the test waits for the media record, which was
    // written last, before it reads the others.
    QTRY_COMPARE(content->mediaWidgetSettings().size.width.value, 7);
    // expected() is worked out afresh here, so both sides must reflect the new sizes and not the
    // earlier total.
    QCOMPARE(content->nookWidgetsWidth().value, expected());
    QCOMPARE(content->widgetSizes().mirror.size.width.value, 9);
}

TARVIK_TEST_MAIN(NotchActionsTest)
#include "test_notch_actions.moc"
