// The process-wide interaction services, made on the installed platform services.
#include "notch/interaction/current_wallpaper_manager.h"
#include "notch/interaction/fullscreen_monitor.h"
#include "platform/linux/x11/x11_fullscreen_windows.h"
#include "platform/screen_provider.h"
#include "platform/services.h"

#include <QGuiApplication>
#include <QPointer>
#include <QThreadPool>

namespace tarvik {

// The monitor is made on the first call and never deleted, so the reference stays valid until the
// process ends.
FullscreenMonitor& FullscreenMonitor::shared()
{
    static auto* instance = [] {
        // Stays null on platforms other than xcb, and the monitor is then built without a window
        // source.
        FullscreenWindows* windows = nullptr;
        if (QGuiApplication::platformName() == QLatin1String("xcb"))
            windows = new x11::X11FullscreenWindows(qApp);
        // `screens` is dereferenced here, so the platform services must be installed, with a
        // screen provider, before the first call.
        return new FullscreenMonitor(scheduler(), *Services::current().screens, windows);
    }();
    return *instance;
}

CurrentWallpaperManager& CurrentWallpaperManager::shared()
{
    static auto* instance = new CurrentWallpaperManager(
        Services::current().wallpaper,
        []() -> std::optional<CurrentWallpaperManager::Screen> {
            // Looked up at each call, so the answer follows the current main screen; no provider
            // or no main screen gives nullopt.
            const ScreenProvider* screens = Services::current().screens;
            const std::optional<ScreenInfo> main = screens ? screens->mainScreen() : std::nullopt;
            if (!main)
                return std::nullopt;
            return CurrentWallpaperManager::Screen{main->frame, main->scale};
        },
        [](std::function<void()> work, QObject* context, std::function<void()> then) {
            // `work` runs on a pool thread, while `then` is queued to the thread `context` lives
            // in.
            const QPointer<QObject> target(context);
            QThreadPool::globalInstance()->start([work = std::move(work), target, then = std::move(then)] {
                work();
                if (target)
                    QMetaObject::invokeMethod(target, then, Qt::QueuedConnection);
            });
        });
    return *instance;
}

} // namespace tarvik
