/*
 * Keeps a map from screen key to fullscreen state up to date. Changes to the screens or windows go
 * through the debounced `scheduleScan` to `scan`, which passes the screens' rectangles to
 * `windows_` and gets one flag list back in `applyScan`. `generation_` ties each answer to its
 * request.
 */
#include "fullscreen_monitor.h"

#include "platform/fullscreen_windows.h"
#include "platform/screen_provider.h"

#include <cmath>

namespace tarvik {

FullscreenMonitor::FullscreenMonitor(Scheduler& scheduler, const ScreenProvider& screens, FullscreenWindows* windows,
                                     QObject* parent)
    : QObject(parent), scheduler_(scheduler), screens_(screens), windows_(windows), debounce_(&scheduler)
{
    connect(&screens, &ScreenProvider::screenParametersChanged, this, &FullscreenMonitor::scheduleScan);
    if (windows)
        connect(windows, &FullscreenWindows::somethingChanged, this, &FullscreenMonitor::scheduleScan);
    scan();
}

FullscreenMonitor::~FullscreenMonitor() = default;

void FullscreenMonitor::scheduleScan()
{
    debounce_.schedule(kDebounce, this, [this] { scan(); });
}

void FullscreenMonitor::scan()
{
    // Raising the number first makes answers still on their way stale.
    const quint64 generation = ++generation_;
    if (!windows_) {
        applyScan({}, generation);
        return;
    }
    // The window system's root space is in device pixels, from the same origin.
    QList<QRect> rects;
    for (const ScreenInfo& s : screens_.screens()) {
        const QRect& f = s.frame;
        // Only the size is scaled: a 1280x720 screen at (1920, 0) with scale 2 becomes 2560x1440,
        // still at (1920, 0).
        rects << QRect(f.topLeft(), QSize(int(std::lround(f.width() * s.scale)), int(std::lround(f.height() * s.scale))));
    }
    windows_->scan(rects, this, [this, generation](QList<bool> flags) { applyScan(flags, generation); });
}

// A screen without a flag gets no entry, which `isFullScreen` reads as false. An unchanged map is
// not announced.
void FullscreenMonitor::applyScan(const QList<bool>& flags, quint64 generation)
{
    if (generation != generation_)
        return;
    // Flags follow list positions; a screen gone since the snapshot drops its flag.
    const QList<ScreenInfo> now = screens_.screens();
    QMap<QString, bool> dict;
    for (qsizetype i = 0; i < flags.size() && i < now.size(); ++i)
        dict.insert(now[i].key, flags[i]);
    if (dict == dict_)
        return;
    dict_ = std::move(dict);
    Q_EMIT fullScreenStateDictChanged();
}

} // namespace tarvik
