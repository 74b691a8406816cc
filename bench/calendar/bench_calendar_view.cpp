// The calendar widget's first frame with a day of 1,000 events: from selecting the day to
// the frame that shows its list (rows are made only as far as they are seen).
#include "live-activities/active_live_activities_manager.h"
#include "platform/scheduler.h"
#include "platform/user_defaults.h"
#include "settings-model/settings_keys.h"
#include "widgets/calendar/calendar_manager.h"
#include "widgets/calendar/calendar_strip_controller.h"
#include "widgets/calendar/calendar_widget_services.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QtQml/qqmlextensionplugin.h>

#include <benchmark/benchmark.h>

#include <memory>

// A statically linked QML plugin has to be imported by its class name, or the engine can't resolve
// the module. The class name is the module's URI with underscores for dots, plus "Plugin".
Q_IMPORT_QML_PLUGIN(Tarvik_CalendarPlugin)
Q_IMPORT_QML_PLUGIN(Tarvik_NotchInputPlugin)
Q_IMPORT_QML_PLUGIN(Tarvik_UiKitPlugin)
Q_IMPORT_QML_PLUGIN(Tarvik_UiKit_MotionPlugin)

using namespace tarvik;

namespace {

// The environment is a plain object holding just the two settings groups given here. The object
// name is what the benchmark looks the view up by, so both must change together.
const char* kScene = R"(
import QtQuick
import Tarvik.Calendar
Item {
    width: 300; height: 200
    QtObject {
        id: env
        property var calendarWidgetSettings: ({size: {width: {value: 5}}})
        property var generalSettings: ({transluscent: false})
    }
    CalendarWidgetView { objectName: "widget"; environment: env; height: 200 }
}
)";

class BenchStore final : public CalendarStore {
public:
    CalendarAccess authorizationStatus() const override { return CalendarAccess::fullAccess; }
    void requestAccess(QObject*, std::function<void(bool)> answer) override { answer(true); }
    QList<CalendarInfo> calendars() const override { return {{"c0", "C0", "#30d158"}}; }
    void events(const QDateTime&, const QDateTime&, const QStringList&, QObject*,
                std::function<void(QList<CalendarEvent>)> answer) override
    {
        // Answers inside the call with the whole list, whatever range was asked for, so the list
        // must be filled before the manager reloads.
        answer(all);
    }
    void reset() override {}
    void createEvent(const NewCalendarEvent&, EventSpan, QObject*, std::function<void(std::optional<QString>)>) override {}
    void removeEvent(const QString&, EventSpan, QObject*, std::function<void(std::optional<QString>)>) override {}
    QList<CalendarEvent> all;
};

void firstFrameOf1000Events(benchmark::State& state)
{
    QtScheduler scheduler;
    UserDefaults defaults;
    CalendarWidgetSettings settings;
    settings.shouldShowTodayPastEvents = true;
    // Stored before the manager is created from the same defaults.
    calendarWidgetSettingsKey().write(settings, defaults);
    ActiveLiveActivitiesManager activities;
    BenchStore store;
    // A thousand events on each of tomorrow and the day after.
    const QDateTime tomorrow = QDate::currentDate().addDays(1).startOfDay();
    // Two full days are needed because the loop switches between them; with one, a click could
    // land on the day already shown.
    for (int day = 0; day < 2; ++day) {
        for (int i = 0; i < 1000; ++i) {
            CalendarEvent e;
            e.eventIdentifier = QStringLiteral("ev-%1-%2").arg(day).arg(i);
            // One minute apart, so the last of the thousand starts at 16:39 and ends at 17:09,
            // still within its day.
            e.start = tomorrow.addDays(day).addSecs(60 * i);
            e.end = e.start.addSecs(1800);
            e.calendarIdentifier = "c0";
            e.calendarColor = "#30d158";
            e.title = QStringLiteral("Event %1 with a title that may wrap onto a second line").arg(i);
            store.all << e;
        }
    }
    CalendarManager manager(store, scheduler, defaults, activities);
    manager.reloadEvents();
    // The grouped events appear only after a turn of the event loop, so it is driven by hand until
    // they do.
    while (manager.eventsDatesDict().isEmpty())
        QCoreApplication::processEvents();
    // Has to happen before the scene is created. The lambda holds a reference to the local
    // manager, so the services are usable only while this function runs.
    installCalendarWidgetServices({[&] { return &manager; }, &scheduler, {}, nullptr, {}});

    QQmlEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/"));
    QQmlComponent component(&engine);
    // The URL names no real file; it serves as the base for relative addresses and appears in
    // error messages.
    component.setData(kScene, QUrl(QStringLiteral("qrc:/bench/Scene.qml")));
    std::unique_ptr<QQuickItem> root(qobject_cast<QQuickItem*>(component.create()));
    if (!root) {
        state.SkipWithError(qPrintable(component.errorString()));
        return;
    }
    QQuickWindow window;
    // Sets only the visual parent. Ownership stays with the unique_ptr, and the window, declared
    // later, is destroyed first.
    root->setParentItem(window.contentItem());
    window.resize(300, 200);
    window.show();
    auto* strip = root->findChild<QQuickItem*>("widget")->property("controller").value<CalendarStripController*>();

    QEventLoop loop;
    // This single connection ends both the first wait and each wait in the loop. The signal can
    // come from the render thread, in which case it reaches the loop as a queued call.
    QObject::connect(&window, &QQuickWindow::frameSwapped, &loop, &QEventLoop::quit);
    // Lets the first frame pass, so that start-up costs don't count.
    loop.exec();
    int day = 0;
    double synchronous = 0;
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        // Alternates between 9 and 8, so each iteration brings up a different list.
        strip->clickDay(++day % 2 == 0 ? 8 : 9);
        // Read before the event loop runs, so it covers only the work done inside clickDay, in
        // milliseconds.
        synchronous += double(t.nsecsElapsed()) / 1e6;
        loop.exec(); // until the next frame is on screen
        // Covers the click and the wait for the frame, in seconds as the library expects. With
        // UseManualTime this value replaces the library's own clock.
        state.SetIterationTime(double(t.nsecsElapsed()) / 1e9);
    }
    state.counters["rows"] = strip->events()->count();
    // The part spent in the selection itself: the model and the new list's items.
    state.counters["select_ms"] = synchronous / double(state.iterations());
}
BENCHMARK(firstFrameOf1000Events)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

} // namespace

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
