// Process start to the end of the launch sequence, and the resident memory after it.
// One measurement per process; run.sh repeats it and reports the median.
#include "app/app_delegate.h"
#include "app/display_kit.h"
#include "app/force_focusable_window.h"
#include "app/program.h"
#include "app/windows_manager.h"

#include "rest_then_quit.h"

#include <QCoreApplication>
#include <QFile>
#include <QGuiApplication>
#include <QQuickWindow>
#include <QTimer>

#include <chrono>
#include <cstdio>
#include <memory>
#include <set>
#include <ctime>
#include <unistd.h>

namespace {

// Seconds since this process started, from the kernel's record (10 ms resolution).
double secondsSinceProcessStart()
{
    QFile stat("/proc/self/stat");
    // The caller scales this to milliseconds, so a failed read shows up as -1000.
    if (!stat.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray line = stat.readAll();
    // The second field is the program's name in parentheses, which may itself hold spaces or a
    // ')'. Cutting two characters past the last ')' leaves a list that begins with field 3, so
    // index 19 is field 22.
    const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
    const double startTicks = fields.value(19).toDouble(); // field 22 of the whole line
    timespec boot{};
    // The start time is counted in clock ticks since boot, with suspended time included, so it
    // needs the boot clock. At 100 ticks a second, a start at tick 250000 is 2500 s; a clock
    // reading of 2500.42 s then gives 0.42 s.
    clock_gettime(CLOCK_BOOTTIME, &boot);
    return double(boot.tv_sec) + boot.tv_nsec / 1e9 - startTicks / double(sysconf(_SC_CLK_TCK));
}

// The VmRSS figure in KiB, or -1 when the file or the line is missing.
long rssKiB()
{
    QFile status("/proc/self/status");
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLong();
    return -1;
}

} // namespace

int main(int argc, char** argv)
{
    const auto entry = std::chrono::steady_clock::now();
    // The delegate is captured by reference in the handlers below, so it has to live for as long
    // as the event loop can call them.
    return tarvik::runProgram(argc, argv, [entry](tarvik::AppDelegate& delegate) {
        // Both times are read before anything is printed, so the output does not count in them.
        const double launched = std::chrono::duration<double>(std::chrono::steady_clock::now() - entry).count();
        const double launchedSinceStart = secondsSinceProcessStart();
        std::printf("launch_ms_since_main %.2f\nlaunch_ms_since_process_start %.0f\nrss_kib_after_launch %ld\n",
                    launched * 1000, launchedSinceStart * 1000, rssKiB());
        // Then wait until every panel is on screen and has drawn its first frame.
        auto drawn = std::make_shared<std::set<QQuickWindow*>>();
        // Shared, like the set above, because this callback returns while the handlers are still
        // to run; references to its locals would dangle.
        auto exposed = std::make_shared<bool>(false);
        const auto& kits = delegate.windowsManager()->displayKits();
        auto finishWhenDone = [drawn, exposed, &delegate] {
            // The offscreen platform swaps no frame.
            const bool drawsNothing = QGuiApplication::platformName() == QLatin1String("offscreen");
            // The panels are counted anew at each call, not remembered from the time the handlers
            // were connected.
            if (*exposed && (drawsNothing || drawn->size() >= delegate.windowsManager()->displayKits().size()))
                restThenQuit(rssKiB);
        };
        for (const auto& kit : kits) {
            QQuickWindow* window = kit->window.get();
            // Queued so that the set is touched on the application's thread alone, even where
            // frames are swapped on a render thread.
            QObject::connect(window, &QQuickWindow::frameSwapped, qApp, [window, drawn, entry, &delegate, finishWhenDone] {
                // Passes once: at the first frame of the last panel to draw. Repeated frames fail
                // the insert.
                if (!drawn->insert(window).second || drawn->size() != delegate.windowsManager()->displayKits().size())
                    return;
                const double at = std::chrono::duration<double>(std::chrono::steady_clock::now() - entry).count();
                std::printf("first_frames_ms_since_main %.2f\nrss_kib_at_first_frames %ld\n", at * 1000, rssKiB());
                std::fflush(stdout);
                finishWhenDone();
            }, Qt::QueuedConnection);
        }
        // A platform that draws nothing never swaps a frame.
        QTimer::singleShot(10000, qApp, [] { QCoreApplication::quit(); });
        // Owned by the application, since the timer must outlast this callback.
        auto* poll = new QTimer(qApp);
        poll->setInterval(1);
        QObject::connect(poll, &QTimer::timeout, qApp, [poll, entry, exposed, finishWhenDone, &delegate] {
            const auto& kits = delegate.windowsManager()->displayKits();
            // A panel whose window does not exist yet counts as not shown, and the next tick, a
            // millisecond later, looks again.
            for (const auto& kit : kits)
                if (!kit->window || !kit->window->isExposed())
                    return;
            poll->stop();
            const double shown = std::chrono::duration<double>(std::chrono::steady_clock::now() - entry).count();
            std::printf("panels %zu\npanels_shown_ms_since_main %.2f\nrss_kib_with_panels %ld\n", kits.size(),
                        shown * 1000, rssKiB());
            std::fflush(stdout);
            *exposed = true;
            // Needed here too: if the frames came first, their own call found `exposed` still
            // false and did nothing.
            finishWhenDone();
        });
        poll->start();
    });
}
