#pragma once

#include <QObject>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <optional>

class QJSEngine;
class QQmlEngine;

namespace tarvik {

class NookTimersStore;

// The insets of the timer widget's content: the outer edges of the Nook's row keep the
// content at least (40 - P) / 2 from the edge, P the effective content padding.
struct TimerInsets {
    double top = 8, bottom = 0, leading = 0, trailing = 0;
};
TimerInsets timerInsets(int arrayPosition, double internalPadding, double effectivePadding);
// The content padding the general settings give: glass at least 40 (48 unset), classic 12 unset.
double timerEffectivePadding(bool transluscent, std::optional<double> contentPadding,
                             std::optional<double> glassContentPadding, std::optional<double> classicContentPadding);
// 3725 s: "1:02:05" with seconds, "1h 2m" without.
QString timerTimeText(qint64 seconds, bool showSeconds);
// How many presets fit a right-hand column `height` tall (0...5).
int timerPresetsThatFit(double height);

// The timers as the views reach them: the program's store, the formatting rules and the
// haptic of presets and start.
class Timers : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_MOC_INCLUDE("widgets/timers/nook_timers_store.h")
    Q_PROPERTY(tarvik::NookTimersStore* store READ store CONSTANT)
    Q_PROPERTY(QVariantList quickPresets READ quickPresets CONSTANT)
public:
    static Timers* create(QQmlEngine*, QJSEngine*);
    static void installHaptic(std::function<void()> haptic);

    NookTimersStore* store() const;
    QVariantList quickPresets() const;

    Q_INVOKABLE QString timeText(qint64 seconds, bool showSeconds) const { return timerTimeText(seconds, showSeconds); }
    // {top, bottom, leading, trailing} for the widget's place and the general settings record.
    Q_INVOKABLE QVariantMap insets(int arrayPosition, double internalPadding, const QVariant& generalSettings) const;
    Q_INVOKABLE int presetsThatFit(double height) const { return timerPresetsThatFit(height); }
    Q_INVOKABLE void haptic() const;
    // Writes the creator's control rectangles (global) to the debug log.
    Q_INVOKABLE void noteControls(const QVariantMap& rects) const;
};

} // namespace tarvik
