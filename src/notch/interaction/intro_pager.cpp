#include "intro_pager.h"

#include <algorithm>

namespace tarvik {

void IntroPager::feedSwipe(double delta)
{
    const double next = std::clamp(swipe_ + delta, -kSwipeLimit, kSwipeLimit);
    if (next == swipe_)
        return;
    swipe_ = next;
    Q_EMIT swipeChanged();
}

} // namespace tarvik
