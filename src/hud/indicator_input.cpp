/*
 * Reads an indicator's identity and level out of a gadget by property name, so callers need not
 * know its C++ type; a missing property leaves its field at the default.
 */
#include "indicator_input.h"

#include <QMetaProperty>
#include <QUuid>

namespace tarvik::hud {

IndicatorInput IndicatorInput::from(const QVariant& indicator)
{
    IndicatorInput in;
    const QMetaObject* meta = indicator.metaType().metaObject();
    if (!indicator.isValid() || !meta)
        return in;
    const int id = meta->indexOfProperty("id");
    const int value = meta->indexOfProperty("value");
    if (id >= 0) {
        const QVariant v = meta->property(id).readOnGadget(indicator.constData());
        // A QUuid is written without braces; other types give their own string form.
        in.id = v.metaType() == QMetaType::fromType<QUuid>() ? v.toUuid().toString(QUuid::WithoutBraces) : v.toString();
    }
    if (value >= 0)
        in.value = meta->property(value).readOnGadget(indicator.constData()).toDouble();
    return in;
}

} // namespace tarvik::hud
