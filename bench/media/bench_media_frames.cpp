// What the media live activity costs the panel on X: the bars' frames while media plays
// (the GUI thread's share and the render thread's drawing), and the user's own animated
// image decoded on the worker up to its first frame. The scene graph runs the render loop
// the program takes on one screen (threaded): the GUI thread's CPU time per frame is its
// share alone.
//
//   xvfb-run -a env QT_QPA_PLATFORM=xcb LP_NUM_THREADS=2 bench_media_frames
#include "media/gif_image.h"
#include "media/media_manager.h"
#include "media/media_views.h"
#include "platform/scheduler.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QFile>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QThreadPool>
#include <QTimer>
#include <QtQml/qqmlextensionplugin.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <mutex>
#include <numeric>
#include <time.h>

Q_IMPORT_QML_PLUGIN(Tarvik_MediaPlugin)

using Clock = std::chrono::steady_clock;

namespace tarvik {

namespace {

QtScheduler& benchScheduler()
{
    static auto* scheduler = new QtScheduler;
    return *scheduler;
}

} // namespace

// The views' model and collaborators as the composition root makes them, without a player:
// the view is told it plays, as the settings preview does.
MediaManager& MediaManager::shared()
{
    static auto* model = [] {
        Collaborators c;
        c.scheduler = &benchScheduler();
        c.fallbackColor = QColor(236, 236, 240);
        return new MediaManager(std::move(c));
    }();
    return *model;
}

MediaViews& MediaViews::shared()
{
    static auto* views = [] {
        MediaViews::Collaborators c;
        c.shared = &MediaManager::shared();
        c.scheduler = &benchScheduler();
        c.nonShockingWhite = QColor(236, 236, 240);
        // The program draws from the system's generator; a fixed seed gives each run the same bars.
        static QRandomGenerator random(7);
        c.random = [](int lo, int hi) { return int(random.bounded(lo, hi + 1)); };
        return new MediaViews(std::move(c));
    }();
    return *views;
}

} // namespace tarvik

using namespace tarvik;

namespace {

template <class Done>
bool runUntil(Done done, int timeoutMs)
{
    const auto end = Clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!done()) {
        if (Clock::now() > end)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 5);
    }
    return true;
}

// Lets the event loop run for `ms`, asleep while it has nothing to do.
void idle(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

QQuickItem* findItem(QQuickItem* root, const QString& name)
{
    if (root->objectName() == name)
        return root;
    for (QQuickItem* child : root->childItems())
        if (QQuickItem* found = findItem(child, name))
            return found;
    return nullptr;
}

double threadCpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

double msSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

double mean(const std::vector<double>& v)
{
    return v.empty() ? 0.0 : std::accumulate(v.begin(), v.end(), 0.0) / double(v.size());
}

double percentile(std::vector<double> v, double p)
{
    if (v.empty())
        return 0.0;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, std::size_t(p * double(v.size() - 1) + 0.5))];
}

bool onX()
{
    return QGuiApplication::platformName() == QLatin1String("xcb");
}

// A window made as the panel's is (an alpha channel, transparent), `size` large, with the
// closed notch at its top middle and `inner` (QML items) on the notch's right wing, and the
// timings of each frame: the scene's synchronisation (the GUI thread waits for it), and the
// render thread's drawing up to the swap (llvmpipe draws when the frame is submitted).
struct Stage {
    Stage(const QByteArray& imports, const QByteArray& inner, QSize size)
    {
        window.setFlags(Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus | Qt::Tool);
        QSurfaceFormat surface = window.format();
        surface.setAlphaBufferSize(8);
        window.setFormat(surface);
        window.setColor(Qt::transparent);
        window.resize(size);
        engine.addImportPath(QStringLiteral("qrc:/"));
        QQmlComponent component(&engine);
        component.setData("import QtQuick\n" + imports
                              + "Item {\n"
                                "  Rectangle { id: notch; x: (parent.width - width) / 2; width: 264; height: 32;"
                                " color: \"black\"; radius: 10 }\n"
                                "  Item { x: notch.x + notch.width - 40; y: 0; width: 36; height: 32\n"
                              + inner + "\n  }\n}",
                          QUrl(QStringLiteral("qrc:/bench/Stage.qml")));
        if (component.isError())
            qWarning() << component.errors();
        root.reset(qobject_cast<QQuickItem*>(component.create()));
        if (!root)
            return;
        root->setParentItem(window.contentItem());
        root->setSize(size);
        QObject::connect(&window, &QQuickWindow::beforeSynchronizing, &window, [this] { syncStart = Clock::now(); },
                         Qt::DirectConnection);
        QObject::connect(&window, &QQuickWindow::afterSynchronizing, &window, [this] {
            const double ms = msSince(syncStart);
            std::lock_guard lock(mutex);
            if (recording)
                sync.push_back(ms);
        }, Qt::DirectConnection);
        QObject::connect(&window, &QQuickWindow::beforeRendering, &window, [this] { renderStart = Clock::now(); },
                         Qt::DirectConnection);
        QObject::connect(&window, &QQuickWindow::afterRendering, &window, [this] {
            const double ms = msSince(renderStart);
            std::lock_guard lock(mutex);
            if (recording)
                record.push_back(ms);
        }, Qt::DirectConnection);
        QObject::connect(&window, &QQuickWindow::frameSwapped, &window, [this] {
            const double ms = msSince(renderStart);
            {
                std::lock_guard lock(mutex);
                if (recording)
                    render.push_back(ms);
            }
            ++swapped;
        }, Qt::DirectConnection);
        window.show();
    }
    ~Stage() { root.reset(); }

