#pragma once

#include <functional>
#include <optional>
#include <utility>

namespace tarvik {

// Puts one setting back to its default. Any two compare equal, so handing a control a new
// reset action never counts as a change of what it shows.
struct SliderReset {
    std::function<void()> run;

    bool operator==(const SliderReset&) const { return true; }
};

// The reset of a setting written through `write`: it writes `defaultValue`, also when the
// setting already holds it.
template <class T, class Write>
SliderReset resetToDefault(Write write, T defaultValue)
{
    return {[write = std::move(write), value = std::move(defaultValue)]() { write(value); }};
}

// What a double click on a control does: run the reset it was given, if any.
inline void resetOnDoubleClick(const std::optional<SliderReset>& reset)
{
    if (reset && reset->run)
        reset->run();
}

} // namespace tarvik
