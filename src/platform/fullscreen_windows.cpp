/*
 * Tests every counting window against the screens; the flags keep the order of `screens`.
 */
#include "platform/fullscreen_windows.h"

namespace tarvik {

QList<bool> fullscreenScreens(const QList<ScannedWindow>& windows, const QList<QRect>& screens)
{
    constexpr int kMinHeight = 100;
    QList<bool> marked(screens.size(), false);
    for (const ScannedWindow& w : windows) {
        if (!w.ordinary || !w.fullscreen || w.frame.height() <= kMinHeight)
            continue;
        // Edge to edge is no overlap: a window starting at x 1920 leaves a 1920 wide screen at x 0
        // unmarked.
        for (qsizetype i = 0; i < screens.size(); ++i)
            if (!marked[i] && screens[i].intersects(w.frame))
                marked[i] = true;
    }
    return marked;
}

} // namespace tarvik