    void startRecording()
    {
        std::lock_guard lock(mutex);
        sync.clear();
        record.clear();
        render.clear();
        recording = true;
    }
    void stopRecording()
    {
        std::lock_guard lock(mutex);
        recording = false;
    }

    QQmlEngine engine;
    QQuickWindow window;
    std::unique_ptr<QQuickItem> root;
    std::mutex mutex;
    bool recording = false;
    Clock::time_point syncStart, renderStart;
    std::vector<double> sync, record, render;
    std::atomic<int> swapped{0};
};

// Runs `stage` for `seconds` of frames and reports them; `changes` counts what moved.
void reportFrames(benchmark::State& state, Stage& stage, double seconds, const std::function<int()>& changes)
{
    // Past the start: the first frames build the scene and the effects' layers.
    idle(500);
    const int changesBefore = changes();
    const int before = stage.swapped;
    const double cpuBefore = threadCpuMs();
    const auto start = Clock::now();
    stage.startRecording();
    idle(int(seconds * 1000));
    stage.stopRecording();
    const double wall = msSince(start);
    const double cpu = threadCpuMs() - cpuBefore;
    const int frames = stage.swapped - before;
    state.SetIterationTime(wall / 1000.0);
    std::lock_guard lock(stage.mutex);
    const double perFrame = frames > 0 ? cpu / frames : 0.0;
    state.counters["frames_per_s"] = frames / (wall / 1000.0);
    state.counters["changes_per_s"] = (changes() - changesBefore) / (wall / 1000.0);
    // The GUI thread's own work per frame (animation ticks, bindings, polish), and that
    // with the synchronisation it waits for.
    state.counters["gui_cpu_ms"] = perFrame;
    state.counters["sync_mean_ms"] = mean(stage.sync);
    state.counters["gui_ms"] = perFrame + mean(stage.sync);
    state.counters["sync_p90_ms"] = percentile(stage.sync, 0.9);
    state.counters["draw_mean_ms"] = mean(stage.record);
    state.counters["render_mean_ms"] = mean(stage.render);
    state.counters["render_p50_ms"] = percentile(stage.render, 0.5);
    state.counters["render_p90_ms"] = percentile(stage.render, 0.9);
    state.counters["render_max_ms"] = stage.render.empty() ? 0.0 : *std::max_element(stage.render.begin(), stage.render.end());
}

// The audio animation in bars mode, playing, 36 x 32 pt on the closed notch's right wing.
void BM_BarsRunningFrames(benchmark::State& state)
{
    if (!onX()) {
        state.SkipWithError("needs an X server: xvfb-run with QT_QPA_PLATFORM=xcb");
        return;
    }
    Stage stage("import Tarvik.Media\n",
                "AudioAnimationView { anchors.fill: parent; altIsPlaying: true;"
                " settings: ({ effect: \"audioSpectrograph\" }) }",
                QSize(int(state.range(0)), int(state.range(1))));
    if (!stage.root || !runUntil([&] { return stage.swapped > 0; }, 5000)) {
        state.SkipWithError("no window or no view");
        return;
    }
    QQuickItem* bar = nullptr;
    if (!runUntil([&] { return (bar = findItem(stage.root.get(), QStringLiteral("spectrographBar1"))); }, 5000)) {
        state.SkipWithError("no bars");
        return;
    }
    int heights = 0;
    const auto connection = QObject::connect(bar, &QQuickItem::heightChanged,
                                             &stage.window, [&heights] { ++heights; });
    for (auto _ : state)
        reportFrames(state, stage, 5.0, [&heights] { return heights; });
    QObject::disconnect(connection);
    if (heights == 0)
        state.SkipWithError("the bars never moved");
}
// The panel's window on a 1280-pt screen, and a strip of the notch's size for the share
// of the window's area.
BENCHMARK(BM_BarsRunningFrames)->Args({1280, 500})->Args({320, 40})->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

