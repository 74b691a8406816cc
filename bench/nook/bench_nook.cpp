// The Nook row's layout of eight widgets during a drag, a pointer update of that drag,
// and one commit of a new order into the store.
#include "fake_scheduler.h"
#include "nook/views/nook_row_model.h"
#include "nook/widget_edit_session.h"
#include "platform/user_defaults.h"

#include <QCoreApplication>

#include <benchmark/benchmark.h>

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

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
