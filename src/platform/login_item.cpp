/*
 * Counts overlapping requests so that busyChanged is emitted only when the first starts and the
 * last finishes.
 */
#include "login_item.h"

namespace tarvik {

void LoginItem::requestStarted()
{
    if (pending_++ == 0)
        Q_EMIT busyChanged();
}

void LoginItem::requestFinished(bool registered)
{
    if (registered != registered_) {
        registered_ = registered;
        Q_EMIT registeredChanged();
    }
    if (pending_ > 0 && --pending_ == 0)
        Q_EMIT busyChanged();
}

} // namespace tarvik
