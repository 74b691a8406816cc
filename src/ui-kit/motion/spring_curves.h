#pragma once

#include "ui-kit/motion/spring.h"

#include <QEasingCurve>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace tarvik {

// One of the shared springs by its name, as a view animates it.
struct NamedSpring {
    Spring spring;
    bool wallStop = false;  // ends at the first crossing of the target

    // Seconds from start to end: the settling duration, or the wall for a wall-stop spring.
    double duration() const;
};

// The shared springs for QML. A QML animation follows a spring exactly through an easing
// curve that evaluates the spring itself, over the spring's own duration:
//
//     NumberAnimation {
//         duration: Springs.duration("glassSpring")
//         easing: Springs.easing("glassSpring")
//     }
//
// Qt's own SpringAnimation has another parameter model and does not stand in for these.
// A QML animation starts from rest: a value that must carry its velocity into a new
// target is animated in C++ instead.
class SpringCurves : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(Springs)
    QML_SINGLETON
public:
    using QObject::QObject;

    // "standardSpring", "glassSpring", "wallStopClose", ... or nothing for another name.
    static std::optional<NamedSpring> find(const QString& name);

    // Progress over normalised time for the spring called `name`: exactly the spring's
    // unit step (past 1 where it overshoots), ending on 1. Linear for an unknown name.
    Q_INVOKABLE QEasingCurve easing(const QString& name) const;
    // Milliseconds the spring called `name` runs; 0 for an unknown name.
    Q_INVOKABLE int duration(const QString& name) const;
    // The name of the spring that animates live activities, mode and page changes.
    Q_INVOKABLE QString notchSpring(bool transluscent) const;
};

} // namespace tarvik
