// The battery monitor over a fake power source in virtual time: buckets from external
// power, the 4 s showing, the held low warning and its switch, the start-up window.
#include "fake_scheduler.h"
#include "live-activities/active_live_activities_manager.h"
#include "live-activities/power_monitor.h"
#include "platform/user_defaults.h"
#include "settings-model/settings_keys.h"

#include <QHash>
#include <QtTest>

using namespace tarvik;
using namespace tarvik::testing;

namespace {

class FakePowerSource final : public PowerSource {
public:
    void start() override {}
    std::optional<PowerReading> reading() const override { return reading_; }
    void set(std::optional<PowerReading> r)
    {
        reading_ = r;
        Q_EMIT changed();
    }
    std::optional<PowerReading> reading_;
};

PowerReading onBattery(int p, std::optional<int> minutes = std::nullopt)
{
    PowerReading r;
    r.percentage = p;
    r.minutesUntilEmpty = minutes;
    return r;
}

PowerReading onMains(int p, bool charging = true)
{
    PowerReading r;
    r.percentage = p;
    r.externalPower = true;
    r.isCharging = charging;
    return r;
}

struct PowerRig {
    explicit PowerRig(std::optional<PowerReading> first = onBattery(80),
                      BatteryLiveActivitySettings settings = BatteryLiveActivitySettings{})
    {
        batteryLiveActivitySettingsKey().write(settings, defaults);
        source.reading_ = first;
        PowerMonitor::Collaborators c;
        c.source = &source;
        c.scheduler = &scheduler;
        c.defaults = &defaults;
        c.activities = &activities;
        c.scheduleNamedTimer = [this](const QString& name, double seconds, std::function<void()> action) {
            scheduler.cancel(timers.value(name));
            timers.insert(name, scheduler.after(seconds, nullptr, std::move(action)));
        };
        c.cancelNamedTimer = [this](const QString& name) { scheduler.cancel(timers.take(name)); };
        monitor = std::make_unique<PowerMonitor>(std::move(c));
        QCoreApplication::processEvents(); // the settings' first value
    }
    PowerRig& pastStartup()
    {
        scheduler.advance(PowerMonitor::kStartupSeconds);
        return *this;
    }
    bool shown() const { return activities.contains(LiveActivity::batteryVisualizer); }
    void setSettings(const BatteryLiveActivitySettings& s)
    {
        batteryLiveActivitySettingsKey().write(s, defaults);
        QCoreApplication::processEvents();
    }

    UserDefaults defaults;
    FakeScheduler scheduler;
    FakePowerSource source;
    ActiveLiveActivitiesManager activities;
    QHash<QString, Scheduler::Handle> timers;
    std::unique_ptr<PowerMonitor> monitor;
};

} // namespace

