#pragma once

#include "platform/scheduler.h"

#include <QEasingCurve>
#include <QString>

#include <functional>

class QVariant;

namespace tarvik::hud {

// The run of key presses one indicator view shows. Each press brings a new identity;
// a press whose level reads as the one shown (full volume, volume up) overflows. The
// views count overflowing presses and let the count fall back once the presses stop.
class IndicatorPresses {
public:
    struct Press {
        bool changed = false;     // identity or level text differ from what is shown
        bool first = false;       // the view's first indicator
        bool overflowing = false; // a later press that left the level where it was
    };

    // `onQuiet` runs `quietDelay` seconds after the last press that followed the first.
    IndicatorPresses(Scheduler& scheduler, double quietDelay, QObject* context, std::function<void()> onQuiet);

    Press take(const QString& id, double value);
    Press take(const QVariant& indicator);

    const QString& id() const { return id_; }
    double value() const { return value_; }

private:
    double quietDelay_;
    QObject* context_;
    std::function<void()> onQuiet_;
    QString id_;
    double value_ = 0.0;
    Debouncer quiet_;
};

// The spring (response 0.5 s, critically damped) a new level moves the views in.
QEasingCurve valueEasing();
int valueDuration();

} // namespace tarvik::hud
