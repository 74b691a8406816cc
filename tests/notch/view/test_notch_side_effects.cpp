// One panel's side effects: the version check, the introduction's delays, the fine-tuning
// preview, the spring-back of presses and pulls, the drop haptic, the media hand-off and
// the calendar reload, all on virtual time.
#include "notch/interaction/notch_view_model.h"
#include "notch/view/notch_side_effects.h"
#include "panel/panel_environment.h"
#include "panel/tarvik_state.h"
#include "platform/pointer_location.h"
#include "settings-model/general_settings.h"
#include "settings-model/live_activity_settings.h"
#include "settings-model/settings_keys.h"
#include "test_services.h"

#include <QCoreApplication>
#include <QTest>

#include <memory>

using namespace tarvik;
using tarvik::testing::TestServices;

namespace {

// The pointer stays at one fixed spot left of and above the origin, so no test in this class
// depends on where a real cursor is.
class StillPointer final : public PointerLocation {
public:
    QPointF location() const override { return {-500, -500}; }
};

} // namespace

class NotchSideEffectsTest : public QObject {
    Q_OBJECT

    struct Panel {
        // Members are built in declaration order, so the services and the pointer exist before the
        // model takes their addresses. The side effects are built last, in the body, once the
        // environment has its state and its changelog callback.
        explicit Panel(const QString& version = QStringLiteral("2.1.0"))
            : model(NotchViewModel::Collaborators{{&services.scheduler, &pointer, nullptr, nullptr, nullptr, {}}, {}}),
              state(services.scheduler, *services.defaults, nullptr),
              env(nullptr)
        {
            env.setTarvik(&state);
            env.setShowChangelog([this] { ++changelogs; });
            NotchSideEffects::Collaborators c;
            c.scheduler = &services.scheduler;
            c.store = services.defaults.get();
            // The version is captured by copy: the parameter may refer to a temporary that is gone
            // by the time a test calls appear().
            c.runningVersion = [version] { return version; };
            c.haptic = [this] { ++haptics; };
            c.handOffMediaSource = [this](MediaSource) { ++handOffs; };
            c.reloadCalendar = [this] { ++calendarReloads; };
            effects = std::make_unique<NotchSideEffects>(model, state, env, std::move(c));
        }
        QString storedVersion() { return lastVersionNumberKey().read(*services.defaults); }

