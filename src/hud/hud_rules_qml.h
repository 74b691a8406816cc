#pragma once

#include <QObject>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

namespace tarvik {

// The indicator rules QML lays out by.
class HudRules : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    using QObject::QObject;
    Q_INVOKABLE double indicatorWidth(double notchWidth) const;
    // Whether an indicator gadget is of the volume kind (its `kind` names "volume").
    Q_INVOKABLE bool isVolume(const QVariant& indicator) const;
};

} // namespace tarvik
