// The Nook row's layout of eight widgets during a drag, a pointer update of that drag, one
// commit of a new order into the store; and, on a window (run under Xvfb): one pointer move
// of a five-widget Nook drag up to the frame that shows it, and the widget editor's opening
// up to its first frame.
#include "fake_scheduler.h"
#include "nook/views/nook_row_model.h"
#include "nook/widget_edit_session.h"
#include "platform/scheduler.h"
#include "platform/user_defaults.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QtQml/qqmlextensionplugin.h>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>

Q_IMPORT_QML_PLUGIN(Tarvik_NookPlugin)
Q_IMPORT_QML_PLUGIN(Tarvik_GlassPlugin)
Q_IMPORT_QML_PLUGIN(Tarvik_GlassButtonsPlugin)
Q_IMPORT_QML_PLUGIN(Tarvik_UiKitPlugin)
Q_IMPORT_QML_PLUGIN(Tarvik_UiKit_MotionPlugin)

using namespace tarvik;
using W = NookWidget;

namespace {

const std::vector<NookWidget> kEight{W::calendar, W::media, W::shortcuts, W::mirror,
                                     W::notes,    W::quickApps, W::todoList, W::timer};

struct DraggingSession {
    testing::FakeScheduler scheduler;
    UserDefaults store;
    WidgetEditSession session{scheduler, store, {}};
    DraggingSession()
    {
        session.beginDrag(W::notes, true, kEight, QRectF(700, 10, 250, 100));
        session.updateDrag({900, 60}, {200, 50}, 3000);
    }
};

void BM_RowLayoutEightWidgets(benchmark::State& state)
{
    DraggingSession d;
    for (auto _ : state)
        benchmark::DoNotOptimize(NookRowModel::rowsFor(kEight, &d.session, true));
}
BENCHMARK(BM_RowLayoutEightWidgets);

void BM_DragUpdate(benchmark::State& state)
{
    DraggingSession d;
    double x = 0;
    for (auto _ : state) {
        x = x > 3000 ? 0 : x + 7;
        d.session.updateDrag({x, 60}, {x - 700, 50}, 3000);
    }
}
BENCHMARK(BM_DragUpdate);

void BM_Commit(benchmark::State& state)
{
    DraggingSession d;
    std::vector<NookWidget> order = kEight;
    for (auto _ : state) {
        std::rotate(order.begin(), order.begin() + 1, order.end());
        d.session.holdLayout(order);
    }
}
BENCHMARK(BM_Commit);

// ---- on a window ------------------------------------------------------------------------

constexpr int kWidth = 1600;
constexpr int kHeight = 1000;

// The Nook row as the notch lays it out while editing (wiggling cells, dividers, the
// placeholder reporting its frame) under the floating copy of the dragged widget.
const char* kDragScene = R"(
import QtQuick
import Tarvik.Nook
import Tarvik.UiKit as UiKit
Item {
    id: space
    width: 1600; height: 1000
    property var session: null
    property var environment: null
    property var enabledWidgets: []
    NookRowModel {
        id: rowModel
        enabledWidgets: space.enabledWidgets
        session: space.session
        editing: true
    }
    Row {
        id: row
        anchors.horizontalCenter: parent.horizontalCenter
        y: 40
        height: 125
        Repeater {
            model: rowModel
            delegate: Item {
                id: cell
                required property string widget
                required property bool placeholder
                required property bool collapsed
                required property bool divider
                required property bool removalPreview
                readonly property size natural: space.session.widgetSize(widget)
                width: collapsed ? 0 : placeholder ? holder.implicitWidth : natural.width
                height: row.height
                opacity: collapsed ? 0.001 : 1
                UiKit.Wiggle {
                    anchors.fill: parent
                    animating: false
                    Rectangle { anchors.fill: parent; anchors.margins: 6; radius: 16; color: "#26262b"; visible: !cell.placeholder }
                }
                WidgetDropPlaceholder {
                    id: holder
                    visible: cell.placeholder
                    anchors.verticalCenter: parent.verticalCenter
                    size: cell.natural
                    isRemovalPreview: cell.removalPreview
                    reporting: cell.placeholder
                    // Its own `space` would hide the root's id.
                    session: row.parent.session
                    space: row.parent
                }
                VDivider { visible: cell.divider; anchors.right: parent.right; height: parent.height }
            }
        }
    }
    EditWidgetsOverlayView { anchors.fill: parent; session: space.session; environment: space.environment }
}
)";

// What the notch shows as editing begins: the sheet with its catalogue behind, the
// overlay above.
const char* kEditorScene = R"(
import QtQuick
import Tarvik.Nook
Item {
    id: space
    width: 1600; height: 1000
    property var session: null
    property var environment: null
    EditWidgetsBackgroundView { anchors.fill: parent; session: space.session; environment: space.environment; space: space }
    EditWidgetsOverlayView { anchors.fill: parent; session: space.session; environment: space.environment }
}
)";

QVariantMap environmentFor(bool glass, const QStringList& enabled)
{
    return {{"generalSettings", QVariantMap{{"transluscent", glass}}},
            {"nookSettings", QVariantMap{{"enabledWidgets", enabled}}}};
}

