#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <iterator>
#include <optional>
#include <ranges>
#include <type_traits>
#include <utility>
#include <vector>

namespace tarvik {

namespace detail {
// |a - b| without the signed overflow that the ends of the 64-bit range would cause.
inline std::uint64_t distance(std::int64_t a, std::int64_t b)
{
    const auto ua = static_cast<std::uint64_t>(a), ub = static_cast<std::uint64_t>(b);
    return a >= b ? ua - ub : ub - ua;
}
} // namespace detail

// The element closest to `target`; of equally near elements the first. Nothing for an
// empty list.
template <class Range, class Value = std::ranges::range_value_t<Range>>
std::optional<Value> nearest(const Range& values, std::int64_t target)
{
    static_assert(std::is_integral_v<Value> && std::is_signed_v<Value>);
    std::optional<Value> best;
    std::uint64_t bestDistance = 0;
    for (const auto& v : values) {
        const std::uint64_t d = detail::distance(std::int64_t(v), target);
        if (!best || d < bestDistance) {
            best = v;
            bestDistance = d;
        }
    }
    return best;
}

// Runs body(0) ... body(count - 1) on the worker threads and returns when all are done.
// The calling thread may run some of them itself.
void concurrentPerform(std::size_t count, const std::function<void(std::size_t)>& body);

// Maps `input` in parallel, keeping its order: element i of the result is the transform of
// element i. The transform runs on several threads at once and must be safe for that.
template <class Container, class Transform>
auto concurrentMap(const Container& input, Transform&& transform)
{
    using T = std::decay_t<std::invoke_result_t<Transform&, decltype(input[0])>>;
    const std::size_t n = std::size(input);
    // Each iteration writes only its own slot, so the slots need no lock.
    std::vector<std::optional<T>> slots(n);
    if (n > 0) {
        concurrentPerform(n, [&](std::size_t i) { slots[i].emplace(transform(input[i])); });
    }
    std::vector<T> out;
    out.reserve(n);
    for (auto& slot : slots)
        out.push_back(std::move(*slot));
    return out;
}

} // namespace tarvik
