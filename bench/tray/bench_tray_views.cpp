// The tray page's GUI work: fitting a long name, a Shift-click over 10,000 files and copying them.
#include "tray/tray.h"
#include "tray/tray_file.h"
#include "tray/tray_keyboard.h"
#include "tray/views/tray_name_fitting.h"

#include <QGuiApplication>

#include <benchmark/benchmark.h>

using namespace tarvik;

namespace {

void BM_FitLongName(benchmark::State& state)
{
    QFont font(QStringLiteral("DejaVu Sans"));
    const QString name = QString(251, QLatin1Char('w')) + QStringLiteral(".txt");
    for (auto _ : state)
        benchmark::DoNotOptimize(fitTrayFileName(name, 72, 12, font));
}
BENCHMARK(BM_FitLongName)->Unit(benchmark::kMicrosecond);

void BM_ShiftClickOverAll(benchmark::State& state)
{
    Tray tray(TrayContext{});
    std::vector<TrayFile*> files;
    for (int i = 0; i < 10000; ++i)
        files.push_back(new TrayFile("/t/f" + std::to_string(i), FileIdentity{1, std::uint64_t(i + 1), 0}, std::nullopt,
                                     QDateTime()));
    tray.setFiles(files);
    for (auto _ : state) {
        tray.keyboard().select(tray.files().front(), {});
        tray.keyboard().select(tray.files().back(), Qt::ShiftModifier);
    }
}
BENCHMARK(BM_ShiftClickOverAll)->Unit(benchmark::kMillisecond);

// Ctrl+C with 10,000 files selected: the URI lists handed to the clipboard.
void BM_CopyTenThousand(benchmark::State& state)
{
    Tray tray(TrayContext{});
    std::vector<TrayFile*> files;
    for (int i = 0; i < 10000; ++i)
        files.push_back(new TrayFile("/home/someone/.local/share/Tarvik/TrayFiles/file " + std::to_string(i) + ".txt",
                                     FileIdentity{1, std::uint64_t(i + 1), 0}, std::nullopt, QDateTime()));
    tray.setFiles(files);
    tray.keyboard().selectAll();
    for (auto _ : state)
        benchmark::DoNotOptimize(tray.copySelection());
}
BENCHMARK(BM_CopyTenThousand)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
