// The tray's disk work at 10,000 files: load, save, a large add and a storm of outside
// renames, with the GUI thread's share of each; the copy of one large file, sparse or not;
// the clipboard data of 10,000 files and the GUI stall of pasting a 4000 × 4000 image.
#include "platform/clipboard_reader.h"
#include "platform/linux/inotify_file_watch.h"
#include "platform/linux/posix_file_ops.h"
#include "platform/scheduler.h"
#include "tray/tray.h"
#include "tray/tray_clipboard.h"
#include "tray/tray_file.h"
#include "tray/tray_state_file.h"
#include "tray/tray_storage.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QImage>
#include <QMimeData>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTemporaryDir>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <atomic>
#include <fstream>

#include <sys/stat.h>
#include <unistd.h>

using namespace tarvik;
namespace fs = std::filesystem;

namespace {

// Measures the tray at two levels: some benchmarks call the storage functions directly, others
// build a whole Tray and run the event loop until it reports its result. main makes the
// application object and then a seeded folder of kFiles files, which the benchmarks share and
// read. Those that add, rename or paste files work in temporary folders of their own, so one run
// does not disturb the next. Event times and call counts are zeroed, or noted beforehand and
// subtracted, so that a counter leaves out the setup.
constexpr int kFiles = 10000;

// Times every event the GUI thread handles, keeping the longest.
class TimingApp : public QCoreApplication {
public:
    using QCoreApplication::QCoreApplication;
    // An event sent from inside a handler passes through here again, and its time is also part of
    // the outer event's. The longest value is therefore a whole stall, not a slice of one. Code
    // called directly by a benchmark, outside an event, is not seen here.
    bool notify(QObject* receiver, QEvent* event) override
    {
        QElapsedTimer t;
        t.start();
        const bool r = QCoreApplication::notify(receiver, event);
        longestNs = std::max<qint64>(longestNs, t.nsecsElapsed());
        return r;
    }
    // In nanoseconds, and it only grows. A benchmark sets it to 0 just before the span it wants to
    // judge; 2,500,000 is then reported as 2.5 ms.
    qint64 longestNs = 0;
};

// Passes each call on to the real file operations and counts listings and atomic writes. The count
// goes up before the call, so a failed call counts too.
class CountingOps final : public FileOps {
public:
    std::optional<FileIdentity> identity(const fs::path& p) const override { return real.identity(p); }
    std::optional<FileKind> kind(const fs::path& p) const override { return real.kind(p); }
    std::error_code list(const fs::path& f, std::vector<FolderEntry>& out) const override
    {
        ++listings;
        return real.list(f, out);
    }
    std::error_code makeFolders(const fs::path& f) override { return real.makeFolders(f); }
    std::error_code copy(const fs::path& a, const fs::path& b, std::vector<fs::path>& skipped) override
    {
        return real.copy(a, b, skipped);
    }
    std::error_code renameNoReplace(const fs::path& a, const fs::path& b) override { return real.renameNoReplace(a, b); }
    std::error_code remove(const fs::path& p) override { return real.remove(p); }
    std::error_code writeAtomically(const fs::path& p, const QByteArray& b) override
    {
        ++writes;
        return real.writeAtomically(p, b);
    }
    std::error_code readRegularFile(const fs::path& p, qint64 m, QByteArray& o) const override
    {
        return real.readRegularFile(p, m, o);
    }
    std::error_code readRegularFileHead(const fs::path& p, qint64 m, QByteArray& o) const override
    {
        return real.readRegularFileHead(p, m, o);
    }
    QImage thumbnail(const fs::path& p, int size) const override { return real.thumbnail(p, size); }
    std::optional<fs::path> canonical(const fs::path& p) const override { return real.canonical(p); }
    linux_platform::PosixFileOps real;
    // Mutable because list() is const, and atomic so that calls from different threads lose no
    // count.
    mutable std::atomic<int> listings{0};
    std::atomic<int> writes{0};
};

// A data folder with 10,000 small copies listed in its state file.
struct Seeded {
    // The order of the fields matters: each path is built from the one above it, starting from
    // dir. dir also removes the folder from disk when the object is destroyed.
    QTemporaryDir dir;
    fs::path data = fs::path(dir.path().toStdString()) / "Tarvik";
    fs::path trayFolder = data / "TrayFiles";
    fs::path stateFile = data / "tray_state.json";
    std::vector<TrayRecord> records;
    Seeded()
    {
        fs::create_directories(trayFolder);
        const QUuid stack = QUuid::createUuid();
        for (int i = 0; i < kFiles; ++i) {
            const fs::path p = trayFolder / ("file " + std::to_string(i) + ".txt");
            // The stream is a temporary, so the file is written and closed before the next line
            // runs.
            std::ofstream(p) << i;
            // Indexes divisible by 3 stay outside the stack and the others share one stack id. Of
            // 10,000 files, 0, 3, 6 up to 9999 make 3,334 loose ones, leaving 6,666 in the stack.
            records.push_back({p, QDateTime::currentDateTimeUtc(), QString::number(i),
                               i % 3 ? std::optional(stack) : std::nullopt});
        }
        std::ofstream(stateFile, std::ios::binary) << encodeTrayState(records).toStdString();
    }
};

// Built on the first call and kept until the program exits. That first call creates 10,000 files,
// so it must not fall inside a timed loop.
Seeded& seeded()
{
    static Seeded s;
    return s;
}

// Handles events in rounds limited to 50 ms and tests the condition between rounds. There is no
// overall limit, so the condition must be one that handling events will make true.
template <class Pred>
void spin(Pred done)
{
    while (!done())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
}

void BM_LoadWorker(benchmark::State& state)
{
    linux_platform::PosixFileOps ops;
    for (auto _ : state) {
        // Called straight on this thread, with no Tray and no event loop, so the time is that of
        // the storage code alone.
        auto loaded = tray_storage::load(ops, seeded().stateFile, std::nullopt);
        benchmark::DoNotOptimize(loaded);
    }
}
BENCHMARK(BM_LoadWorker)->Unit(benchmark::kMillisecond);

// The GUI thread's part of a launch: the items made and the list assigned.
void BM_LoadGuiShare(benchmark::State& state)
{
    linux_platform::PosixFileOps ops;
    // Loaded once, ahead of the loop, so that no disk read falls into the timed part.
    const auto loaded = tray_storage::load(ops, seeded().stateFile, std::nullopt);
    for (auto _ : state) {
        state.PauseTiming();
        TrayContext c; // no data folder: nothing written
        Tray tray(c);
        state.ResumeTiming();
        std::vector<TrayFile*> list;
        // identities runs parallel to records: entry i of one belongs to entry i of the other.
        for (std::size_t i = 0; i < loaded.decoded.records.size(); ++i) {
            const auto& r = loaded.decoded.records[i];
            list.push_back(new TrayFile(r.path, loaded.identities[i], r.stackId, r.addedAt));
        }
        tray.setFiles(std::move(list));
    }
}
BENCHMARK(BM_LoadGuiShare)->Unit(benchmark::kMillisecond);

void BM_SaveWorker(benchmark::State& state)
{
    linux_platform::PosixFileOps ops;
    // A separate file beside the seeded one, because other benchmarks still load tray_state.json.
    const fs::path target = seeded().data / "bench_state.json";
    for (auto _ : state)
        ops.writeAtomically(target, encodeTrayState(seeded().records));
}
BENCHMARK(BM_SaveWorker)->Unit(benchmark::kMillisecond);

// A change of the list on the GUI thread: the items updated and the snapshot taken.
void BM_SaveGuiShare(benchmark::State& state)
{
    QTemporaryDir dir;
    CountingOps ops;
    QtScheduler scheduler;
    TrayContext c;
    c.scheduler = &scheduler;
    c.fileOps = &ops;
    c.dataFolder = fs::path(dir.path().toStdString());
    Tray tray(c);
    // The load of the empty folder has to end first, or its result would arrive in the middle of
    // the measurement.
    spin([&] { return tray.status() != Tray::Status::loading; });
    std::vector<TrayFile*> list;
    for (const auto& r : seeded().records)
        list.push_back(new TrayFile(r.path, std::nullopt, r.stackId, r.addedAt));
    tray.setFiles(list);
    // The tray gets its own current list back, so a pass pays for updating existing items and not
    // for making them.
    for (auto _ : state)
        tray.setFiles(tray.files());
    // Runs after the timed loop, so that a save still pending is written before the counter is
    // read. The counter is the total since the tray was made, not a figure per pass.
    tray.flush();
    state.counters["writes"] = ops.writes.load();
}
BENCHMARK(BM_SaveGuiShare)->Unit(benchmark::kMillisecond);

// 100 files of 1 MB added in one call to a tray of 10,000.
void BM_AddHundredMegabytes(benchmark::State& state)
{
    // The cast holds because main creates a TimingApp.
    auto* app = static_cast<TimingApp*>(QCoreApplication::instance());
    for (auto _ : state) {
        state.PauseTiming();
        QTemporaryDir dir;
        const fs::path data = fs::path(dir.path().toStdString()) / "Tarvik";
        fs::create_directories(data);
        // Just the state file is copied; the 10,000 files it lists stay in the seeded folder.
        fs::copy_file(seeded().stateFile, data / "tray_state.json");
        const fs::path sources = fs::path(dir.path().toStdString()) / "sources";
        fs::create_directories(sources);
        std::vector<fs::path> paths;
        // 1 << 20 is 1,048,576 bytes, so the 100 sources come to 104,857,600 bytes.
        const std::string mb(1 << 20, 'm');
        for (int i = 0; i < 100; ++i) {
            paths.push_back(sources / ("big " + std::to_string(i) + ".bin"));
            std::ofstream(paths.back(), std::ios::binary) << mb;
        }
        // The context holds plain pointers to ops and scheduler. They are declared before the tray
        // and so outlive it.
        CountingOps ops;
        QtScheduler scheduler;
        TrayContext c;
        c.scheduler = &scheduler;
        c.fileOps = &ops;
        c.dataFolder = data;
        auto tray = std::make_unique<Tray>(c);
        spin([&] { return tray->files().size() >= std::size_t(kFiles); });
        // Writes left over from loading are finished here, so that they are not counted as part of
        // the add.
        tray->flush();
        const int writesBefore = ops.writes;
        app->longestNs = 0;
        state.ResumeTiming();
        bool done = false;
        // Connected before addFiles, so the signal cannot be missed even if it comes during the
        // call. The handler refers to done, which still exists when the tray is reset below.
        QObject::connect(tray.get(), &Tray::addFinished, [&] { done = true; });
        tray->addFiles(paths);
        spin([&] { return done; });
        // Inside the timed part on purpose: the add is finished once the new state is on disk.
        tray->flush();
        state.PauseTiming();
        // Set anew in each pass, so the report shows the last of the three.
        state.counters["longest_gui_ms"] = double(app->longestNs) / 1e6;
        state.counters["state_writes"] = ops.writes - writesBefore;
        tray.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_AddHundredMegabytes)->Unit(benchmark::kMillisecond)->Iterations(3);

// 1,000 outside renames in a tray folder of 10,000: listings made and the rescan's cost.
void BM_RenameStorm(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        QTemporaryDir dir;
        const fs::path data = fs::path(dir.path().toStdString()) / "Tarvik";
        fs::create_directories(data / "TrayFiles");
        std::vector<TrayRecord> records;
        for (const auto& r : seeded().records) {
            // Unlike the add benchmark, this one needs real files in its own folder, since the
            // watch must see them being renamed. Names and stacks are those of the seeded records.
            const fs::path p = data / "TrayFiles" / r.path.filename();
            std::ofstream(p) << 1;
            records.push_back({p, r.addedAt, r.originalName, r.stackId});
        }
        std::ofstream(data / "tray_state.json", std::ios::binary) << encodeTrayState(records).toStdString();
        CountingOps ops;
        QtScheduler scheduler;
        linux_platform::InotifyFileWatch watch;
        TrayContext c;
        c.scheduler = &scheduler;
        c.fileOps = &ops;
        c.fileWatch = &watch;
        c.dataFolder = data;
        auto tray = std::make_unique<Tray>(c);
        spin([&] { return tray->files().size() >= std::size_t(kFiles); });
        tray->flush();
        // Leaves the listings made while loading out of the result.
        const int listingsBefore = ops.listings;
        int rescans = 0;
        QObject::connect(tray.get(), &Tray::rescanFinished, [&] { ++rescans; });
        state.ResumeTiming();
        // Renamed directly and not through ops, so the tray learns of it from outside. No events
        // are handled during this loop; the GUI thread's share begins in spin.
        for (int i = 0; i < 1000; ++i)
            fs::rename(records[std::size_t(i)].path, data / "TrayFiles" / ("renamed " + std::to_string(i) + ".txt"));
        // Item 999 is the last one renamed. A rescan that ran halfway through the renames does not
        // show its new name yet, so the wait goes on until a later one does.
        spin([&] { return rescans > 0 && tray->files()[999]->name() == QLatin1String("renamed 999.txt"); });
        state.PauseTiming();
        state.counters["listings"] = ops.listings - listingsBefore;
        state.counters["rescans"] = rescans;
        tray.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_RenameStorm)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_RescanWorker(benchmark::State& state)
{
    linux_platform::PosixFileOps ops;
    // The identities are read once, before timing. Nothing renames the seeded files, so each pass
    // compares a full folder in which nothing has moved.
    std::vector<tray_storage::ScanItem> items;
    for (const auto& r : seeded().records)
        items.push_back({r.path, ops.identity(r.path)});
    for (auto _ : state)
        benchmark::DoNotOptimize(tray_storage::rescan(ops, items));
}
BENCHMARK(BM_RescanWorker)->Unit(benchmark::kMillisecond);

// Bytes this process has caused to be written to storage so far.
qint64 storageWrites()
{
    std::ifstream io("/proc/self/io");
    std::string key;
    qint64 value = 0;
    // The file holds pairs of a name and a number, split at white space, so the colon is part of
    // the key: "write_bytes: 4096" gives 4096. "cancelled_write_bytes:" does not match, as the
    // whole key is compared.
    while (io >> key >> value)
        if (key == "write_bytes:")
            return value;
    // Reached when the file cannot be read or lacks the key. If that happens both before and after
    // a copy, the difference is 0.
    return -1;
}

// One large file put on the tray: the seconds of the copy, the blocks the copy takes and
// the bytes written to storage for it.
void copyLargeFile(benchmark::State& state, bool sparse)
{
    QTemporaryDir dir;
    const fs::path root(dir.path().toStdString());
    const fs::path source = root / (sparse ? "disk.img" : "movie.bin");
    // The cast comes before the shift because 2 << 30 does not fit in a 32-bit int. The sizes are
    // 2,147,483,648 and 1,073,741,824 bytes.
    const off_t size = sparse ? (off_t(2) << 30) : (off_t(1) << 30);
    {
        // Creates the empty file, which resize_file and the in-and-out stream below both need to
        // exist.
        std::ofstream(source, std::ios::binary).close();
        if (sparse) {
            // Sets the length without writing data, so a file system that supports holes allocates
            // almost nothing.
            fs::resize_file(source, std::uintmax_t(size));
            std::fstream f(source, std::ios::binary | std::ios::in | std::ios::out);
            // Eight short texts, at 0, 256 MB and so on up to 1,792 MB, with holes between them
            // and after the last.
            for (off_t at = 0; at < size; at += off_t(256) << 20) {
                f.seekp(at);
                f << "a little data every 256 MB";
            }
        } else {
            std::ofstream f(source, std::ios::binary);
            const std::string mb(1 << 20, 'm');
            for (off_t written = 0; written < size; written += off_t(mb.size()))
                f << mb;
        }
        ::sync();
    }
    // Read after the streams are closed and synced, so that the block count is settled.
    struct stat from {};
    ::stat(source.c_str(), &from);
    linux_platform::PosixFileOps ops;
    double blocks = 0, written = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const fs::path tray = root / "TrayFiles";
        fs::create_directories(tray);
        const qint64 before = storageWrites();
        state.ResumeTiming();
        const auto copied = tray_storage::copyIntoFolder(ops, source, tray);
        state.PauseTiming();
        ::sync();
        written = double(storageWrites() - before);
        struct stat to {};
        // If the copy failed, blocks keeps its earlier value, which is 0 in the first pass.
        if (copied.path && ::stat(copied.path->c_str(), &to) == 0)
            blocks = double(to.st_blocks);
        // Each pass starts from an empty folder, and the disk never holds more than one copy.
        fs::remove_all(tray);
        state.ResumeTiming();
    }
    // st_blocks counts units of 512 bytes whatever the block size of the file system: 2,097,152
    // blocks are 1,073.7 MB. If the copy's figure is far above the source's, the holes were filled
    // in.
    state.counters["source_MB_allocated"] = double(from.st_blocks) * 512 / 1e6;
    state.counters["copy_MB_allocated"] = blocks * 512 / 1e6;
    state.counters["MB_written"] = written / 1e6;
}

void BM_CopySparse2GB(benchmark::State& state)
{
    copyLargeFile(state, true);
}
BENCHMARK(BM_CopySparse2GB)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_CopyRegular1GB(benchmark::State& state)
{
    copyLargeFile(state, false);
}
BENCHMARK(BM_CopyRegular1GB)->Unit(benchmark::kMillisecond)->Iterations(3);

// What Ctrl+C hands the clipboard for 10,000 selected files, made on the GUI thread.
void BM_CopyTenThousandFiles(benchmark::State& state)
{
    QList<TrayFile*> files;
    for (const auto& r : seeded().records)
        files.append(new TrayFile(r.path, std::nullopt, r.stackId, r.addedAt));
    // The caller owns the returned data, so deleting it is part of each pass.
    for (auto _ : state)
        delete trayFilesMimeData(files);
    // No tray is involved here, so the items are deleted by hand.
    qDeleteAll(files);
}
BENCHMARK(BM_CopyTenThousandFiles)->Unit(benchmark::kMillisecond);

// A clipboard holding a 4000 × 4000 BMP, made PNG on the way in; the counter is the
// longest the GUI thread spent on one event from the paste to the file's arrival.
class BenchClipboard final : public ClipboardReader {
public:
    // The answer is queued, so done runs from the event loop after read has returned, with the
    // content as it was at the call. If context is destroyed first, Qt drops the call.
    void read(QObject* context, std::function<void(ClipboardContent)> done) override
    {
        QMetaObject::invokeMethod(context, [done, c = content] { done(c); }, Qt::QueuedConnection);
    }
    ClipboardContent content;
};

void BM_PasteLargeImageGuiStall(benchmark::State& state)
{
    BenchClipboard clipboard;
    clipboard.content.kind = ClipboardContent::Kind::image;
    clipboard.content.format = "image/bmp";
    QImage image(4000, 4000, QImage::Format_RGB32);
    // qRgb keeps the low 8 bits of each channel, so the values wrap: x = 40 gives 280, stored as
    // 24. The pattern changes from pixel to pixel, which gives the PNG encoder real work.
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y, qRgb(x * 7, y * 13, (x ^ y)));
    // The buffer writes straight into the clipboard's bytes, so the BMP is encoded once, before
    // timing.
    QBuffer buffer(&clipboard.content.bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "BMP");
    auto* app = static_cast<TimingApp*>(QCoreApplication::instance());
    qint64 longest = 0;
    for (auto _ : state) {
        state.PauseTiming();
        QTemporaryDir dir;
        CountingOps ops;
        QtScheduler scheduler;
        TrayContext c;
        c.scheduler = &scheduler;
        c.fileOps = &ops;
        c.clipboard = &clipboard;
        c.dataFolder = fs::path(dir.path().toStdString());
        Tray tray(c);
        spin([&] { return tray.status() != Tray::Status::loading; });
        app->longestNs = 0;
        state.ResumeTiming();
        // A direct call and not an event, so its own time shows in the benchmark's time but not in
        // longest.
        tray.paste();
        spin([&] { return tray.hasFiles(); });
        // Keeps the worst of all passes, where the add benchmark reports the last one.
        longest = std::max(longest, app->longestNs);
        state.PauseTiming();
        tray.flush();
        state.ResumeTiming();
    }
    state.counters["longestGuiEventMs"] = double(longest) / 1e6;
}
BENCHMARK(BM_PasteLargeImageGuiStall)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

// The application comes first because the benchmarks need it for events and cast it to TimingApp.
// Its loop is never started with exec; spin handles the events instead.
int main(int argc, char** argv)
{
    TimingApp app(argc, argv);
    seeded(); // made before any timing
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