class TestPowerMonitor : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void buckets_data()
    {
        using B = PowerMonitor::Bucket;
        QTest::addColumn<int>("percentage");
        QTest::addColumn<bool>("external");
        QTest::addColumn<bool>("charging");
        QTest::addColumn<bool>("fullyCharged");
        QTest::addColumn<int>("threshold");
        QTest::addColumn<B>("bucket");
        QTest::newRow("charging at 99") << 99 << true << true << false << 20 << B::charging;
        QTest::newRow("charging at 100 is full") << 100 << true << true << false << 20 << B::full;
        QTest::newRow("on mains, held below 100, not charging") << 80 << true << false << false << 20 << B::charging;
        QTest::newRow("on mains, reported full at 98") << 98 << true << false << true << 20 << B::full;
        QTest::newRow("19 on battery is low") << 19 << false << false << false << 20 << B::low;
        QTest::newRow("20 on battery is not") << 20 << false << false << false << 20 << B::onBattery;
        QTest::newRow("threshold 0: never low") << 0 << false << false << false << 0 << B::onBattery;
        QTest::newRow("threshold 100: 99 is low") << 99 << false << false << false << 100 << B::low;
    }
    void buckets()
    {
        QFETCH(int, percentage);
        QFETCH(bool, external);
        QFETCH(bool, charging);
        QFETCH(bool, fullyCharged);
        QFETCH(int, threshold);
        QFETCH(PowerMonitor::Bucket, bucket);
        PowerReading r = onBattery(percentage);
        r.externalPower = external;
        r.isCharging = charging;
        r.fullyCharged = fullyCharged;
        QCOMPARE(PowerMonitor::bucket(r, threshold), bucket);
    }

    void storedThresholdIsClamped_data()
    {
        QTest::addColumn<int>("stored");
        QTest::addColumn<int>("used");
        QTest::newRow("-5") << -5 << 0;
        QTest::newRow("150") << 150 << 100;
        QTest::newRow("20") << 20 << 20;
    }
    void storedThresholdIsClamped()
    {
        QFETCH(int, stored);
        QFETCH(int, used);
        BatteryLiveActivitySettings s;
        s.lowBatteryThreshold = stored;
        QCOMPARE(PowerMonitor::lowThreshold(s), used);
    }

    void unplugShowsForFourSeconds()
    {
        PowerRig rig(onMains(80));
        rig.pastStartup();
        rig.source.set(onBattery(80, 200));
        QVERIFY(rig.shown());
        QCOMPARE(rig.monitor->status()->minutesUntilEmpty, 200);
        rig.scheduler.advance(3.9);
        QVERIFY(rig.shown());
        rig.scheduler.advance(0.1);
        QVERIFY(!rig.shown());
    }

    void twoChangesGiveOneDismissal()
    {
        PowerRig rig(onMains(80));
        rig.pastStartup();
        rig.source.set(onBattery(80));
        rig.scheduler.advance(3);
        rig.source.set(onMains(80));
        rig.scheduler.advance(3);
        QVERIFY(rig.shown()); // the second change re-armed the 4 s
        rig.scheduler.advance(1);
        QVERIFY(!rig.shown());
    }

    void lowIsHeldAndRaisedAgain()
    {
        PowerRig rig(onBattery(25));
        rig.pastStartup();
        rig.source.set(onBattery(19));
        rig.scheduler.advance(60);
        QVERIFY(rig.shown());
        rig.activities.remove(LiveActivity::batteryVisualizer); // closed by someone else
        rig.source.set(onBattery(18));
        QVERIFY(rig.shown());
    }

    void plugInWhileLow_data()
    {
        QTest::addColumn<bool>("showWhenPluggedIn");
        QTest::addColumn<double>("goneAfter");
        QTest::newRow("shown 4 s") << true << 4.0;
        QTest::newRow("hidden at once") << false << 0.0;
    }
    void plugInWhileLow()
    {
        QFETCH(bool, showWhenPluggedIn);
        QFETCH(double, goneAfter);
        BatteryLiveActivitySettings s;
        s.showWhenPluggedIn = showWhenPluggedIn;
        PowerRig rig(onBattery(25), s);
        rig.pastStartup();
        rig.source.set(onBattery(15));
        QVERIFY(rig.shown());
        rig.source.set(onMains(15));
        rig.scheduler.advance(std::max(0.0, goneAfter - 0.1));
        QCOMPARE(rig.shown(), goneAfter > 0);
        rig.scheduler.advance(0.1);
        QVERIFY(!rig.shown());
    }

    void lowWarningSwitchIsHonoured()
    {
        BatteryLiveActivitySettings off;
        off.showLowBatteryWarning = false;
        PowerRig rig(onBattery(25), off);
        rig.pastStartup();
        rig.source.set(onBattery(19));
        rig.source.set(onBattery(18)); // the repeat while low stays quiet too
        QVERIFY(!rig.shown());
        BatteryLiveActivitySettings on;
        rig.setSettings(on);
        QVERIFY(rig.shown());
        rig.setSettings(off); // switching it off lowers the held warning
        QVERIFY(!rig.shown());
    }

    void startupWindow()
    {
        PowerRig rig(onMains(80));
        rig.source.set(onBattery(80));
        QVERIFY(!rig.shown());
        rig.pastStartup();
        rig.source.set(onBattery(79)); // same bucket as recorded in the window
        QVERIFY(!rig.shown());
        // Low at launch raises through the settings' first value.
        PowerRig low(onBattery(10));
        QVERIFY(low.shown());
    }

    void noBatteryNeverRaises()
    {
        PowerRig rig(std::nullopt);
        QVERIFY(!rig.monitor->isApplicable());
        QVERIFY(!rig.monitor->status());
        rig.pastStartup();
        rig.source.set(std::nullopt);
        rig.setSettings(BatteryLiveActivitySettings{});
        QVERIFY(!rig.shown());
    }

    void unreadableLevelIsNoReading()
    {
        PowerRig rig(onBattery(50));
        rig.pastStartup();
        PowerReading unknown = onBattery(0);
        unknown.percentage.reset();
        rig.source.set(unknown);
        QVERIFY(!rig.shown()); // never a false 0 % warning
        QCOMPARE(rig.monitor->status()->percentage, 50);
    }
};

TARVIK_TEST_GUILESS_MAIN(TestPowerMonitor)
#include "test_power_monitor.moc"
