// The calendar widget's view in a window: its cells and rows as the model has them, clicks,
// the meeting button under the pointer, and scrolling through the window's phase filter on
// virtual time (a touchpad burst is a gesture, never a run of wheel ticks).
#include "fake_calendar_store.h"
#include "notch/input/notch_input_item.h"
#include "notch/input/recorded_gestures.h"
#include "notch/input/window_scroll_filter.h"
#include "live-activities/active_live_activities_manager.h"
#include "platform/url_opener.h"
#include "platform/user_defaults.h"
#include "test_services.h"
#include "widgets/calendar/calendar_manager.h"
#include "widgets/calendar/calendar_strip_controller.h"
#include "widgets/calendar/calendar_widget_services.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

#include <memory>

// Drives the real QML view in a real window, from a fake store through the manager and the view's
// own controller to the items on screen. The scene is built once in initTestCase, after the data
// and services it draws on, and all tests share it. They run in the order they are declared and
// the haptic, launch and link records are not cleared between them, so their totals depend on that
// order. Tests that need today selected call appear() first. Input goes in as window events, and
// virtual time advances with each wheel event.
TARVIK_IMPORT_QML_PLUGIN(Tarvik_CalendarPlugin)
TARVIK_IMPORT_QML_PLUGIN(Tarvik_NotchInputPlugin)
TARVIK_IMPORT_QML_PLUGIN(Tarvik_UiKitPlugin)
TARVIK_IMPORT_QML_PLUGIN(Tarvik_UiKit_MotionPlugin)

using namespace tarvik;
using namespace tarvik::testing;

namespace {

// Stands in for the application's environment object with just the settings given here. A width of
// 5 units makes the view 250 wide inside a 300 wide window, which leaves a strip on the right
// where the pointer is off the widget.
const char* kScene = R"(
import QtQuick
import Tarvik.Calendar

Item {
    width: 300; height: 160
    QtObject {
        id: env
        property var calendarWidgetSettings: ({size: {width: {value: 5}, height: {value: 3}},
                                               numberOfDaysBehindToDisplay: 7, numberOfDaysAheadToDisplay: 7,
                                               mouseWheelScrollsDays: true})
        property var generalSettings: ({transluscent: false})
    }
    CalendarWidgetView { objectName: "widget"; environment: env; height: 160 }
}
)";

// Records the link at the last step, after UrlOpener's own checks, so a click on the meeting
// button opens no browser.
class WidgetViewUrlOpener final : public UrlOpener {
public:
    QStringList opened;

protected:
    void openWebUrl(const QUrl&, const QString& link) override { opened << link; }
};

// The uid doubles as the title. Leaving the location empty gives an event without a meeting link.
CalendarEvent widgetViewEvent(const QString& uid, const QDateTime& start, int minutes, const QString& location = {})
{
    CalendarEvent e;
    e.eventIdentifier = uid;
    e.start = start;
    e.end = start.addSecs(minutes * 60);
    e.calendarIdentifier = "work";
    e.calendarColor = "#30d158";
    e.title = uid;
    e.location = location;
    return e;
}

// The visible items called `name` below `root` in the item tree (delegates and objects made
// at run time are not QObject children of the view).
QList<QQuickItem*> named(QQuickItem* root, const QString& name)
{
    QList<QQuickItem*> out;
    for (QQuickItem* child : root->childItems()) {
        // A hidden item is skipped with its whole subtree, so an item counts only if it and its
        // ancestors are shown.
        if (!child->isVisible())
            continue;
        if (child->objectName() == name)
            out << child;
        // Searches below a match as well. An item therefore comes before its descendants in the
        // result, and siblings keep their order in the tree.
        out << named(child, name);
    }
    return out;
}

// Scene coordinates are what QTest's mouse functions expect for a window, so the result can be
// passed to them as it is.
QPoint centreOf(QQuickItem* item)
{
    return item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint();
}

} // namespace

class TestCalendarWidgetView : public QObject {
    Q_OBJECT

    TestServices services_;
    // The order matters for teardown: the store, defaults and activities have to outlive the
    // manager that refers to them, and the engine has to outlive the window.
    UserDefaults defaults_;
    FakeCalendarStore store_{services_.scheduler};
    ActiveLiveActivitiesManager activities_;
    std::unique_ptr<CalendarManager> manager_;
    WidgetViewUrlOpener urls_;
    int haptics_ = 0;
    int launches_ = 0;
    QQmlEngine engine_;
    std::unique_ptr<QQuickWindow> window_;
    // The three raw pointers are set in initTestCase. The root is deleted by hand in
    // cleanupTestCase; the widget and the controller are only borrowed from the scene.
    QQuickItem* root_ = nullptr;
    QQuickItem* widget_ = nullptr;
    CalendarStripController* strip_ = nullptr;