struct Stage {
    QQmlEngine engine;
    QQuickWindow window;
    QEventLoop frame;
    Stage()
    {
        engine.addImportPath(QStringLiteral("qrc:/"));
        QObject::connect(&window, &QQuickWindow::frameSwapped, &frame, &QEventLoop::quit);
        window.setColor(Qt::black);
        window.resize(kWidth, kHeight);
        window.show();
    }
    std::unique_ptr<QQuickItem> load(const char* qml, const QVariantMap& properties, QString* error)
    {
        QQmlComponent component(&engine);
        component.setData(qml, QUrl(QStringLiteral("qrc:/bench/Scene.qml")));
        if (!component.isReady()) {
            *error = component.errorString();
            return nullptr;
        }
        std::unique_ptr<QQuickItem> root(qobject_cast<QQuickItem*>(component.createWithInitialProperties(properties)));
        if (!root) {
            *error = component.errorString();
            return nullptr;
        }
        root->setParentItem(window.contentItem());
        return root;
    }
    // Until the next frame is on screen.
    void nextFrame()
    {
        window.update();
        frame.exec();
    }
    // Frames for `seconds`, so that what moves comes to rest.
    void settle(double seconds)
    {
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < seconds * 1000)
            nextFrame();
    }
};

void reportSpread(benchmark::State& state, std::vector<double> ms)
{
    if (ms.empty())
        return;
    std::sort(ms.begin(), ms.end());
    state.counters["median_ms"] = ms[ms.size() / 2];
    state.counters["p90_ms"] = ms[std::min(ms.size() - 1, ms.size() * 9 / 10)];
}

// One pointer move of a Nook drag over five widgets that moves the placeholder to another
// slot (the row reflows, the card follows), from the move to the frame that shows it.
void BM_DragFrameFiveWidgets(benchmark::State& state)
{
    const bool glass = state.range(0) == 1;
    QtScheduler scheduler;
    UserDefaults store;
    WidgetEditSession session(scheduler, store, {});
    const QStringList five{"calendar", "timer", "todoList", "notes", "shortcuts"};
    Stage stage;
    QString error;
    auto root = stage.load(kDragScene,
                           {{"session", QVariant::fromValue<QObject*>(&session)},
                            {"environment", environmentFor(glass, five)},
                            {"enabledWidgets", five}},
                           &error);
    if (!root) {
        state.SkipWithError(qPrintable(error));
        return;
    }
    stage.nextFrame();
    // The timer's cell is grabbed and dragged over the row; the card's entrance settles.
    const QRectF grabbed(500, 40, 200, 125);
    session.beginDrag(W::timer, true, nook::widgetsNamed(five), grabbed);
    session.updateDrag(grabbed.center() + QPointF(0, 30), {0, 30}, kWidth);
    stage.settle(1.0);

    std::vector<double> ms;
    double synchronous = 0;
    bool left = false;
    // Arg 2: the same frame with nothing changed, the scene's cost to draw; arg 3: the
    // bare window's (the scene hidden), the floor of every frame on this server. Under a
    // software rasteriser nearly all of a frame's wall time is its swap, where the whole
    // window is drawn and sent to the server; no layer is drawn again while only the
    // card and the row move.
    const bool still = state.range(0) >= 2;
    if (state.range(0) == 3) {
        root->setVisible(false);
        stage.settle(0.2);
    }
    for (auto _ : state) {
        left = still ? left : !left;
        // Over the first slot's left half, then the last slot's right half: the proposed
        // slot changes on every move.
        const QPointF p(left ? 420 : 1180, 100);
        QElapsedTimer t;
        t.start();
        session.updateDrag(p, p - grabbed.center(), kWidth);
        synchronous += double(t.nsecsElapsed()) / 1e6;
        stage.nextFrame();
        const double elapsed = double(t.nsecsElapsed()) / 1e6;
        ms.push_back(elapsed);
        state.SetIterationTime(elapsed / 1e3);
    }
    reportSpread(state, ms);
    state.counters["update_ms"] = synchronous / double(state.iterations());
}
BENCHMARK(BM_DragFrameFiveWidgets)->Arg(0)->Arg(1)->Arg(2)->Arg(3)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(200);

// From the start of editing (a new session, the sheet and the overlay made) to the frame
// that shows the sheet with its seven tiles.
void BM_EditorOpening(benchmark::State& state)
{
    const bool glass = state.range(0) != 0;
    QtScheduler scheduler;
    UserDefaults store;
    Stage stage;
    const QVariantMap environment = environmentFor(glass, {"calendar", "timer", "todoList"});
    std::vector<double> ms;
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        auto session = std::make_unique<WidgetEditSession>(scheduler, store, std::function<void()>{});
        QString error;
        auto root = stage.load(kEditorScene,
                               {{"session", QVariant::fromValue<QObject*>(session.get())}, {"environment", environment}},
                               &error);
        if (!root) {
            state.SkipWithError(qPrintable(error));
            return;
        }
        stage.nextFrame();
        const double elapsed = double(t.nsecsElapsed()) / 1e6;
        ms.push_back(elapsed);
        state.SetIterationTime(elapsed / 1e3);
        state.PauseTiming();
        root.reset();
        session.reset();
        stage.nextFrame();
        state.ResumeTiming();
    }
    reportSpread(state, ms);
}
BENCHMARK(BM_EditorOpening)->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

} // namespace

int main(int argc, char** argv)
{
    // Frames are made on this thread, so one measures the whole of a frame's work.
    qputenv("QSG_RENDER_LOOP", "basic");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
