#pragma once

#include <QString>

#include <array>
#include <cstddef>
#include <utility>

namespace tarvik {

// The classes of glass elements that each have a look (and settings keys) of their own.
enum class LiquidSurface { pane, secondary, floatables, selectors, track };

// The English name, translated for the current locale.
QString displayName(LiquidSurface surface);

// The hash of the raw value, which is the surface's identifier.
std::size_t qHash(LiquidSurface surface, std::size_t seed = 0) noexcept;

namespace json {
template <class E>
struct EnumTable;

// Raw values double as identifiers and preset-table names; json::allCases keeps this order.
template <>
struct EnumTable<LiquidSurface> {
    static constexpr std::array<std::pair<LiquidSurface, const char*>, 5> entries{{
        {LiquidSurface::pane, "pane"},
        {LiquidSurface::secondary, "secondary"},
        {LiquidSurface::floatables, "floatables"},
        {LiquidSurface::selectors, "selectors"},
        {LiquidSurface::track, "track"},
    }};
};
} // namespace json

} // namespace tarvik
