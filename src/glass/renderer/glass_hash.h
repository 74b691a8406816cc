#pragma once

// Hashing of glass records, consistent with their member-wise equality.

#include "glass/renderer/glass_color.h"

#include <cstddef>
#include <functional>
#include <optional>
#include <tuple>
#include <vector>

namespace tarvik::glass_hash {

inline std::size_t combine(std::size_t seed, std::size_t h) noexcept
{
    return seed ^ (h + 0x9e3779b97f4a7c15ull + (seed << 6) + (seed >> 2));
}

// 0 and -0 are equal, so they must hash alike.
inline std::size_t of(double v) noexcept { return std::hash<double>{}(v == 0 ? 0.0 : v); }
inline std::size_t of(bool v) noexcept { return v ? 1 : 0; }
inline std::size_t of(const GlassRGBA& c) noexcept { return qHash(c); }
template <class T>
std::size_t of(const std::optional<T>& v) noexcept;
template <class T>
std::size_t of(const std::vector<T>& list) noexcept;

template <class T>
std::size_t of(const std::optional<T>& v) noexcept
{
    return v ? combine(1, of(*v)) : 0;
}

template <class T>
std::size_t of(const std::vector<T>& list) noexcept
{
    std::size_t h = list.size();
    for (const T& item : list)
        h = combine(h, of(item));
    return h;
}

// Every member of the record's field table, in declaration order.
template <class T>
std::size_t fields(const T& record, std::size_t seed) noexcept
{
    std::apply([&](const auto&... f) { ((seed = combine(seed, of(record.*(f.member)))), ...); }, T::fields());
    return seed;
}

} // namespace tarvik::glass_hash
