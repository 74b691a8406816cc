/*
 * Carries a settings colour between its stored JSON form, Qt's QColor and the renderer's
 * GlassColor. JSON and cgColor keep the space and the components as they are; color() goes through
 * cgColor to reach sRGB, and fromColor comes back in extended sRGB, whatever space the colour had
 * before.
 */
#include "glass/renderer/glass_color.h"

#include "glass/renderer/glass_hash.h"
#include "codec/json_codec.h"

#include <QColor>

#include <string_view>

namespace tarvik {

std::optional<QJsonValue> GlassRGBA::toJson(const GlassRGBA& c)
{
    QJsonObject obj;
    const std::pair<const char*, double> components[] = {{"r", c.r}, {"g", c.g}, {"b", c.b}, {"a", c.a}};
    for (const auto& [name, value] : components) {
        auto v = json::Codec<double>::encode(value);
        if (!v)
            return std::nullopt;
        obj.insert(QLatin1String(name), *v);
    }
    obj.insert(QLatin1String("space"), QString::fromLatin1(json::rawValue(c.space)));
    return QJsonValue(obj);
}

std::optional<GlassRGBA> GlassRGBA::fromJson(const QJsonValue& v)
{
    if (!v.isObject())
        return std::nullopt;
    const QJsonObject obj = v.toObject();
    GlassRGBA out;
    // The slots point into out, so a failing component leaves it half filled; it is then dropped
    // as a whole.
    for (auto [name, slot] : {std::pair{"r", &out.r}, {"g", &out.g}, {"b", &out.b}, {"a", &out.a}}) {
        auto d = json::Codec<double>::decode(obj.value(QLatin1String(name)));
        if (!d)
            return std::nullopt;
        *slot = *d;
    }
    const QJsonValue space = obj.value(QLatin1String("space"));
    if (space.isNull() || space.isUndefined())
        out.space = Space::srgb;
    else if (!space.isString())
        return std::nullopt;
    else
        out.space = json::fromRawValue<Space>(space.toString()).value_or(Space::srgb);
    return out;
}

std::size_t qHash(const GlassRGBA& c, std::size_t seed) noexcept
{
    for (double v : {c.r, c.g, c.b, c.a})
        seed = glass_hash::combine(seed, glass_hash::of(v));
    return glass_hash::combine(seed, std::hash<std::string_view>{}(json::rawValue(c.space)));
}

GlassColor GlassRGBA::cgColor() const
{
    // Indexed by the enum's value, so the order must follow GlassRGBA::Space: extendedP3 is 2 and
    // picks extendedDisplayP3.
    static constexpr GlassColorSpace kSpaces[] = {GlassColorSpace::srgb, GlassColorSpace::extendedSRGB,
                                                  GlassColorSpace::extendedDisplayP3};
    return GlassColor::rgb(kSpaces[static_cast<int>(space)], r, g, b, a);
}

QColor GlassRGBA::color() const
{
    // Our own double maths: Qt's transform clamps extended components.
    const auto c = cgColor().srgbComponents();
    // Narrowed to float here, so a colour taken through QColor need not come back bit for bit.
    return QColor::fromRgbF(float(c[0]), float(c[1]), float(c[2]), float(c[3]));
}

GlassRGBA GlassRGBA::fromColor(const QColor& color)
{
    const QColor rgb = color.toExtendedRgb();
    // A default-constructed QColor is invalid and stays so through the conversion; it becomes
    // transparent black.
    if (!rgb.isValid())
        return {0, 0, 0, 0, Space::srgb};
    return {rgb.redF(), rgb.greenF(), rgb.blueF(), rgb.alphaF(), Space::extendedSRGB};
}

} // namespace tarvik
