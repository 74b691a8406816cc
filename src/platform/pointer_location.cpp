/*
 * Reads Qt's global cursor position, which comes in whole units.
 */
#include "pointer_location.h"

#include <QCursor>

namespace tarvik {

QPointF CursorPointerLocation::location() const
{
    return QCursor::pos();
}

} // namespace tarvik
