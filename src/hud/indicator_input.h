#pragma once

#include <QString>
#include <QVariant>

namespace tarvik::hud {

// The identity and level of an indicator handed to QML, read from whatever gadget carries
// them (fields "id" and "value"); an empty id when there is none.
struct IndicatorInput {
    QString id;
    double value = 0.0;

    static IndicatorInput from(const QVariant& indicator);
};

} // namespace tarvik::hud
