#pragma once

#include "platform/scheduler.h"

#include <functional>
#include <utility>

namespace tarvik {

// Runs `action` a fixed quiet time after a watched value stopped changing: every change
// restarts the wait, so a burst of changes gives one call, with the last value. The value
// it starts with is not a change. The action always runs on a later turn of the
// scheduler, never inside `update`.
//
// Destroying the watcher cancels a pending action: the action usually reaches into its
// owner, which is going away with it.
template <class Value>
class DebouncedOnChangeModifier {
public:
    DebouncedOnChangeModifier(Scheduler* scheduler, Value value, double delay,
                              std::function<void(const Value&)> action)
        : value_(std::move(value)), delay_(delay), action_(std::move(action)), box_(scheduler)
    {
    }

    // The watched value as the owner sees it now; a value equal to the last one is no change.
    void update(const Value& value)
    {
        if (value == value_)
            return;
        value_ = value;
        box_.schedule(delay_, nullptr, [action = action_, value]() { action(value); });
    }

    const Value& value() const { return value_; }
    bool isPending() const { return box_.isPending(); }

private:
    Value value_;
    double delay_;
    std::function<void(const Value&)> action_;
    Debouncer box_;
};

template <class Value, class Action>
DebouncedOnChangeModifier<Value> onChangeDebounced(Scheduler* scheduler, Value initial, double delay,
                                                   Action&& action)
{
    return DebouncedOnChangeModifier<Value>(scheduler, std::move(initial), delay,
                                            std::function<void(const Value&)>(std::forward<Action>(action)));
}

} // namespace tarvik
