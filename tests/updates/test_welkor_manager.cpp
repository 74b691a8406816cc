// The update manager's mirror and the updater's delegate against a scripted updater.
#include "updates/updater_delegate.h"
#include "updates/welkor_manager.h"
#include "updates/whats_new.h"

#include "fake_scheduler.h"
#include "live-activities/active_live_activities_manager.h"
#include "platform/updater.h"
#include "platform/user_defaults.h"
#include "settings-model/general_settings.h"
#include "settings-model/live_activity_settings.h"
#include "settings-model/settings_keys.h"

#include <QMetaMethod>
#include <QSignalSpy>
#include <QTest>

#include <cmath>
#include <limits>

using namespace tarvik;
using tarvik::testing::FakeScheduler;

namespace {

// An updater whose values the test sets; it records the order of subscriptions to its
// change signals and what the program asked of it.
class ScriptedUpdater final : public Updater {
public:
    // The getters return the fields as they stand, and a test that writes a field directly emits
    // nothing. It must then send the matching change signal itself, or set the field before a
    // manager is built.
    bool isAvailable() const override { return available; }
    void start() override {}
    void checkForUpdates() override { log << "check"; }
    void checkForUpdatesInBackground() override { log << "background check"; }
    bool sessionInProgress() const override { return session; }
    bool automaticallyChecksForUpdates() const override { return autoCheck; }
    void setAutomaticallyChecksForUpdates(bool on) override
    {
        // The signal goes out on every call, even when the value stays the same, so suppressing
        // repeats is left to whoever listens.
        autoCheck = on;
        Q_EMIT automaticallyChecksForUpdatesChanged();
    }
    bool automaticallyDownloadsUpdates() const override { return autoDownload; }
    void setAutomaticallyDownloadsUpdates(bool on) override
    {
        autoDownload = on;
        Q_EMIT automaticallyDownloadsUpdatesChanged();
    }
    bool canCheckForUpdates() const override { return true; }
    QString userAgentString() const override { return QStringLiteral("agent"); }
    double updateCheckInterval() const override { return interval; }

    // These defaults differ from what a manager without an updater reports: automatic checks on
    // against off, and 3600 against 86400. A test can therefore tell a mirrored value from a
    // fallback.
    bool available = true;
    bool session = false;
    bool autoCheck = true;
    bool autoDownload = false;
    double interval = 3600;
    QStringList subscriptions;
    QStringList log;

protected:
    // Qt calls this on the sender whenever something connects to one of its signals, so the list
    // grows in connection order. Only the signal's name is kept, without its parameter list.
    void connectNotify(const QMetaMethod& signal) override { subscriptions << QString::fromLatin1(signal.name()); }
};

} // namespace

// Qt Test runs these slots in the order declared here, and a slot ending in _data supplies the
// rows for the slot it is named after. Each test builds its own updater or store, so none relies
// on what another left behind.
class TestWelkorManager : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void withoutAnUpdaterNothingChanges();
    void mirrorsAndFollowsTheUpdater();
    void notifiesOnlyOnChange();
    void editsGoToTheUpdater();
    void backgroundCheckGate_data();
    void backgroundCheckGate();
    void delegateRaisesTheUpdateItem_data();
    void delegateRaisesTheUpdateItem();
    void whatsNewScrollHeight();
};

// A null updater and one that reports itself unavailable have to look the same from outside:
// fallback values, a reason to show, and edits and checks that go nowhere.
void TestWelkorManager::withoutAnUpdaterNothingChanges()
{
    ScriptedUpdater none;
    none.available = false;
    // The casts give both list elements one type, without which the loop could not deduce its
    // initializer list.
    for (Updater* controller : {static_cast<Updater*>(nullptr), static_cast<Updater*>(&none)}) {
        WelkorManager m(controller);
        QCOMPARE(m.subscriptionCount(), 0);
        QVERIFY(!m.hasUpdater());
        QVERIFY(!m.canCheckForUpdates());
        QVERIFY(!m.automaticallyChecksForUpdates());
        QCOMPARE(m.updateCheckInterval(), 86400.0);
        QVERIFY(m.userAgentString().isEmpty());
        QVERIFY(!m.unavailableReason().isEmpty());
        // The edit must not even stick in the manager's own copy: automatic checks still read
        // false after being set to true.
        m.setAutomaticallyChecksForUpdates(true);
        m.checkForUpdates();
        m.backgroundCheck();
        QVERIFY(!m.automaticallyChecksForUpdates());
    }
    // Only the second pass can leave traces here. Empty lists mean the unavailable updater was
    // neither asked for a check nor connected to.
    QVERIFY(none.log.isEmpty());
    QVERIFY(none.subscriptions.isEmpty());
}

