// Encode + decode of every settings record, one benchmark per key.
#include "settings-model/settings_keys.h"

#include <benchmark/benchmark.h>

#include <type_traits>

using namespace tarvik;

namespace {

template <class T>
void registerRecord(const SettingsKey<T>& key)
{
    // Tested at compile time: keys of type bool or QString register nothing, and the encode and
    // decode calls are not instantiated for them.
    if constexpr (!std::is_same_v<T, bool> && !std::is_same_v<T, QString>) {
        // The body runs later, from RunSpecifiedBenchmarks, and holds the key by reference, so the
        // key must outlive the walk that registers it.
        benchmark::RegisterBenchmark(("encode+decode/" + key.name().toStdString()).c_str(),
                                     [&key](benchmark::State& state) {
                                         const T value = key.defaultValue();
                                         for (auto _ : state) {
                                             auto text = json::encodeText(value);
                                             auto back = json::decodeText<T>(*text);
                                             benchmark::DoNotOptimize(back);
                                         }
                                     })
            ->Unit(benchmark::kMicrosecond);
    }
}

} // namespace

int main(int argc, char** argv)
{
    // Registration has to come before the run, which takes only what is registered by then.
    forEachSettingsKey([](const auto& key) { registerRecord(key); });
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
