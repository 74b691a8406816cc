#pragma once

#include <optional>
#include <string_view>
#include <tuple>
#include <type_traits>

namespace tarvik::liquid_fields {

// Calls `fn` with the Double or optional Double member of `record` named `name`; false
// when the record has no such number.
template <class R, class Fn>
bool withNumber(R& record, std::string_view name, Fn&& fn)
{
    return std::apply(
        [&](const auto&... f) {
            const auto one = [&](const auto& field) {
                using M = std::decay_t<decltype(record.*(field.member))>;
                if constexpr (std::is_same_v<M, double> || std::is_same_v<M, std::optional<double>>) {
                    if (std::string_view(field.name) != name)
                        return false;
                    fn(record.*(field.member));
                    return true;
                } else {
                    return false;
                }
            };
            return (one(f) || ...);
        },
        std::decay_t<R>::fields());
}

// The number stored under `name`; nothing while an optional one is unset or there is none.
template <class R>
std::optional<double> number(const R& record, std::string_view name)
{
    std::optional<double> out;
    withNumber(record, name, [&](const auto& member) { out = member; });
    return out;
}

} // namespace tarvik::liquid_fields