void TestWelkorManager::mirrorsAndFollowsTheUpdater()
{
    ScriptedUpdater updater;
    WelkorManager m(&updater);
    // The comparison is sensitive to order as well as content, so connecting the same signals in
    // another sequence fails too. The expected order is alphabetical. The extra parentheses keep
    // the macro from splitting the list at its commas.
    QCOMPARE(updater.subscriptions,
             (QStringList{"automaticallyChecksForUpdatesChanged", "automaticallyDownloadsUpdatesChanged",
                          "canCheckForUpdatesChanged", "feedURLChanged", "hostBundleChanged", "httpHeadersChanged",
                          "lastUpdateCheckDateChanged", "sendsSystemProfileChanged", "sessionInProgressChanged",
                          "systemProfileArrayChanged", "updateCheckIntervalChanged", "userAgentStringChanged"}));
    QCOMPARE(m.subscriptionCount(), 12);
    QVERIFY(m.automaticallyChecksForUpdates());
    QVERIFY(m.canCheckForUpdates());
    QCOMPARE(m.updateCheckInterval(), 3600.0);
    QCOMPARE(m.userAgentString(), QStringLiteral("agent"));
    updater.session = true;
    Q_EMIT updater.sessionInProgressChanged();
    QVERIFY(m.sessionInProgress());
}

// The manager compares a newly read value with the one it holds and signals only when they differ.
// The counts are read straight after each emit with no event loop in between, so it has to react
// within the emit itself.
void TestWelkorManager::notifiesOnlyOnChange()
{
    ScriptedUpdater updater;
    WelkorManager m(&updater);
    QSignalSpy checks(&m, &WelkorManager::automaticallyChecksForUpdatesChanged);
    QSignalSpy intervals(&m, &WelkorManager::updateCheckIntervalChanged);
    Q_EMIT updater.automaticallyChecksForUpdatesChanged(); // the same value again
    Q_EMIT updater.updateCheckIntervalChanged();
    QCOMPARE(checks.count(), 0);
    QCOMPARE(intervals.count(), 0);
    // Going from 3600 to NaN is the first change. The second emit compares NaN with NaN, which
    // also counts as different, hence two signals for one edit of the field.
    updater.interval = std::numeric_limits<double>::quiet_NaN();
    Q_EMIT updater.updateCheckIntervalChanged();
    Q_EMIT updater.updateCheckIntervalChanged();
    QCOMPARE(intervals.count(), 2); // not a number is never equal to itself
    QVERIFY(std::isnan(m.updateCheckInterval()));
}

void TestWelkorManager::editsGoToTheUpdater()
{
    ScriptedUpdater updater;
    WelkorManager m(&updater);
    QSignalSpy spy(&m, &WelkorManager::automaticallyChecksForUpdatesChanged);
    // The edit makes a round trip: the manager calls the updater's setter, the setter emits, and
    // the manager takes up the new value. The single count shows that this path does not notify
    // twice.
    m.setAutomaticallyChecksForUpdates(false);
    QVERIFY(!updater.autoCheck);
    QVERIFY(!m.automaticallyChecksForUpdates());
    QCOMPARE(spy.count(), 1);
    m.setAutomaticallyDownloadsUpdates(true);
    QVERIFY(updater.autoDownload);
    QVERIFY(m.automaticallyDownloadsUpdates());
    // A later manager (the next launch) reads the updater's own settings.
    WelkorManager next(&updater);
    // Both values are the opposite of the script's defaults, so they can only come from the edits
    // made through the first manager.
    QVERIFY(!next.automaticallyChecksForUpdates());
    QVERIFY(next.automaticallyDownloadsUpdates());
}