// The floor on this server: the same window with a frame animation that changes one
// rectangle's height each frame in place of the view.
void BM_BareWindowFrames(benchmark::State& state)
{
    if (!onX()) {
        state.SkipWithError("needs an X server: xvfb-run with QT_QPA_PLATFORM=xcb");
        return;
    }
    Stage stage("",
                "Rectangle { id: r; objectName: \"moved\"; width: 2; height: 10; color: \"white\" }\n"
                "FrameAnimation { running: true; onTriggered: r.height = 2 + (currentFrame % 13) }",
                QSize(int(state.range(0)), int(state.range(1))));
    if (!stage.root || !runUntil([&] { return stage.swapped > 0; }, 5000)) {
        state.SkipWithError("no window");
        return;
    }
    auto* moved = stage.root->findChild<QQuickItem*>(QStringLiteral("moved"));
    int heights = 0;
    QObject::connect(moved, &QQuickItem::heightChanged, &stage.window, [&heights] { ++heights; });
    for (auto _ : state)
        reportFrames(state, stage, 5.0, [&heights] { return heights; });
}
BENCHMARK(BM_BareWindowFrames)->Args({1280, 500})->Args({320, 40})->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

// ---- the user's own animated image ----------------------------------------------------------

// A GIF writer of the plainest kind: a 256-colour global table, one LZW-coded image per
// frame, looping forever.
class GifWriter {
public:
    GifWriter(int width, int height) : width_(width), height_(height)
    {
        out_ += "GIF89a";
        word(width);
        word(height);
        out_ += char(0xF7); // global table of 256 colours
        out_ += char(0);
        out_ += char(0);
        for (int i = 0; i < 256; ++i) {
            out_ += char(i);
            out_ += char((i * 7) & 0xFF);
            out_ += char(255 - i);
        }
        out_ += QByteArray::fromHex("21FF0B") + "NETSCAPE2.0" + QByteArray::fromHex("0301000000");
    }

    void frame(const std::vector<quint8>& pixels, int delayCs)
    {
        out_ += QByteArray::fromHex("21F904");
        out_ += char(0x04); // left in place
        word(delayCs);
        out_ += char(0);
        out_ += char(0);
        out_ += char(0x2C);
        word(0);
        word(0);
        word(width_);
        word(height_);
        out_ += char(0);
        out_ += char(8); // least code size
        const QByteArray data = lzw(pixels);
        for (qsizetype i = 0; i < data.size(); i += 255) {
            const qsizetype n = std::min<qsizetype>(255, data.size() - i);
            out_ += char(n);
            out_ += data.mid(i, n);
        }
        out_ += char(0);
    }

    QByteArray finish() const { return out_ + char(0x3B); }
    qsizetype size() const { return out_.size(); }

private:
    void word(int v)
    {
        out_ += char(v & 0xFF);
        out_ += char((v >> 8) & 0xFF);
    }

    static QByteArray lzw(const std::vector<quint8>& pixels)
    {
        constexpr int clear = 256;
        QByteArray bytes;
        quint32 bits = 0;
        int bitCount = 0;
        const auto put = [&](int code, int size) {
            bits |= quint32(code) << bitCount;
            bitCount += size;
            while (bitCount >= 8) {
                bytes += char(bits & 0xFF);
                bits >>= 8;
                bitCount -= 8;
            }
        };
        std::vector<quint16> table(4096 * 256, 0);
        int codeSize = 9;
        int maxCode = clear + 1;
        put(clear, codeSize);
        int current = pixels.empty() ? 0 : pixels[0];
        for (std::size_t i = 1; i < pixels.size(); ++i) {
            const int next = pixels[i];
            if (const int found = table[std::size_t(current) * 256 + next]) {
                current = found;
                continue;
            }
            put(current, codeSize);
            table[std::size_t(current) * 256 + next] = quint16(++maxCode);
            if (maxCode >= (1 << codeSize))
                ++codeSize;
            if (maxCode == 4095) {
                put(clear, codeSize);
                std::fill(table.begin(), table.end(), 0);
                codeSize = 9;
                maxCode = clear + 1;
            }
            current = next;
        }
        put(current, codeSize);
        put(clear, codeSize);
        put(clear + 1, 9);
        if (bitCount > 0)
            bytes += char(bits & 0xFF);
        return bytes;
    }

    int width_, height_;
    QByteArray out_;
};

