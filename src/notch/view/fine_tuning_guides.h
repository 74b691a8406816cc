#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace tarvik {

// The fine-tune amount as the guides show it: whole points toward zero, "+" for a positive
// amount (so 0.4 reads "+0" and -0.4 "0"). A non-finite amount reads "0"; a huge one is
// held to the largest whole number before it is cut.
QString fineTuningLabel(double value);

// The guides' rules as QML reads them.
class FineTuningGuides : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    using QObject::QObject;
    Q_INVOKABLE QString label(double value) const { return fineTuningLabel(value); }
};

} // namespace tarvik
