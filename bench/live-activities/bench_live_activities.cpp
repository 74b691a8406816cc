// The cost of the live activities per change: the filter and the choice of one case, an
// insert until the halves of two panels (two screens) have been evaluated again, and the
// Bluetooth and battery producers per event (a product recognised, a connection until
// inserted, a power reading until its bucket is decided).
#include "live-activities/active_live_activities_manager.h"
#include "live-activities/bluetooth_manager.h"
#include "live-activities/power_monitor.h"
#include "live-activities/live_activity_filter.h"
#include "live-activities/live_activity_halves.h"
#include "live-activities/live_activity_selection_manager.h"
#include "live-activities/views/live_activity_half_model.h"
#include "platform/linux/upower_power_source.h"
#include "platform/user_defaults.h"
#include "settings-model/settings_keys.h"

#include <QCoreApplication>

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

using namespace tarvik;

namespace {

// Each iteration times one filtering of four activities and the choice for one half.
void filterAndSelection(benchmark::State& state)
{
    const LiveActivitySelectionManager selection;
    const LiveActivitiesSettings settings;
    const std::set<LiveActivity> active{LiveActivity::media, LiveActivity::tray, LiveActivity::bluetoothDevice,
                                        LiveActivity::updateAvailable};
    // Kept across iterations: only the active set is replaced, the other inputs stay at their
    // defaults.
    LiveActivityHalfInputs in;
    for (auto _ : state) {
        in.active = filterActive(active, settings, false);
        benchmark::DoNotOptimize(liveActivityHalf(in, selection));
    }
}
BENCHMARK(filterAndSelection);

// The event loop does not run between the insert and the remove, so the figure holds only what the
// two calls do directly.
void insertUntilTwoPanelsHalvesAreNew(benchmark::State& state)
{
    UserDefaults defaults;
    // Written before the manager is made on the same defaults, so the value is in place from its
    // start.
    introKey().write(false, defaults);
    ActiveLiveActivitiesManager activities(&defaults);
    // Delivers whatever the construction queued, so that it does not fall into the timed part.
    QCoreApplication::processEvents();
    LiveActivitySelectionManager selection;
    PowerMonitor power;
    std::vector<std::unique_ptr<LiveActivityHalfModel>> halves; // two screens, two sides each
    for (int i = 0; i < 4; ++i) {
        auto half = std::make_unique<LiveActivityHalfModel>();
        // Halves 0 and 2 are left sides, 1 and 3 right sides.
        half->setLeft(i % 2 == 0);
        half->setActivities(&activities);
        half->setSelection(&selection);
        half->setPowerMonitor(&power);
        halves.push_back(std::move(half));
    }
    // Stays in for the whole run, so the tray comes and goes beside another activity.
    activities.insert(LiveActivity::media);
    for (auto _ : state) {
        activities.insert(LiveActivity::tray);
        activities.remove(LiveActivity::tray);
    }
    // An iteration makes two changes, an insert and a remove: 1000 iterations count as 2000 items.
    state.SetItemsProcessed(state.iterations() * 2);
}
BENCHMARK(insertUntilTwoPanelsHalvesAreNew);


// Raises nothing by itself: the benchmarks emit its signals, so an event starts exactly when they
// choose.
class BenchBackend final : public BluetoothBackend {
public:
    void start() override {}
    State state() const override { return State::poweredOn; }
};

class BenchPowerSource final : public PowerSource {
public:
    void start() override {}
    std::optional<PowerReading> reading() const override { return reading_; }
    // Set by the benchmark before it emits `changed`; empty until then.
    std::optional<PowerReading> reading_;
};

BluetoothDeviceInfo benchBuds()
{
    BluetoothDeviceInfo buds;
    buds.address = QStringLiteral("AA:BB");
    buds.name = QStringLiteral("AirPods Pro");
    buds.majorClass = 4;
    buds.connected = true;
    return buds;
}

// Four halves (two screens) following the set, as the closed notches do.
struct BenchPanels {
    BenchPanels()
    {
        // The settings must be stored before the manager is made, which is why `activities` is a
        // pointer filled here and not a plain member.
        introKey().write(false, defaults);
        LiveActivitiesSettings live;
        live.enabledLiveActivities.insert(LiveActivity::bluetoothDevice);
        live.enabledLiveActivities.insert(LiveActivity::batteryVisualizer);
        liveActivitiesSettingsKey().write(live, defaults);
        activities = std::make_unique<ActiveLiveActivitiesManager>(&defaults);
        QCoreApplication::processEvents();
        for (int i = 0; i < 4; ++i) {
            auto half = std::make_unique<LiveActivityHalfModel>();
            half->setLeft(i % 2 == 0);
            half->setActivities(activities.get());
            half->setSelection(&selection);
            half->setPowerMonitor(&power);
            halves.push_back(std::move(half));
        }
    }
    // The order matters on destruction: the halves hold plain pointers to the members above them
    // and go first, and the defaults outlive the manager that uses them.
    UserDefaults defaults;
    std::unique_ptr<ActiveLiveActivitiesManager> activities;
    LiveActivitySelectionManager selection;
    PowerMonitor power;
    std::vector<std::unique_ptr<LiveActivityHalfModel>> halves;
};

// The name has 17 characters repeated 14 times, 238 in all, and is built outside the loop so that
// only the matching is timed.
void productMatchWorstCase(benchmark::State& state)
{
    // No id, a long name that no pattern matches: every folded pattern is tried.
    const QString name = QString(QStringLiteral("Kopfhörer Straße ")).repeated(14);
    for (auto _ : state)
        benchmark::DoNotOptimize(BluetoothProduct::match(std::nullopt, std::nullopt, name));
}
BENCHMARK(productMatchWorstCase);

// Times the connection signal alone, handled by direct calls up to the insertion.
void connectedUntilInserted(benchmark::State& state)
{
    BenchPanels panels;
    BenchBackend backend;
    // No scheduler: no start-up window and no dismissal, only the path of the event.
    BluetoothManager manager({&backend, nullptr, nullptr, panels.activities.get()});
    manager.initialize();
    // Does the first-use work before the timing starts. The identifier must be one that product()
    // knows, because the result is dereferenced at once.
    manager.preview(*BluetoothProduct::product(QStringLiteral("airtag")), BluetoothMoment::connected); // warm
    // The preview may have left the activity in; without this the first timed connection would not
    // start from its absence.
    panels.activities->remove(LiveActivity::bluetoothDevice);
    const BluetoothDeviceInfo buds = benchBuds();
    for (auto _ : state) {
        Q_EMIT backend.deviceConnected(buds);
        // Undoing the connection is not timed. The activity is removed by hand because no
        // dismissal is scheduled here, and each iteration has to begin without it.
        state.PauseTiming();
        Q_EMIT backend.deviceDisconnected(buds);
        panels.activities->remove(LiveActivity::bluetoothDevice);
        state.ResumeTiming();
    }
}
BENCHMARK(connectedUntilInserted);

// One iteration is 500 connections and 500 disconnections, both timed, so the milliseconds shown
// read as microseconds per event: 2 ms means 2 µs each.
void thousandToggles(benchmark::State& state)
{
    BenchPanels panels;
    BenchBackend backend;
    // No scheduler: no start-up window and no dismissal, only the path of the event.
    BluetoothManager manager({&backend, nullptr, nullptr, panels.activities.get()});
    manager.initialize();
    const BluetoothDeviceInfo buds = benchBuds();
    for (auto _ : state) {
        for (int i = 0; i < 500; ++i) {
            Q_EMIT backend.deviceConnected(buds);
            Q_EMIT backend.deviceDisconnected(buds);
        }
    }
}
BENCHMARK(thousandToggles)->Unit(benchmark::kMillisecond);

// Times the parsing of the UPower properties as well as the monitor's handling of the reading.
void powerReadingUntilBucket(benchmark::State& state)
{
    BenchPanels panels;
    BenchPowerSource source;
    PowerMonitor::Collaborators c;
    c.source = &source; // no scheduler: no start-up window
    c.defaults = &panels.defaults;
    c.activities = panels.activities.get();
    // The timer hooks drop what they are given, so no delayed work runs during the measurement.
    c.scheduleNamedTimer = [](const QString&, double, std::function<void()>) {};
    c.cancelNamedTimer = [](const QString&) {};
    // A monitor separate from `panels.power`, which the halves follow; the two benches' objects
    // meet in the shared activities.
    PowerMonitor monitor(std::move(c));
    const QVariantMap onBattery{{"OnBattery", true}};
    const QVariantMap onMains{{"OnBattery", false}};
    QVariantMap device{{"IsPresent", true}, {"Type", 2u}, {"Percentage", 80.0}, {"State", 2u},
                       {"TimeToEmpty", qlonglong(7200)}};
    bool plugged = false;
    for (auto _ : state) {
        // The first reading is on mains, the next on battery, and so on, so no reading repeats the
        // one before. The percentage stays at 80 throughout.
        plugged = !plugged;
        // UPower's 1 is charging and 2 discharging, kept in step with the OnBattery value passed
        // below.
        device["State"] = plugged ? 1u : 2u;
        // Stored before the signal, so a handler that asks for the reading gets the new one.
        source.reading_ = linux_platform::UPowerSource::readingFrom(device, plugged ? onMains : onBattery);
        Q_EMIT source.changed();
    }
}
BENCHMARK(powerReadingUntilBucket);

} // namespace

int main(int argc, char** argv)
{
    // Has to exist before the benchmarks run, as their set-up processes events; no window is made,
    // so the core application is enough.
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
