// The cost of the live activities per change: the filter and the choice of one case, and
// an insert until the halves of two panels (two screens) have been evaluated again.
#include "live-activities/active_live_activities_manager.h"
#include "live-activities/live_activity_filter.h"
#include "live-activities/live_activity_halves.h"
#include "live-activities/live_activity_selection_manager.h"
#include "live-activities/views/live_activity_half_model.h"
#include "platform/user_defaults.h"
#include "settings-model/settings_keys.h"

#include <QCoreApplication>

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

using namespace tarvik;

namespace {

void filterAndSelection(benchmark::State& state)
{
    const LiveActivitySelectionManager selection;
    const LiveActivitiesSettings settings;
    const std::set<LiveActivity> active{LiveActivity::media, LiveActivity::tray, LiveActivity::bluetoothDevice,
                                        LiveActivity::updateAvailable};
    LiveActivityHalfInputs in;
    for (auto _ : state) {
        in.active = filterActive(active, settings, false);
        benchmark::DoNotOptimize(liveActivityHalf(in, selection));
    }
}
BENCHMARK(filterAndSelection);

void insertUntilTwoPanelsHalvesAreNew(benchmark::State& state)
{
    UserDefaults defaults;
    introKey().write(false, defaults);
    ActiveLiveActivitiesManager activities(&defaults);
    QCoreApplication::processEvents();
    LiveActivitySelectionManager selection;
    PowerMonitor power;
    std::vector<std::unique_ptr<LiveActivityHalfModel>> halves; // two screens, two sides each
    for (int i = 0; i < 4; ++i) {
        auto half = std::make_unique<LiveActivityHalfModel>();
        half->setLeft(i % 2 == 0);
        half->setActivities(&activities);
        half->setSelection(&selection);
        half->setPowerMonitor(&power);
        halves.push_back(std::move(half));
    }
    activities.insert(LiveActivity::media);
    for (auto _ : state) {
        activities.insert(LiveActivity::tray);
        activities.remove(LiveActivity::tray);
    }
    state.SetItemsProcessed(state.iterations() * 2);
}
BENCHMARK(insertUntilTwoPanelsHalvesAreNew);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
