// One frame of the drop area over a tray of 10,000 files: the tray target re-reads its
// first files, the row is laid out, the frames are reported and the scene drawn.
#include "tray/tray.h"
#include "tray/tray_file.h"

#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QtQml/qqmlextensionplugin.h>

#include <benchmark/benchmark.h>

// Links the static QML plugins into the program, so that the import of Tarvik.TrayViews below can
// resolve.
Q_IMPORT_QML_PLUGIN(Tarvik_TrayViewsPlugin)
Q_IMPORT_QML_PLUGIN(Tarvik_UiKitPlugin)
Q_IMPORT_QML_PLUGIN(Tarvik_UiKit_MotionPlugin)

using namespace tarvik;

namespace {

void BM_DropAreaFrameTenThousandFiles(benchmark::State& state)
{
    Tray tray(TrayContext{});
    std::vector<TrayFile*> files;
    // Each file has its own path and its own identity number, from 1 to 10000, so no two are
    // alike.
    for (int i = 0; i < 10000; ++i)
        files.push_back(new TrayFile("/t/f" + std::to_string(i) + ".txt", FileIdentity{1, std::uint64_t(i + 1), 0},
                                     std::nullopt, QDateTime()));
    tray.setFiles(files);

    QQmlEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/"));
    QQuickWindow window;
    window.resize(700, 200);
    QQmlComponent component(&engine);
    component.setData("import QtQuick\nimport Tarvik.TrayViews as T\nT.DropArea { x: 20; y: 40 }", QUrl("qrc:/bench/Host.qml"));
    auto* area = qobject_cast<QQuickItem*>(component.createWithInitialProperties(
        {{"tray", QVariant::fromValue(&tray)}, {"dropZone", QVariant::fromValue(window.contentItem())}}));
    // Null when the QML fails to load or its root is not an item.
    if (!area) {
        state.SkipWithError(qPrintable(component.errorString()));
        return;
    }
    int reports = 0;
    // Without a parent item in the window the area would belong to no scene and not be drawn.
    area->setParentItem(window.contentItem());
    QObject::connect(&window, &QQuickWindow::afterAnimating, [&] { ++reports; });
    window.show();
    bool hovered = false;
    for (auto _ : state) {
        hovered = !hovered;
        // The target, the position and the signal all change or fire on each round, so no frame
        // can reuse the last one's state: x goes 21, 20, 21.
        area->setProperty("hoveredDropTargetID", hovered ? QVariant(QStringLiteral("sheld")) : QVariant());
        area->setX(hovered ? 21 : 20);
        Q_EMIT tray.filesChanged();
        // Renders the frame before returning and reads its pixels back, so the time includes that
        // copy.
        benchmark::DoNotOptimize(window.grabWindow());
    }
    state.counters["frames"] = reports;
    // The parent item does not own the area, so it is deleted here, while the engine, window and
    // tray still exist.
    delete area;
}
BENCHMARK(BM_DropAreaFrameTenThousandFiles)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