// A 1 MB animated image of 320 x 240 frames: a moving pattern with some grain, as a
// clip cut from a video would have.
struct CustomGif {
    CustomGif()
    {
        const int w = 320, h = 240;
        GifWriter writer(w, h);
        QRandomGenerator grain(3);
        std::vector<quint8> pixels(std::size_t(w) * h);
        while (writer.size() < 1024 * 1024) {
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x)
                    pixels[std::size_t(y) * w + x] =
                        quint8((x / 4 + y / 3 + frames * 5) + (grain.generate() & 7));
            writer.frame(pixels, 4);
            ++frames;
        }
        lastPixel = pixels.back();
        bytes = writer.finish();
        path = dir.filePath(QStringLiteral("custom.gif"));
        QFile file(path);
        if (file.open(QIODevice::WriteOnly))
            file.write(bytes);
        url = QUrl::fromLocalFile(path).toString();
    }
    QTemporaryDir dir;
    QByteArray bytes;
    QString path;
    QString url;
    int frames = 0;
    quint8 lastPixel = 0; // of the last frame, for a check that the whole file decoded
};

const CustomGif& customGif()
{
    static const CustomGif gif;
    return gif;
}

// The worker's whole job for the setting: the file looked at, read and decoded, up to the
// frames the view shows from (it shows the first as soon as they are handed over).
void BM_CustomGifToFirstFrameOnTheWorker(benchmark::State& state)
{
    const CustomGif& gif = customGif();
    std::vector<double> times;
    for (auto _ : state) {
        std::atomic<bool> done{false};
        double ms = 0;
        int frames = 0;
        QUrl shown;
        const auto start = Clock::now();
        QThreadPool::globalInstance()->start([&] {
            const auto begin = Clock::now();
            gif_rules::Loaded loaded = gif_rules::load(gif.url, QStringLiteral("builtinOne"));
            ms = msSince(begin);
            frames = int(loaded.frames.frames.size());
            shown = loaded.url;
            if (frames > 0) {
                const QImage& last = loaded.frames.frames.back();
                const int i = gif.lastPixel;
                if (last.pixel(last.width() - 1, last.height() - 1) != qRgb(i, (i * 7) & 0xFF, 255 - i))
                    frames = -1;
            }
            done = true;
        });
        QThreadPool::globalInstance()->waitForDone();
        benchmark::DoNotOptimize(msSince(start));
        if (!done || frames != gif.frames || shown != QUrl(gif.url)) {
            state.SkipWithError("the custom image was not the one decoded, or not to its end");
            return;
        }
        times.push_back(ms);
        state.SetIterationTime(ms / 1000.0);
    }
    state.counters["file_kB"] = double(gif.bytes.size()) / 1024.0;
    state.counters["frames"] = gif.frames;
    state.counters["p50_ms"] = percentile(times, 0.5);
    state.counters["p90_ms"] = percentile(times, 0.9);
    state.counters["max_ms"] = percentile(times, 1.0);
}
BENCHMARK(BM_CustomGifToFirstFrameOnTheWorker)->UseManualTime()->Iterations(30)->Unit(benchmark::kMillisecond);

// The view's setting changed to the file, to its frames back on the GUI thread.
void BM_CustomGifSettingToFrames(benchmark::State& state)
{
    const CustomGif& gif = customGif();
    QQmlEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/"));
    QQmlComponent component(&engine);
    component.setData("import Tarvik.Media\nGIFImageView { width: 36; height: 32; selectedGIF: \"builtinOne\" }",
                      QUrl(QStringLiteral("qrc:/bench/Gif.qml")));
    std::unique_ptr<QObject> view(component.create());
    auto* item = qobject_cast<GIFImageItem*>(view.get());
    if (!item || !runUntil([&] { return item->frameCount() > 0; }, 5000)) {
        state.SkipWithError("no view, or the built-in image did not load");
        return;
    }
    std::vector<double> times;
    for (auto _ : state) {
        item->setCustomGifURL(QString());
        if (!runUntil([&] { return item->url() != QUrl(gif.url); }, 5000)) {
            state.SkipWithError("the built-in image did not come back");
            return;
        }
        const auto start = Clock::now();
        item->setCustomGifURL(gif.url);
        if (!runUntil([&] { return item->url() == QUrl(gif.url) && item->frameCount() == gif.frames; }, 5000)) {
            state.SkipWithError("the custom image did not load");
            return;
        }
        times.push_back(msSince(start));
        state.SetIterationTime(times.back() / 1000.0);
    }
    state.counters["p50_ms"] = percentile(times, 0.5);
    state.counters["p90_ms"] = percentile(times, 0.9);
}
BENCHMARK(BM_CustomGifSettingToFrames)->UseManualTime()->Iterations(20)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
