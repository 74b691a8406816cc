// The tray page's GUI work: fitting a long name, a Shift-click over 10,000 files, copying
// them, and starting a drag of 1,000 selected files from a tile.
#include "tray/tray.h"
#include "tray/tray_file.h"
#include "tray/tray_keyboard.h"
#include "tray/views/custom_draggable_view.h"
#include "tray/views/tray_drag_out.h"
#include "tray/views/tray_name_fitting.h"
#include "tray/views/tray_page.h"
#include "tray/views/tray_views_glue.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QMimeData>
#include <QMouseEvent>
#include <QPointingDevice>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(Tarvik_TrayViewsPlugin)

#include <benchmark/benchmark.h>

using namespace tarvik;

namespace {

void BM_FitLongName(benchmark::State& state)
{
    QFont font(QStringLiteral("DejaVu Sans"));
    // 251 letters and the 4 of ".txt" make 255, the usual limit for a file name on Linux.
    const QString name = QString(251, QLatin1Char('w')) + QStringLiteral(".txt");
    for (auto _ : state)
        benchmark::DoNotOptimize(fitTrayFileName(name, 72, 12, font));
}
BENCHMARK(BM_FitLongName)->Unit(benchmark::kMicrosecond);

void BM_ShiftClickOverAll(benchmark::State& state)
{
    Tray tray(TrayContext{});
    std::vector<TrayFile*> files;
    // The second number of the identity differs for each file, so no two items look like the same
    // file.
    for (int i = 0; i < 10000; ++i)
        files.push_back(new TrayFile("/t/f" + std::to_string(i), FileIdentity{1, std::uint64_t(i + 1), 0}, std::nullopt,
                                     QDateTime()));
    tray.setFiles(files);
    for (auto _ : state) {
        // The plain click cuts the selection back to one file, so the Shift-click after it has to
        // select the whole range again in each pass.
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
    // The space in each name has to be escaped as %20 in a URI, so the encoding has something to
    // do in every path.
    for (int i = 0; i < 10000; ++i)
        files.push_back(new TrayFile("/home/someone/.local/share/Tarvik/TrayFiles/file " + std::to_string(i) + ".txt",
                                     FileIdentity{1, std::uint64_t(i + 1), 0}, std::nullopt, QDateTime()));
    tray.setFiles(files);
    // Selected once, before the loop, so that building the selection is not timed.
    tray.keyboard().selectAll();
    for (auto _ : state)
        benchmark::DoNotOptimize(tray.copySelection());
}
BENCHMARK(BM_CopyTenThousand)->Unit(benchmark::kMillisecond);

// Keeps what a drag would hand to the platform and lets it go at once.
class BenchDragStarter final : public TrayDragStarter {
public:
    // Takes ownership of data and deletes it. ended is called before start returns, so the drag is
    // already over, with nothing dropped, when the caller goes on.
    void start(QMimeData* data, const QImage&, QPoint, std::function<void(Qt::DropAction)> ended) override
    {
        ++starts;
        delete data;
        ended(Qt::IgnoreAction);
    }
    int starts = 0;
};

// Walks the visual item tree depth first, testing a child before its descendants but never root
// itself. Returns null when no item has the name.
QQuickItem* firstNamed(QQuickItem* root, const QString& name)
{
    for (QQuickItem* child : root->childItems()) {
        if (child->objectName() == name)
            return child;
        if (QQuickItem* found = firstNamed(child, name))
            return found;
    }
    return nullptr;
}

// The press on a tile (its drag image begun) and the move past 3 pt that hands the
// drag of all 1,000 selected files to the platform: GUI time, no rendering waited for.
void BM_DragStartThousandSelected(benchmark::State& state)
{
    Tray tray(TrayContext{});
    std::vector<TrayFile*> files;
    for (int i = 0; i < 1000; ++i)
        files.push_back(new TrayFile("/home/someone/.local/share/Tarvik/TrayFiles/file " + std::to_string(i) + ".txt",
                                     FileIdentity{1, std::uint64_t(i + 1), 0}, std::nullopt, QDateTime()));
    tray.setFiles(files);
    tray.keyboard().selectAll();
    TrayPage page;
    page.setTray(&tray);
    BenchDragStarter starter;
    CustomDraggableView::installStarter(&starter);

    QQmlEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/"));
    // Installed before the row is made, so that its images find their provider from the start.
    TrayViews::installImageProvider(engine);
    QQuickWindow window;
    window.resize(600, 140);
    QQmlComponent component(&engine);
    component.setData("import Tarvik.TrayViews\nTrayFilesScrollView {}", QUrl("qrc:/bench/row.qml"));
    // The properties are given at creation, so the row's bindings never run without a tray and a
    // page.
    std::unique_ptr<QObject> view(component.createWithInitialProperties(
        {{"tray", QVariant::fromValue<QObject*>(&tray)}, {"page", QVariant::fromValue<QObject*>(&page)}}));
    auto* item = qobject_cast<QQuickItem*>(view.get());
    if (!item) {
        state.SkipWithError("the row could not be made");
        return;
    }
    // Puts the row into the window's visual tree; view still owns the object.
    item->setParentItem(window.contentItem());
    item->setSize(QSizeF(600, 140));
    // Showing the window and handling events once gives the row a chance to make its tiles before
    // one is looked up.
    window.show();
    QCoreApplication::processEvents();
    QQuickItem* surface = firstNamed(window.contentItem(), QStringLiteral("trayTileSurface"));
    if (!surface) {
        state.SkipWithError("no tile");
        return;
    }
    const QPointF at = surface->mapToScene(QPointF(surface->width() / 2, surface->height() / 2));
    // A move event has no button of its own, so it carries NoButton, while buttons says that the
    // left one is still held.
    const auto send = [&](QEvent::Type type, QPointF p, Qt::MouseButtons buttons) {
        QMouseEvent e(type, p, window.mapToGlobal(p), type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton,
                      buttons, Qt::NoModifier, QPointingDevice::primaryPointingDevice());
        QCoreApplication::sendEvent(&window, &e);
    };
    for (auto _ : state) {
        send(QEvent::MouseButtonPress, at, Qt::LeftButton);
        // One move of 6 points is enough to pass the 3 point threshold.
        send(QEvent::MouseMove, at + QPointF(0, 6), Qt::LeftButton);
        // The release and the events it causes are not timed, but they are needed: the next pass
        // must begin with no button held.
        state.PauseTiming();
        send(QEvent::MouseButtonRelease, at + QPointF(0, 6), Qt::NoButton);
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
    // The total over all passes. A figure below the number of iterations means that some pass
    // began no drag.
    state.counters["drags"] = starter.starts;
    // starter is a local object, so the view must let go of it before this function ends.
    CustomDraggableView::installStarter(nullptr);
    // The last press's preview is still being drawn: let the window draw a frame so its
    // result is answered, then the page goes, and the window after it.
    int frames = 0;
    QObject::connect(&window, &QQuickWindow::frameSwapped, &window, [&frames] { ++frames; });
    window.update();
    QElapsedTimer waited;
    waited.start();
    // Stops after two frames or 2 seconds; a window that is not exposed may never swap a frame.
    while (frames < 2 && waited.elapsed() < 2000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    QCoreApplication::processEvents();
    // The row refers to tray and page, so it goes while both still exist.
    view.reset();
    // Carries out pending deleteLater calls now, while the engine and the window are still there.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}
BENCHMARK(BM_DragStartThousandSelected)->Unit(benchmark::kMillisecond);

} // namespace

// Fonts and windows need a QGuiApplication, so a core application would not do here.
int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
