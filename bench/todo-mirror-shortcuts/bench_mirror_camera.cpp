// GUI-thread cost of the camera mirror with the real camera service: the launch
// discovery, a start and stop of a session, and handing one 1280x720 frame to the view's
// sink. Capture itself runs on the service's worker and is not counted.
#include "platform/linux/qt_camera_service.h"
#include "platform/user_defaults.h"
#include "widgets/todo-mirror-shortcuts/camera_manager.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QGuiApplication>
#include <QVideoFrame>
#include <QVideoFrameFormat>
#include <QVideoSink>

#include <benchmark/benchmark.h>

#include <chrono>

using namespace tarvik;
using Clock = std::chrono::steady_clock;

namespace {

template <typename Done>
void drainUntil(Done done)
{
    const QDeadlineTimer deadline(5000);
    while (!done() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

double secondsSince(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

} // namespace

// Making the manager starts discovery; the GUI thread pays for the call, never for the
// listing, which runs on the service's worker.
static void BM_launchDiscovery(benchmark::State& state)
{
    UserDefaults store;
    for (auto _ : state) {
        const auto start = Clock::now();
        auto* service = new linux_platform::QtCameraService();
        CameraManager manager(service, &store);
        state.SetIterationTime(secondsSince(start));
        // Requests are answered in order: once this one is, the launch's was too.
        bool answered = false;
        service->discover(&manager, [&](const QList<CameraDevice>&) { answered = true; });
        drainUntil([&] { return answered; });
        delete service;
    }
}
BENCHMARK(BM_launchDiscovery)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

static void BM_mirrorStartStop(benchmark::State& state)
{
    UserDefaults store;
    linux_platform::QtCameraService service;
    CameraManager manager(&service, &store);
    QVideoSink sink;
    bool listed = false;
    service.discover(&manager, [&](const QList<CameraDevice>&) { listed = true; });
    drainUntil([&] { return listed; });
    const QString device = manager.selectedDeviceID().isEmpty() ? QStringLiteral("/dev/video0") : manager.selectedDeviceID();
    for (auto _ : state) {
        bool started = false, stopped = false;
        const auto start = Clock::now();
        manager.startSession(QStringLiteral("bench"), device, &sink, [&](CameraManager::Outcome) { started = true; });
        manager.stopSession(QStringLiteral("bench"), [&] { stopped = true; });
        const double gui = secondsSince(start);
        drainUntil([&] { return started && stopped; });
        state.SetIterationTime(gui);
    }
}
BENCHMARK(BM_mirrorStartStop)->UseManualTime()->Unit(benchmark::kMicrosecond);

// The frame reaches the view shared: the sink holds the very frame it was given.
static void BM_frameHandOff1280x720(benchmark::State& state)
{
    QVideoFrame frame(QVideoFrameFormat(QSize(1280, 720), QVideoFrameFormat::Format_NV12));
    QVideoSink sink;
    qint64 seen = 0;
    QObject::connect(&sink, &QVideoSink::videoFrameChanged, [&](const QVideoFrame& f) { seen += f.width(); });
    for (auto _ : state) {
        sink.setVideoFrame(frame);
        if (!(sink.videoFrame() == frame)) {
            state.SkipWithError("the frame was copied on its way to the sink");
            break;
        }
        sink.setVideoFrame(QVideoFrame());
    }
    benchmark::DoNotOptimize(seen);
}
BENCHMARK(BM_frameHandOff1280x720)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (qEnvironmentVariableIsEmpty("QT_MEDIA_BACKEND"))
        qputenv("QT_MEDIA_BACKEND", "ffmpeg");
    // Without a camera every start says so; once per iteration is noise here.
    qputenv("QT_LOGGING_RULES", "tarvik.camera.info=false");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
