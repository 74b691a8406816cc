#include "spring_curves.h"

#include "springs.h"

#include <QLoggingCategory>

#include <algorithm>
#include <array>
#include <cmath>
#include <iterator>
#include <utility>

namespace tarvik {

namespace {

Q_LOGGING_CATEGORY(lcMotion, "tarvik.motion")

// The battery icon's changes of look.
constexpr Spring batteryIconSpring{0.45, 0.62};
// The fine-tuning guides: a changed amount, and their coming and going in the notch.
constexpr Spring fineTuningSpring{0.5, 1.0};
constexpr Spring notchContentInSpring{0.35, 1.0};
constexpr Spring notchContentOutSpring{0.2, 1.0};
// The media pan arrows: the jump of a skip, and the softer trail of a sideways stretch.
constexpr Spring panArrowFireSpring{0.4, 0.6};
constexpr Spring panArrowFollowSpring{0.15, 0.85};
// The classic look's page swap.
constexpr Spring notchClassicSpring{0.5, 0.625};
// A pressed tile's shrink and darkening.
constexpr Spring tilePressSpring{0.3, 0.6};
// The calendar strip's snap at a gesture's end, and a row's title dimming under the pointer.
constexpr Spring daySnapSpring{0.5, 1.0};
constexpr Spring hoverSpring{0.2, 0.85};
// A note card growing to full size or shrinking to a tile, and the hand-over between them.
constexpr Spring noteOpenSpring{0.45, 0.825};
constexpr Spring noteSwitchSpring{0.5, 1.0};
// A plain toolbar button's press.
constexpr Spring toolbarPressSpring{0.3, 0.55};
// The settings pickers' flights, morphs and strip.
constexpr Spring pickerSpring{0.5, 0.85};
// The media activity's switch from one animation to another.
constexpr Spring effectSwitchSpring{0.5, 1.0};
// The media activity's softening and its play or pause symbol under the pointer.
constexpr Spring activityHoverSpring{0.25, 1.0};

struct Entry {
    const char* name;
    NamedSpring spring;
};

constexpr Entry kNamed[] = {
    {"standardSpring", {standardSpring, false}},
    {"glassSpring", {glassSpring, false}},
    {"glassSpringAnimation", {glassSpringAnimation, false}},
    {"settleSpring", {settleSpring, false}},
    {"settleSpringAnimation", {settleSpringAnimation, false}},
    {"wallStopCloseSpring", {wallStopCloseSpring, false}},
    {"wallStopClose", {wallStopClose.spring, true}},
    {"gentleSpring", {gentleSpring, false}},
    {"bouncySpring", {bouncySpring, false}},
    {"bouncySpringAnimation", {bouncySpringAnimation, false}},
    {"quickSpring", {quickSpring, false}},
    {"shrinkSpring", {shrinkSpring, false}},
    {"batteryIconSpring", {batteryIconSpring, false}},
    {"fineTuningSpring", {fineTuningSpring, false}},
    {"notchContentInSpring", {notchContentInSpring, false}},
    {"notchContentOutSpring", {notchContentOutSpring, false}},
    {"panArrowFireSpring", {panArrowFireSpring, false}},
    {"panArrowFollowSpring", {panArrowFollowSpring, false}},
    {"notchClassicSpring", {notchClassicSpring, false}},
    {"tilePressSpring", {tilePressSpring, false}},
    {"daySnapSpring", {daySnapSpring, false}},
    {"hoverSpring", {hoverSpring, false}},
    {"noteOpenSpring", {noteOpenSpring, false}},
    {"noteSwitchSpring", {noteSwitchSpring, false}},
    {"toolbarPressSpring", {toolbarPressSpring, false}},
    {"pickerSpring", {pickerSpring, false}},
    {"effectSwitchSpring", {effectSwitchSpring, false}},
    {"activityHoverSpring", {activityHoverSpring, false}},
    {"gifOffsetSpring", {gifOffsetSpring, false}},
};
constexpr std::size_t kCount = std::size(kNamed);

// An easing curve takes a plain function, so each named spring gets its own.
template <std::size_t I>
qreal ease(qreal progress)
{
    static const double duration = kNamed[I].spring.duration();
    if (progress <= 0)
        return 0;
    // The settled spring is within a hair of its target; land on it.
    if (progress >= 1)
        return 1;
    return kNamed[I].spring.spring.value(progress * duration);
}

template <std::size_t... I>
constexpr std::array<QEasingCurve::EasingFunction, kCount> easings(std::index_sequence<I...>)
{
    return {&ease<I>...};
}
constexpr auto kEasings = easings(std::make_index_sequence<kCount>());

std::optional<std::size_t> indexOf(const QString& name)
{
    for (std::size_t i = 0; i < kCount; ++i) {
        if (name == QLatin1String(kNamed[i].name))
            return i;
    }
    return std::nullopt;
}

} // namespace

double NamedSpring::duration() const
{
    return wallStop ? WallStopSpring{spring}.duration() : spring.settlingDuration();
}

std::optional<NamedSpring> SpringCurves::find(const QString& name)
{
    const std::optional<std::size_t> i = indexOf(name);
    return i ? std::optional<NamedSpring>(kNamed[*i].spring) : std::nullopt;
}

QEasingCurve SpringCurves::easing(const QString& name) const
{
    const std::optional<std::size_t> i = indexOf(name);
    if (!i) {
        qCWarning(lcMotion) << "no spring named" << name;
        return QEasingCurve(QEasingCurve::Linear);
    }
    QEasingCurve curve;
    curve.setCustomType(kEasings[*i]);
    return curve;
}

int SpringCurves::duration(const QString& name) const
{
    const std::optional<NamedSpring> s = find(name);
    if (!s) {
        qCWarning(lcMotion) << "no spring named" << name;
        return 0;
    }
    return std::max(1, int(std::lround(s->duration() * 1000.0)));
}

QString SpringCurves::notchSpring(bool transluscent) const
{
    return transluscent ? QStringLiteral("glassSpringAnimation") : QStringLiteral("standardSpring");
}

} // namespace tarvik