void TestWelkorManager::backgroundCheckGate_data()
{
    // The first three columns set up the updater and the last is the expected outcome. Each
    // blocked row differs from "all clear" in exactly one condition, so a failing row names the
    // condition that is not honoured.
    QTest::addColumn<bool>("autoCheck");
    QTest::addColumn<bool>("available");
    QTest::addColumn<bool>("session");
    QTest::addColumn<bool>("checks");
    QTest::newRow("all clear") << true << true << false << true;
    QTest::newRow("automatic checks off") << false << true << false << false;
    QTest::newRow("no updater") << true << false << false << false;
    QTest::newRow("a session runs") << true << true << true << false;
}

void TestWelkorManager::backgroundCheckGate()
{
    QFETCH(bool, autoCheck);
    QFETCH(bool, available);
    QFETCH(bool, session);
    QFETCH(bool, checks);
    ScriptedUpdater updater;
    // The fields are set before the manager exists because no change signal follows; it picks them
    // up when it is constructed.
    updater.autoCheck = autoCheck;
    updater.available = available;
    updater.session = session;
    WelkorManager m(&updater);
    m.backgroundCheck();
    // Comparing the whole log also rules out a second background check and a user-visible "check"
    // entry.
    QCOMPARE(updater.log, checks ? QStringList{"background check"} : QStringList{});
}

void TestWelkorManager::delegateRaisesTheUpdateItem_data()
{
    QTest::addColumn<bool>("enabled");  // updateAvailable among the enabled activities
    QTest::addColumn<bool>("activitiesOn");
    QTest::addColumn<bool>("intro");
    QTest::addColumn<bool>("glass");
    QTest::addColumn<bool>("frameworkShows");
    // The expected spring response of the raising animation. The rows with 0.0 never compare it,
    // because no item is raised there.
    QTest::addColumn<double>("response");
    QTest::newRow("glass look") << true << true << false << true << false << 0.6;
    QTest::newRow("classic look") << true << true << false << false << false << 0.5;
    // This row and the two after it each change one condition of the "glass look" row, and each
    // alone is enough to hand the reminder back to the framework.
    QTest::newRow("the update item is off") << false << true << false << true << true << 0.0;
    QTest::newRow("live activities are off") << true << false << false << true << true << 0.0;
    QTest::newRow("the introduction runs") << true << true << true << true << true << 0.0;
}

void TestWelkorManager::delegateRaisesTheUpdateItem()
{
    QFETCH(bool, enabled);
    QFETCH(bool, activitiesOn);
    QFETCH(bool, intro);
    QFETCH(bool, glass);
    QFETCH(bool, frameworkShows);
    QFETCH(double, response);

    FakeScheduler clock;
    UserDefaults store;
    LiveActivitiesSettings live;
    live.enabled = activitiesOn;
    if (!enabled)
        live.enabledLiveActivities.erase(LiveActivity::updateAvailable);
    // All settings go into the store before the activities manager is built on it.
    liveActivitiesSettingsKey().write(live, store);
    introKey().write(intro, store);
    GeneralSettings general;
    general.transluscent = glass;
    generalSettingsKey().write(general, store);
    ActiveLiveActivitiesManager activities(&store);
    // The delegate's answer depends on this state, so the test waits until the manager has taken
    // up the stored values before asking.
    QTRY_COMPARE(activities.introShowing(), intro);
    QTRY_COMPARE(activities.liveActivitiesSettings().enabled, activitiesOn);

    UpdaterDelegate delegate([&] { return &activities; }, &clock);
    QVERIFY(delegate.supportsGentleScheduledUpdateReminders());
    QCOMPARE(delegate.standardUserDriverShouldHandleShowingScheduledUpdate(true), frameworkShows);
    QVERIFY(!activities.contains(LiveActivity::updateAvailable)); // a later turn
    // Runs the work the delegate queued on the fake clock. Without this step the item would not
    // appear even in the rows that expect it.
    clock.runPending();
    // Exactly one side shows the update: either the framework does, or the delegate declines and
    // raises the live activity.
    QCOMPARE(activities.contains(LiveActivity::updateAvailable), !frameworkShows);
    if (!frameworkShows)
        QCOMPARE(activities.lastAnimation().spring.response, response);
}

void TestWelkorManager::whatsNewScrollHeight()
{
    // With 900 given, the result is 120 less; with no value at all it falls back to 680.
    QCOMPARE(whats_new::scrollHeight(900.0), 780.0);
    QCOMPARE(whats_new::scrollHeight(std::nullopt), 680.0);
}

TARVIK_TEST_GUILESS_MAIN(TestWelkorManager)
#include "test_welkor_manager.moc"
