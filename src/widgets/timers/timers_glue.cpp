/*
 * Supplies QML with the timers' layout numbers, preset list, store and haptic. The arithmetic sits
 * in free functions that need no object; insets() reads the settings map, derives the effective
 * padding from it and passes that on to timerInsets(). The haptic is a single callback shared by
 * the whole process, so haptic() has an effect only after installHaptic() has run.
 */
#include "widgets/timers/timers_glue.h"

#include "widgets/timers/nook_timers_store.h"

#include <QJSEngine>
#include <QQmlEngine>
#include <QRectF>

#include <cmath>

namespace tarvik {

namespace {

std::function<void()>& timersHapticSlot()
{
    // Created on first use, so installing a callback does not depend on the order in which statics
    // are initialised.
    static std::function<void()> slot;
    return slot;
}

std::optional<double> timersOptionalNumber(const QVariantMap& record, const char* name)
{
    const QVariant v = record.value(QLatin1String(name));
    bool ok = false;
    const double d = v.toDouble(&ok);
    // Missing, null, non-numeric and non-finite values all read as unset. Text that parses as a
    // number, such as "12", is accepted.
    if (!v.isValid() || v.isNull() || !ok || !std::isfinite(d))
        return std::nullopt;
    return d;
}

} // namespace

TimerInsets timerInsets(int arrayPosition, double internalPadding, double effectivePadding)
{
    // 0 first, 1 middle, 2 last, 3 single.
    const double h = std::isfinite(internalPadding) ? internalPadding : 0.0;
    const double inner = h * 0.5;
    // Only sides at the end of the row use this. With internal padding 10 and effective padding
    // 12, inner is 5 and outer 14, so the first item gets 14 leading and 5 trailing. At effective
    // padding 48 the second term is -4 and outer falls back to inner.
    const double outer = std::max(inner, (40.0 - effectivePadding) * 0.5);
    TimerInsets i;
    i.top = 8;
    i.bottom = h;
    i.leading = arrayPosition == 0 || arrayPosition == 3 ? outer : inner;
    i.trailing = arrayPosition == 2 || arrayPosition == 3 ? outer : inner;
    return i;
}

double timerEffectivePadding(bool transluscent, std::optional<double> contentPadding,
                             std::optional<double> glassContentPadding, std::optional<double> classicContentPadding)
{
    // A shared padding of 12 counts as unset, so on glass it gives 48, not 12. The style's own
    // value goes before the shared one; glass is then raised to at least 40, so a shared 20 gives
    // 40 there but stays 20 in the classic style.
    const std::optional<double> shared = contentPadding && *contentPadding != 12 ? contentPadding : std::nullopt;
    if (transluscent)
        return std::max(40.0, glassContentPadding.value_or(shared.value_or(48.0)));
    return classicContentPadding.value_or(shared.value_or(12.0));
}

QString timerTimeText(qint64 s, bool showSeconds)
{
    // Negative times show as zero. 65 gives "1:05" and 3725 gives "1:02:05"; without seconds they
    // are "1m" and "1h 2m", rounded down, so 59 shows "0m".
    s = std::max<qint64>(s, 0);
    const qint64 h = s / 3600, m = (s % 3600) / 60, r = s % 60;
    if (showSeconds)
        return s < 3600 ? QString::asprintf("%lld:%02lld", m, r) : QString::asprintf("%lld:%02lld:%02lld", h, m, r);
    return s >= 3600 ? QStringLiteral("%1h %2m").arg(h).arg(m) : QStringLiteral("%1m").arg(m);
}

int timerPresetsThatFit(double height)
{
    if (!std::isfinite(height))
        return 0;
    // Takes 38 off the height and counts 32 for each preset: a height of 102 fits two. The upper
    // bound equals the number of entries in quickPresets().
    return std::clamp(int(std::floor((height - 38.0) / 32.0)), 0, 5);
}

Timers* Timers::create(QQmlEngine*, QJSEngine*)
{
    auto* glue = new Timers;
    // The object has no parent; the engine's garbage collector deletes it.
    QJSEngine::setObjectOwnership(glue, QJSEngine::JavaScriptOwnership);
    return glue;
}

void Timers::installHaptic(std::function<void()> haptic)
{
    timersHapticSlot() = std::move(haptic);
}

NookTimersStore* Timers::store() const
{
    NookTimersStore* s = NookTimersStore::shared();
    // Without this, QML could take a parentless object returned from a call as its own and collect
    // the shared store. Null is passed through when there is no store.
    if (s)
        QJSEngine::setObjectOwnership(s, QJSEngine::CppOwnership);
    return s;
}

QVariantList Timers::quickPresets() const
{
    QVariantList out;
    for (const auto& [label, seconds] : {std::pair{"1m", 60}, {"5m", 300}, {"10m", 600}, {"25m", 1500}, {"1h", 3600}})
        out.append(QVariantMap{{QStringLiteral("label"), QString::fromLatin1(label)}, {QStringLiteral("seconds"), seconds}});
    return out;
}

QVariantMap Timers::insets(int arrayPosition, double internalPadding, const QVariant& generalSettings) const
{
    const QVariantMap g = generalSettings.toMap();
    // If the settings are not a map, `g` is empty and the padding comes out as the classic 12. The
    // key has to be spelled exactly as it is here.
    const double p = timerEffectivePadding(g.value(QStringLiteral("transluscent")).toBool(),
                                           timersOptionalNumber(g, "contentPadding"),
                                           timersOptionalNumber(g, "glassContentPadding"),
                                           timersOptionalNumber(g, "classicContentPadding"));
    const TimerInsets i = timerInsets(arrayPosition, internalPadding, p);
    return {{QStringLiteral("top"), i.top},
            {QStringLiteral("bottom"), i.bottom},
            {QStringLiteral("leading"), i.leading},
            {QStringLiteral("trailing"), i.trailing}};
}

void Timers::haptic() const
{
    // Calling an empty std::function throws, hence the test.
    if (timersHapticSlot())
        timersHapticSlot()();
}

void Timers::noteControls(const QVariantMap& rects) const
{
    // Leaves early so the text is not built when nobody logs it.
    if (!lcTimers().isDebugEnabled())
        return;
    QStringList parts;
    // The map iterates in key order, so the output order is stable. A rectangle prints as
    // x,y,width x height in whole units, for example "a=12,40,80x28".
    for (auto it = rects.constBegin(); it != rects.constEnd(); ++it) {
        const QRectF r = it.value().toRectF();
        parts << QStringLiteral("%1=%2,%3,%4x%5")
                     .arg(it.key())
                     .arg(qRound(r.x()))
                     .arg(qRound(r.y()))
                     .arg(qRound(r.width()))
                     .arg(qRound(r.height()));
    }
    qCDebug(lcTimers).noquote() << "creator controls" << parts.join(QLatin1Char(' '));
}

} // namespace tarvik