    void turn()
    {
        for (int i = 0; i < 3; ++i) {
            QCoreApplication::processEvents();
            services_.scheduler.runPending();
        }
    }
    QList<QQuickItem*> rows() const
    {
        QList<QQuickItem*> out;
        // The row is two levels above its title column, so a change to the nesting in the QML has
        // to be followed here.
        for (QQuickItem* title : named(widget_, "titleColumn"))
            out << title->parentItem()->parentItem();
        // Tree order need not be the order on screen, so rows are sorted by position. y is
        // relative to the parent, which works as long as the rows share one.
        std::sort(out.begin(), out.end(), [](QQuickItem* a, QQuickItem* b) { return a->y() < b->y(); });
        return out;
    }
    void wheel(QPointF at, const RawWheel& w)
    {
        // w.ms is an absolute time on the virtual clock: at 2.5 s, an event stamped 3510 advances
        // it by 1.01 s. Stamps must not lie before the present, which is why callers start a
        // second ahead.
        services_.scheduler.advance(w.ms / 1000.0 - services_.scheduler.now());
        const auto e = wheelEventOf(w, at);
        QCoreApplication::sendEvent(window_.get(), e.get());
    }

private Q_SLOTS:
    void initTestCase()
    {
        const QDateTime now = QDateTime(QDate(2026, 3, 11), QTime(12, 0));
        services_.scheduler.setWallOrigin(now);
        store_.list = {{"work", "Work", "#30d158"}};
        // Three events fall on today, at 13:00, 14:00 and 17:00, all after the noon "now", and one
        // on the next day. The row and dot counts in the tests follow from this.
        store_.all = {widgetViewEvent("review", now.addSecs(3600), 30, "https://acme.zoom.us/j/5551234?pwd=xyz"),
                      widgetViewEvent("lunch", now.addSecs(2 * 3600), 60), widgetViewEvent("gym", now.addSecs(5 * 3600), 60),
                      widgetViewEvent("tomorrow", now.addDays(1), 30)};
        manager_ = std::make_unique<CalendarManager>(store_, services_.scheduler, defaults_, activities_);
        manager_->reloadEvents();
        turn();
        // Installed before the scene is created, so that the services are in place by the time the
        // view needs them.
        installCalendarWidgetServices({[this] { return manager_.get(); }, &services_.scheduler, [this] { ++haptics_; },
                                       &urls_, [this] { ++launches_; }});
        WindowScrollFilter::installServices(&services_.scheduler, nullptr);

        window_ = std::make_unique<QQuickWindow>();
        engine_.addImportPath(QStringLiteral("qrc:/"));
        QQmlComponent component(&engine_);
        component.setData(kScene, QUrl(QStringLiteral("qrc:/test/Scene.qml")));
        root_ = qobject_cast<QQuickItem*>(component.create());
        QVERIFY2(root_, qPrintable(component.errorString()));
        // Sets only the visual parent, which is enough for drawing and input but does not hand
        // over ownership; the caller of create() keeps that.
        root_->setParentItem(window_->contentItem());
        window_->resize(300, 160);
        window_->show();
        QVERIFY(QTest::qWaitForWindowExposed(window_.get()));
        widget_ = root_->findChild<QQuickItem*>(QStringLiteral("widget"));
        QVERIFY(widget_);
        strip_ = widget_->property("controller").value<CalendarStripController*>();
        QVERIFY(strip_);
        // 5 units of 50 points each, which shows that the settings in the scene reached the view.
        QCOMPARE(widget_->width(), 250.0);
    }

    // QtTest drops these patterns at the end of each test function, so they have to be set again
    // before the next. "loop" catches QML's binding loop warnings.
    void init() { QTest::failOnWarning(QRegularExpression("qrc:|QML|TypeError|ReferenceError|loop")); }

    // Runs before the members are destroyed, while the engine, the window and the manager still
    // exist for the items to let go of.
    void cleanupTestCase() { delete root_; }

    void showsTheDayAndItsRows()
    {
        QCOMPARE(strip_->count(), 15);
        // Retries, since the row items may be created only after the event loop has run.
        QTRY_COMPARE(rows().size(), 3);
        // One dot for today (three events) and one for tomorrow.
        QCOMPARE(named(widget_, "eventDot").size(), 2);
        // The line below the dot runs on from every row but the last.
        const auto list = rows();
        for (int i = 0; i < list.size(); ++i)
            QCOMPARE(named(list.at(i), "lineBelow").size(), i + 1 < list.size() ? 1 : 0);
        QCOMPARE(named(widget_, "monthText").last()->property("text").toString(), QStringLiteral("Mar"));
    }

    void outsideTextIsNeverRichText()
    {
        // Waits for an event's title to appear, or the walk could pass without having met any text
        // from outside.
        QTRY_VERIFY(!named(widget_, "title").isEmpty());
        std::function<void(QQuickItem*)> check = [&](QQuickItem* item) {
            // Matches the Text element by its C++ class name, which needs no private Qt header.
            // The element's default format detects markup by itself, so plain text has to be set
            // on every one.
            if (item->inherits("QQuickText"))
                QCOMPARE(item->property("textFormat").toInt(), 0); // Text.PlainText
            // Uses childItems() directly instead of named(), so hidden texts are checked too.
            for (QQuickItem* child : item->childItems())
                check(child);
        };
        check(widget_);
    }

