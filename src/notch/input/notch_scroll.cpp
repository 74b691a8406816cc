/*
 * Holds the scroll marks an item carries as attached properties; setters signal only real changes,
 * and marksOf() reads them back for other code.
 */
#include "notch/input/notch_scroll.h"

#include <QtQml/qqml.h>

#include <cmath>
#include <limits>

namespace tarvik {

NotchScroll::NotchScroll(QObject* parent) : QObject(parent) {}

NotchScroll* NotchScroll::qmlAttachedProperties(QObject* object)
{
    return new NotchScroll(object);
}

const NotchScroll* NotchScroll::marksOf(const QObject* object)
{
    // Passing false keeps a mere lookup from creating marks, so an unmarked item gives null.
    return qobject_cast<NotchScroll*>(qmlAttachedPropertiesObject<NotchScroll>(object, false));
}

void NotchScroll::setRole(Role role)
{
    if (role_ == role)
        return;
    role_ = role;
    Q_EMIT roleChanged();
}

void NotchScroll::setAccepts(bool accepts)
{
    if (accepts_ == accepts)
        return;
    accepts_ = accepts;
    Q_EMIT acceptsChanged();
}

qreal NotchScroll::bandOrNaN() const
{
    return band_.value_or(std::numeric_limits<qreal>::quiet_NaN());
}

void NotchScroll::setBand(qreal band)
{
    // NaN is how an unset band reads in QML; as it equals nothing, storing it would signal a
    // change on every assignment.
    if (std::isnan(band)) {
        resetBand();
        return;
    }
    if (band_ == band)
        return;
    band_ = band;
    Q_EMIT bandChanged();
}

void NotchScroll::resetBand()
{
    if (!band_)
        return;
    band_.reset();
    Q_EMIT bandChanged();
}

} // namespace tarvik
