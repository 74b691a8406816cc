#pragma once

#include <memory>
#include <utility>

namespace tarvik {

// A value a view keeps without being observed: writing it notifies no one. Copies share
// one box, so whoever holds the state always reads the last write.
template <class Value>
class SilentState {
public:
    explicit SilentState(Value initial = Value()) : box_(std::make_shared<Value>(std::move(initial))) {}

    const Value& wrappedValue() const { return *box_; }
    Value& wrappedValue() { return *box_; }
    void setWrappedValue(Value value) { *box_ = std::move(value); }

private:
    std::shared_ptr<Value> box_;
};

} // namespace tarvik