    void titleAndMeetingButton()
    {
        QTRY_COMPARE(rows().size(), 3);
        QQuickItem* title = named(rows().first(), "titleColumn").first();
        QVERIFY(named(title, "meetingButton").isEmpty());
        // Under the pointer the button comes over the title's trailing end.
        QTest::mouseMove(window_.get(), centreOf(title));
        QTRY_COMPARE(named(title, "meetingButton").size(), 1);
        QQuickItem* button = named(title, "meetingButton").first();
        QTest::mouseClick(window_.get(), Qt::LeftButton, {}, centreOf(button));
        QCOMPARE(urls_.opened, QStringList{"https://acme.zoom.us/j/5551234?pwd=xyz"});
        // The button lies over the title, so this also shows that its click does not go through to
        // the title below.
        QCOMPARE(launches_, 0);
        // The title's leading part opens the calendar application.
        QTest::mouseClick(window_.get(), Qt::LeftButton, {},
                          title->mapToScene(QPointF(4, title->height() / 2)).toPoint());
        QCOMPARE(launches_, 1);
        // x = 290 is beyond the widget's 250, so the pointer leaves the row altogether.
        QTest::mouseMove(window_.get(), QPoint(290, 150));
        QTRY_VERIFY(named(title, "meetingButton").isEmpty());
        // A row without a link has no button.
        QTest::mouseMove(window_.get(), centreOf(named(rows().at(1), "titleColumn").first()));
        QVERIFY(!named(rows().at(1), "meetingButton").size());
    }

    void scrollingPagesTheDays()
    {
        strip_->appear();
        const QPointF overStrip(125, 20);
        // Starts a second after the present, both to keep event times rising and to separate this
        // burst from earlier input.
        int ms = int(services_.scheduler.now() * 1000) + 1000;
        // A long vertical touchpad burst without phases: one gesture, not wheel ticks.
        for (const RawWheel& w : burst(ms, 40, 10, QPoint(0, -16)))
            wheel(overStrip, w);
        // Without phases no event marks the end of the gesture, so time has to pass until it
        // counts as over.
        services_.scheduler.advance(1);
        QCOMPARE(strip_->selectedIndex(), 7);
        // The counter is shared by all tests, so this holds only while no test that runs earlier
        // steps a day by scrolling.
        QCOMPARE(haptics_, 0);
        // A horizontal one moves the strip, a day each half cell.
        ms = int(services_.scheduler.now() * 1000) + 1000;
        for (const RawWheel& w : burst(ms, 20, 10, QPoint(-40, 0)))
            wheel(overStrip, w);
        services_.scheduler.advance(1);
        // Asks only for some movement, as the exact number of days would tie the test to the
        // burst's length and the smoothing.
        QVERIFY(strip_->selectedIndex() != 7);
        QVERIFY(haptics_ > 0);
        QCOMPARE(strip_->offset(), 0.0);
        // Mouse-wheel notches step a day each.
        strip_->appear();
        ms = int(services_.scheduler.now() * 1000) + 1000;
        // 120 is Qt's angle delta for one ordinary notch. The two notches are 200 ms apart, long
        // enough for each to count, so the selection goes from 7 to 9.
        wheel(overStrip, RawWheel(ms, QPoint(0, -120), {}, Qt::NoScrollPhase, false));
        wheel(overStrip, RawWheel(ms + 200, QPoint(0, -120), {}, Qt::NoScrollPhase, false));
        services_.scheduler.advance(1);
        QCOMPARE(strip_->selectedIndex(), 9);
    }

    void clickingADayReplacesTheList()
    {
        // The scrolling test leaves another day selected, so today has to be selected again before
        // its three rows can be expected.
        strip_->appear();
        QTRY_COMPARE(rows().size(), 3);
        auto* before = strip_->events();
        QQuickItem* cells = widget_->findChild<QQuickItem*>(QStringLiteral("cells"));
        const auto cellItems = cells->childItems();
        QQuickItem* tomorrow = nullptr;
        for (QQuickItem* c : cellItems)
            if (c->property("index").toInt() == 8)
                tomorrow = c;
        QVERIFY(tomorrow);
        QTest::mouseClick(window_.get(), Qt::LeftButton, {}, centreOf(tomorrow));
        QCOMPARE(strip_->selectedIndex(), 8);
        QVERIFY(strip_->events() != before);
        // Only the next day's single event is left once the view has replaced its rows, which may
        // take a few turns of the event loop.
        QTRY_COMPARE(rows().size(), 1);
    }
};

TARVIK_TEST_MAIN(TestCalendarWidgetView)
#include "test_calendar_widget_view.moc"
