#pragma once

#include <QObject>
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
};

} // namespace tarvik
