// GUI-thread costs of the notch's outside services: a fullscreen scan of 100 windows
// (request and apply; the classification runs on the worker, measured apart), the first
// read of the current wallpaper, and a drop of 1 MB of text.
#include "notch/interaction/current_wallpaper_manager.h"
#include "notch/interaction/fullscreen_monitor.h"
#include "notch/interaction/hover_shield.h"
#include "notch/interaction/notch_file_drop.h"
#include "notch/interaction/notch_view_model.h"
#include "platform/fullscreen_windows.h"
#include "platform/pointer_location.h"
#include "platform/wallpaper_source.h"
#include "support/test_services.h"

#include <QGuiApplication>

#include <benchmark/benchmark.h>

using namespace tarvik;

namespace {

// Windows of 800 x 600, each 10 to the right of and 5 below the one before. Just the last, at
// (990, 495), has its second field true, so a search for that flag from the front has to pass the
// other 99.
QList<ScannedWindow> hundredWindows()
{
    QList<ScannedWindow> windows;
    for (int i = 0; i < 100; ++i)
        windows.append({QRect(i * 10, i * 5, 800, 600), i == 99, true});
    return windows;
}

// Stands in for the window scan and splits it in two: scan() keeps the callback and returns, and
// the benchmark later calls it as the worker's answer would. A new scan replaces the callback kept
// before.
class AnsweringWindows final : public FullscreenWindows {
public:
    void scan(const QList<QRect>& screens, QObject*, std::function<void(QList<bool>)> done) override
    {
        pending = std::move(done);
        // One flag per screen, all false again on each scan, so a caller has to set its flags
        // after scan() and not before.
        flags = QList<bool>(screens.size(), false);
    }
    std::function<void(QList<bool>)> pending;
    QList<bool> flags;
};

void fullscreenScanGuiThread(benchmark::State& state)
{
    testing::TestServices services;
    ScreenInfo screen;
    screen.key = QStringLiteral("A");
    screen.frame = QRect(0, 0, 1512, 982);
    // Set before the monitor is made. One screen is needed at least, because the loop writes
    // flags[0].
    services.screens.list = {screen};
    AnsweringWindows windows;
    FullscreenMonitor monitor(services.scheduler, services.screens, &windows);
    bool on = false;
    for (auto _ : state) {
        // Must come first in the iteration: it fills pending and resizes flags, which the next two
        // lines use. Request and apply are timed together.
        monitor.scan();
        windows.flags[0] = (on = !on); // a change every time, so the apply stores and notifies
        windows.pending(windows.flags);
    }
}
BENCHMARK(fullscreenScanGuiThread)->Unit(benchmark::kMicrosecond);

void fullscreenClassifyHundredWindowsWorker(benchmark::State& state)
{
    const QList<ScannedWindow> windows = hundredWindows();
    // Two screens side by side, the second starting at x = 1512 where the first ends, so some of
    // the windows reach across both.
    const QList<QRect> screens{{0, 0, 1512, 982}, {1512, 0, 1920, 1080}};
    for (auto _ : state)
        benchmark::DoNotOptimize(fullscreenScreens(windows, screens));
}
BENCHMARK(fullscreenClassifyHundredWindowsWorker)->Unit(benchmark::kMicrosecond);

void firstWallpaperReadGuiThread(benchmark::State& state)
{
    WallpaperSource source;
    // Exactly twice the 1512 x 982 screen given below, in line with its factor of 2.0.
    QImage picture(3024, 1964, QImage::Format_RGB32);
    picture.fill(Qt::darkBlue);
    source.setPicture(picture, WallpaperSource::Kind::desktop);
    std::function<void()> work; // left for the worker, not run here
    for (auto _ : state) {
        state.PauseTiming();
        // A new manager per iteration makes each read a first one. Its construction is paused out,
        // but its destruction at the end of the body falls in the timed part.
        CurrentWallpaperManager manager(&source, [] {
            return std::optional<CurrentWallpaperManager::Screen>({QRect(0, 0, 1512, 982), 2.0});
        },
                                        [&work](std::function<void()> w, QObject*, std::function<void()>) {
                                            // Keeps the work instead of running it, so what is
                                            // measured is the read on the calling thread up to the
                                            // hand-over. The completion callback is dropped.
                                            work = std::move(w);
                                        });
        state.ResumeTiming();
        benchmark::DoNotOptimize(manager.currentWallpaper());
    }
}
BENCHMARK(firstWallpaperReadGuiThread)->Unit(benchmark::kMicrosecond);

class StillPointer final : public PointerLocation {
public:
    // A fixed point left of x = 0, so the pointer stays away from a screen that starts there and
    // hovering plays no part in the drop.
    QPointF location() const override { return {-500, 500}; }
};

void megabyteTextDropGuiThread(benchmark::State& state)
{
    testing::TestServices services;
    StillPointer pointer;
    NotchViewModel::Collaborators m;
    m.scheduler = &services.scheduler;
    m.pointer = &pointer;
    m.screens = &services.screens;
    NotchViewModel model(m);
    NotchFileDrop::Collaborators c;
    c.scheduler = &services.scheduler;
    // The mode is fixed to dragging and changeMode does nothing, so each drop meets the same state
    // as the first.
    c.mode = [] { return NotchMode::dragging; };
    c.changeMode = [](const Spring&, NotchMode) {};
    std::vector<std::function<void()>> parked; // the worker's share, not run here
    c.background = [&parked](std::function<void()> work, QObject*, std::function<void()>) {
        parked.push_back(std::move(work));
    };
    // The collaborators are moved in, so c must not be used after this line.
    NotchFileDrop drop(model, std::move(c));
    DropPasteboard pb;
    pb.types = {QStringLiteral("text/plain")};
    // 1 << 20 is 1,048,576 bytes. The same pasteboard serves each drop, so building it is not
    // measured.
    pb.data.insert(QStringLiteral("text/plain"), QByteArray(1 << 20, 'a'));
    for (auto _ : state) {
        benchmark::DoNotOptimize(drop.performDrop(pb));
        state.PauseTiming();
        // Frees the parked work and whatever it captured, outside the measured time. Without this
        // the list would grow with each drop.
        parked.clear();
        state.ResumeTiming();
    }
}
BENCHMARK(megabyteTextDropGuiThread)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    // Made before any benchmark runs, and before Initialize() so that Qt's options are gone from
    // argv when the library reads it.
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
