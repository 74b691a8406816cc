/*
 * Holds the glass parameter block's comparison, its two ready-made presets, its JSON form and the
 * blur depth it calls for. A table of names and member pointers drives both directions of the
 * JSON, so a number is written and read under one key. Colours stand outside that table and pass
 * through GlassWireColor, which carries a space name, components and a headroom. Writing and
 * reading both return nullopt instead of a partial block, and reading starts from the standard
 * block, so a sparse object is enough.
 */
#include "glass/renderer/native_glass_params.h"
#include "glass/renderer/glass_blur_reach.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>

#include <algorithm>
#include <cmath>

namespace tarvik {

// The member's own name becomes its JSON key, so renaming a field in the list also changes the key
// under which it is stored.
const std::array<NativeGlassParams::NumberField, 59>& NativeGlassParams::numberFields()
{
#define TARVIK_NATIVE_GLASS_FIELD(name, standard) NumberField{#name, &NativeGlassParams::name},
    // The 59 has to equal the length of the list: a longer list does not compile, while a shorter
    // one leaves trailing entries with a null name and a null member pointer, which the JSON loops
    // would then use.
    static const std::array<NumberField, 59> fields{{TARVIK_NATIVE_GLASS_NUMBERS(TARVIK_NATIVE_GLASS_FIELD)}};
#undef TARVIK_NATIVE_GLASS_FIELD
    return fields;
}

// The comparison is exact, with no tolerance, so a block holding a NaN is unequal even to its own
// copy.
bool NativeGlassParams::operator==(const NativeGlassParams& o) const
{
    // Spelled out rather than walked through the table: blocks are compared every frame.
#define TARVIK_NATIVE_GLASS_EQUAL(name, standard)                                                  \
    if (!(name == o.name))                                                                         \
        return false;
    TARVIK_NATIVE_GLASS_NUMBERS(TARVIK_NATIVE_GLASS_EQUAL)
#undef TARVIK_NATIVE_GLASS_EQUAL
    return faceTint == o.faceTint && highlightColorA == o.highlightColorA && highlightColorB == o.highlightColorB;
}

const NativeGlassParams& NativeGlassParams::standard()
{
    static const NativeGlassParams p;
    return p;
}

const NativeGlassParams& NativeGlassParams::aspectBase()
{
    // Starts as a copy of the standard block, so a field not set here follows any change to the
    // standard one. The static is built once, on first use, and the returned reference stays valid
    // afterwards.
    static const NativeGlassParams p = [] {
        NativeGlassParams d = standard();
        d.backdropBlurRadius = 1.5;
        d.innerRefractionAmount = -50;
        d.innerRefractionHeight = 20;
        d.outerRefractionAmount = -50;
        d.outerRefractionHeight = 10;
        d.faceColorMatrixBlack = -0.075;
        d.faceColorMatrixWhite = 1.1;
        // No content headroom on this platform: the standard-range tint.
        d.faceTint = GlassColor::rgb(GlassColorSpace::srgb, 82 / 255.0, 33 / 255.0, 117 / 255.0, 0.15);
        d.highlightColorA = GlassColor::rgb(GlassColorSpace::srgb, 1, 1, 1, 1);
        d.highlightColorB = GlassColor::rgb(GlassColorSpace::srgb, 1, 1, 1, 1);
        d.blurOpacity0 = 0.15;
        d.blurOpacity1 = 0.9;
        d.blurOpacity2 = 1;
        d.sdrShadowOpacity = 0;
        return d;
    }();
    return p;
}

std::optional<QJsonObject> NativeGlassParams::toJson() const
{
    QJsonObject obj;
    for (const NumberField& f : numberFields()) {
        const double v = this->*f.member;
        // JSON has no infinity or NaN, so one such number fails the whole block.
        if (!std::isfinite(v))
            return std::nullopt;
        obj.insert(QLatin1String(f.name), v);
    }
    const std::pair<const char*, std::optional<GlassColor>> colours[] = {
        {"faceTint", faceTint}, {"highlightColorA", highlightColorA}, {"highlightColorB", highlightColorB}};
    for (const auto& [name, colour] : colours) {
        // An absent tint writes no key, and fromJson reads a missing tint key as no tint, so the
        // absence survives a round trip.
        if (!colour)
            continue;
        if (!colour->isUsable() || !std::isfinite(colour->headroom))
            return std::nullopt;
        if (auto wire = GlassWireColor::from(colour)) {
            auto v = wire->toJson();
            if (!v)
                return std::nullopt;
            obj.insert(QLatin1String(name), *v);
        }
    }
    return obj;
}

std::optional<NativeGlassParams> NativeGlassParams::fromJson(const QJsonObject& obj)
{
    NativeGlassParams p = standard();
    for (const NumberField& f : numberFields()) {
        const QJsonValue v = obj.value(QLatin1String(f.name));
        // A missing or null number keeps its standard value, whereas one of another type, such as
        // a string, rejects the block.
        if (v.isUndefined() || v.isNull())
            continue;
        if (!v.isDouble())
            return std::nullopt;
        p.*f.member = v.toDouble();
    }

    // Two levels of optional keep two outcomes apart: an empty outer one means malformed JSON and
    // fails the read, an empty inner one means there is no colour to use, because the key is
    // missing or null or its space name is unknown.
    auto wire = [&](const char* name, bool& present) -> std::optional<std::optional<GlassColor>> {
        const QJsonValue v = obj.value(QLatin1String(name));
        present = !(v.isUndefined() || v.isNull());
        if (!present)
            return std::optional<GlassColor>{};
        auto w = GlassWireColor::fromJson(v);
        if (!w)
            return std::nullopt;
        return w->color();
    };
    bool present = false;
    auto tint = wire("faceTint", present);
    if (!tint)
        return std::nullopt;
    // Assigned even when empty, so a missing tint clears the standard one; the highlights below
    // keep their standard colours instead.
    p.faceTint = *tint;
    for (auto [name, slot] : {std::pair{"highlightColorA", &p.highlightColorA}, {"highlightColorB", &p.highlightColorB}}) {
        auto c = wire(name, present);
        if (!c)
            return std::nullopt;
        if (*c)
            *slot = **c;
    }
    return p;
}

std::optional<GlassWireColor> GlassWireColor::from(const std::optional<GlassColor>& color)
{
    if (!color)
        return std::nullopt;
    GlassColor kept = *color;
    // An RGB colour keeps its own space; any other is converted to sRGB first, and gives nullopt
    // if that conversion fails.
    if (!glass_color_space::isRGB(kept.space)) {
        auto srgb = kept.converted(GlassColorSpace::srgb);
        if (!srgb)
            return std::nullopt;
        kept = *srgb;
    }
    GlassWireColor w;
    w.space = QString::fromLatin1(glass_color_space::name(kept.space));
    const auto values = kept.values();
    w.components.assign(values.begin(), values.end());
    w.headroom = 1; // no content headroom here
    return w;
}

std::optional<GlassColor> GlassWireColor::color() const
{
    // The local hides the member of the same name even within its own initialiser, hence the
    // explicit this.
    const auto space = glass_color_space::named(this->space);
    if (!space)
        return std::nullopt;
    // Without content headroom the colour is always a plain one.
    return GlassColor::make(*space, components);
}

std::optional<QJsonValue> GlassWireColor::toJson() const
{
    QJsonArray list;
    for (double c : components) {
        if (!std::isfinite(c))
            return std::nullopt;
        list.append(c);
    }
    if (!std::isfinite(headroom))
        return std::nullopt;
    QJsonObject obj;
    obj.insert(QLatin1String("space"), space);
    obj.insert(QLatin1String("components"), list);
    obj.insert(QLatin1String("headroom"), headroom);
    return QJsonValue(obj);
}

std::optional<GlassWireColor> GlassWireColor::fromJson(const QJsonValue& v)
{
    if (!v.isObject())
        return std::nullopt;
    const QJsonObject obj = v.toObject();
    const QJsonValue space = obj.value(QLatin1String("space"));
    const QJsonValue components = obj.value(QLatin1String("components"));
    const QJsonValue headroom = obj.value(QLatin1String("headroom"));
    // Headroom must be present as a number even though color() does not use it.
    if (!space.isString() || !components.isArray() || !headroom.isDouble())
        return std::nullopt;
    GlassWireColor w;
    w.space = space.toString();
    for (const QJsonValue& c : components.toArray()) {
        if (!c.isDouble())
            return std::nullopt;
        w.components.push_back(c.toDouble());
    }
    w.headroom = headroom.toDouble();
    return w;
}

} // namespace tarvik

namespace tarvik {

double deepestBlurDistance(const NativeGlassParams& p)
{
    // Turns negative, infinite and NaN heights into 0, so that none of them can decide the maximum
    // below.
    const auto height = [](double h) { return std::isfinite(h) && h > 0 ? h : 0.0; };
    // The bleed counts by its height when that is positive, otherwise by the size of its amount,
    // whatever its sign.
    const double bleedReach = p.bleedHeight > 0 ? p.bleedHeight : std::fabs(p.bleedAmount);
    const double deepest = std::max({height(p.innerRefractionHeight), height(p.outerRefractionHeight),
                                     height(p.highlightHeight), height(bleedReach)});
    // The result is negative and never nearer zero than -20: a deepest height of 12 gives -20, one
    // of 30 gives -31.
    return -std::max(20.0, deepest + 1);
}

} // namespace tarvik