        // The order of these members matters. The model, state and environment use the services,
        // and the effects hold on to all of them, so the effects are declared after them and
        // destroyed before them.
        TestServices services;
        StillPointer pointer;
        NotchViewModel model;
        TarvikState state;
        PanelEnvironment env;
        std::unique_ptr<NotchSideEffects> effects;
        int changelogs = 0;
        int haptics = 0;
        int handOffs = 0;
        int calendarReloads = 0;
    };

private Q_SLOTS:
    void versionChange_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("running");
        QTest::addColumn<bool>("changed");
        // "0" is what the key reads in a store that holds no version yet.
        QTest::newRow("never stored") << "0" << "2.1.0" << true;
        // Both texts start with 2 and 1, so they count as equal; the third piece, 0 against 7,
        // plays no part.
        QTest::newRow("patch") << "2.1.0" << "2.1.7" << false;
        QTest::newRow("minor") << "2.1.0" << "2.2.0" << true;
        QTest::newRow("downgrade") << "2.2.0" << "2.1.0" << true;
        QTest::newRow("same single piece") << "3" << "3" << false;
        // One piece against two is a change in itself, even though the extra piece is a zero.
        QTest::newRow("single against two pieces") << "3" << "3.0" << true;
        // The text between the two dots is empty and skipped, which leaves 1 and 4 on both sides.
        QTest::newRow("empty pieces dropped") << "1..4" << "1.4" << false;
        QTest::newRow("empty text") << "" << "2.1" << true;
        QTest::newRow("both empty") << "" << "" << false;
        QTest::newRow("doubled dot, minor moves") << "1..2" << "1.3" << true;
        // The leading empty piece is skipped as well, so this compares the single piece 5 with the
        // pair 0 and 5.
        QTest::newRow("leading dot is one piece") << ".5" << "0.5" << true;
        QTest::newRow("leading dot unchanged") << ".5" << ".5" << false;
        QTest::newRow("pieces compared as text") << "1.x" << "1.y" << true;
        QTest::newRow("text piece, patch only") << "1.x" << "1.x.3" << false;
    }
    void versionChange()
    {
        QFETCH(QString, stored);
        QFETCH(QString, running);
        QFETCH(bool, changed);
        QCOMPARE(NotchSideEffects::versionChanged(stored, running), changed);
    }

    // A first run records the version silently: a new user gets the introduction, not the
    // what's-new page. An upgrade asks for the page, which records the version itself once
    // it is on screen; a patch release stays quiet.
    void appearKeepsTheVersion()
    {
        Panel first(QStringLiteral("2.1.0"));
        first.effects->appear();
        QCOMPARE(first.changelogs, 0);
        QCOMPARE(first.storedVersion(), QStringLiteral("2.1.0"));
        // Appearing again compares 2.1.0 with the 2.1.0 just recorded, so it must stay as quiet as
        // the first time.
        first.effects->appear();
        QCOMPARE(first.changelogs, 0);

        Panel upgrade(QStringLiteral("2.1.0"));
        // The older version has to be in the store before appear(), which makes the comparison.
        lastVersionNumberKey().write(QStringLiteral("1.9"), *upgrade.services.defaults);
        upgrade.effects->appear();
        QCOMPARE(upgrade.changelogs, 1);
        // The callback here only counts and records nothing, so the old version must still be
        // stored. Finding 2.1.0 would mean that appear() had written it too early.
        QCOMPARE(upgrade.storedVersion(), QStringLiteral("1.9"));

        Panel patch(QStringLiteral("2.1.7"));
        lastVersionNumberKey().write(QStringLiteral("2.1.0"), *patch.services.defaults);
        patch.effects->appear();
        QCOMPARE(patch.changelogs, 0);
        QCOMPARE(patch.storedVersion(), QStringLiteral("2.1.0"));
    }

    // A build without a version counts as "0": against the default nothing is new.
    void noVersionReadsAsZero()
    {
        // Braces are needed: with parentheses around QString() this line would declare a function
        // instead of a panel.
        Panel p{QString()};
        p.effects->appear();
        QCOMPARE(p.changelogs, 0);
        QCOMPARE(p.storedVersion(), QStringLiteral("0"));
        // The running side still counts as "0", so a stored 2.1 differs from it and the page is
        // asked for, while the stored text stays as it was.
        lastVersionNumberKey().write(QStringLiteral("2.1"), *p.services.defaults);
        p.effects->appear();
        QCOMPARE(p.changelogs, 1);
        QCOMPARE(p.storedVersion(), QStringLiteral("2.1"));
    }

    void introDelays()
    {
        // Pending when the panel appears: 1.2 s.
        Panel pending;
        introKey().write(true, *pending.services.defaults);
        // Turning the event loop after a write lets any posted change notice arrive before virtual
        // time moves on.
        QCoreApplication::processEvents();
        pending.effects->appear();
        // The two steps straddle the delay: nothing at 1.19 s, shown by 1.21 s.
        pending.services.scheduler.advance(1.19);
        QVERIFY(!pending.model.showIntro());
        pending.services.scheduler.advance(0.02);
        QCOMPARE(pending.model.notchState(), NotchState::showingIntro);
        QVERIFY(pending.model.showIntro());

        // Switched off: on the next turn, back to the standard content.
        introKey().write(false, *pending.services.defaults);
        QCoreApplication::processEvents();
        pending.services.scheduler.runPending();
        QCOMPARE(pending.model.notchState(), NotchState::standardContent);
        QVERIFY(!pending.model.showIntro());

        // Switched on later: 0.3 s.
        introKey().write(true, *pending.services.defaults);
        QCoreApplication::processEvents();
        pending.services.scheduler.advance(0.29);
        QVERIFY(!pending.model.showIntro());
        pending.services.scheduler.advance(0.02);
        QCOMPARE(pending.model.notchState(), NotchState::showingIntro);

        // Switched off while the introduction is still pending: the older, later "on" never lands.
        Panel early;
        introKey().write(true, *early.services.defaults);
        QCoreApplication::processEvents();
        early.effects->appear();
        introKey().write(false, *early.services.defaults);
        QCoreApplication::processEvents();
        // Two seconds outlast both the 1.2 s and the 0.3 s delay, so a leftover timer of either
        // kind would show up here.
        early.services.scheduler.advance(2.0);
        QCOMPARE(early.model.notchState(), NotchState::standardContent);
        QVERIFY(!early.model.showIntro());

        // Off at appear on a screen without a notch whose handle is off: disabled.
        Panel off;
        introKey().write(false, *off.services.defaults);
        off.env.setNotchSize(QSizeF(0, 0));
        // The settings are a copy; the change counts only once it is set back on the environment.
        GeneralSettings general = off.env.generalSettings();
        general.enableOnNonNotchScreens = false;
        off.env.setGeneralSettings(general);
        QCoreApplication::processEvents();
        off.effects->appear();
        off.services.scheduler.runPending();
        QCOMPARE(off.model.notchState(), NotchState::disabled);
    }

    void previewEndsAfterTheLastChange()
    {
        Panel p;
        GeneralSettings general = p.env.generalSettings();
        // The changes fall at 0, 1.5 and 3 s, and the loop ends at 4.5 s. Each must restart the 2
        // s wait: if the second change's timer survived, it would end the preview at 3.5 s and
        // fail the check after the loop.
        for (int i = 1; i <= 3; ++i) {
            general.notchWidthFineTune = i;
            p.env.setGeneralSettings(general);
            QCOMPARE(p.model.notchState(), NotchState::fineTuningWidth);
            p.services.scheduler.advance(1.5);
        }
        QCOMPARE(p.model.notchState(), NotchState::fineTuningWidth);
        p.services.scheduler.advance(0.51);
        QCOMPARE(p.model.notchState(), NotchState::standardContent);

        // The width keeps its last value of 3, so only the height differs and the height preview
        // is chosen.
        general.notchHeightFineTune = 4;
        p.env.setGeneralSettings(general);
        QCOMPARE(p.model.notchState(), NotchState::fineTuningHeight);
        p.services.scheduler.advance(2.01);
        QCOMPARE(p.model.notchState(), NotchState::standardContent);
    }

    // Press and pull wait separately. The pull, set at 0, is due at 0.05 s; the press, renewed at
    // 0.04 s, is due at 0.09 s. At 0.08 s only the pull is back, and at 0.10 s both are.
    void pressAndPullSpringBack()
    {
        Panel p;
        p.model.setScaleDown(0.1);
        p.model.setPanRawPadding(QMarginsF(0, 0, 0, 30));
        p.services.scheduler.advance(0.04);
        p.model.setScaleDown(0.12); // still pressing
        p.services.scheduler.advance(0.04);
        QCOMPARE(p.model.scaleDown(), 0.12);
        QCOMPARE(p.model.panRawPadding(), QMarginsF(0, 0, 0, 0)); // left alone 0.05 s: back
        p.services.scheduler.advance(0.02);
        QCOMPARE(p.model.scaleDown(), 0.0);
        QCOMPARE(p.services.scheduler.pendingCount(), std::size_t(0)); // at rest nothing waits
    }

    void dropHaptic()
    {
        Panel p;
        p.model.drops().setAvailableActions({Pipeline{QStringLiteral("airdrop"), {}, {}, {}, {}}});
        p.model.drops().setTargetsCoords({{QStringLiteral("sheld"), QRectF(0, 0, 100, 100)},
                                  {QStringLiteral("airdrop"), QRectF(100, 0, 100, 100)}});
        p.model.drops().setDroppingCoords(QPointF(50, 50));
        p.model.drops().setDroppingCoords(QPointF(60, 50)); // same target
        p.model.drops().setDroppingCoords(QPointF(150, 50));
        p.model.drops().setDroppingCoords(QPointF(500, 50)); // off every target
        // One tap for entering the first target and one for crossing into the second; moving
        // within a target or leaving them all adds none.
        QCOMPARE(p.haptics, 2);
        GeneralSettings general = p.env.generalSettings();
        general.disableHaptics = true;
        p.env.setGeneralSettings(general);
        // Coming back from outside onto a target would be a third tap if haptics were still on.
        p.model.drops().setDroppingCoords(QPointF(50, 50));
        QCOMPARE(p.haptics, 2);
    }

    void mediaSourceAndCalendar()
    {
        Panel p;
        GeneralSettings general = p.env.generalSettings();
        general.preferredMediaSource = MediaSource::spotify;
        p.env.setGeneralSettings(general);
        QCOMPARE(p.handOffs, 1);

        LiveActivitiesSettings live = p.env.liveActivitiesSettings();
        // Adding another activity changes the set but not the calendar's place in it, so nothing
        // reloads.
        live.enabledLiveActivities.insert(LiveActivity::bluetoothDevice);
        p.env.setLiveActivitiesSettings(live);
        QCOMPARE(p.calendarReloads, 0);
        live.enabledLiveActivities.insert(LiveActivity::calendar);
        p.env.setLiveActivitiesSettings(live);
        QCOMPARE(p.calendarReloads, 1);
        // Only switching the calendar on reloads it; taking it out leaves the count at 1.
        live.enabledLiveActivities.erase(LiveActivity::calendar);
        p.env.setLiveActivitiesSettings(live);
        QCOMPARE(p.calendarReloads, 1);
    }
};

// The test class is defined in a .cpp file, so its generated moc code has to be included after it.
TARVIK_TEST_GUILESS_MAIN(NotchSideEffectsTest)
#include "test_notch_side_effects.moc"
