// The widget editor's views on a window, on virtual time: a released widget flies to its
// place with its spring rather than jumping, the card's glass or dark fill and its
// entrance, the sheet whose title, close button and tiles come in one after another, and
// the Nook row whose widgets glide aside on the spring of each change.
#include "nook/widget_edit_session.h"
#include "settings-model/settings_keys.h"
#include "test_services.h"
#include "ui-kit/motion/spring.h"

#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlExpression>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

#include <atomic>
#include <memory>

TARVIK_IMPORT_QML_PLUGIN(Tarvik_NookPlugin)
TARVIK_IMPORT_QML_PLUGIN(Tarvik_GlassPlugin)
TARVIK_IMPORT_QML_PLUGIN(Tarvik_GlassButtonsPlugin)
TARVIK_IMPORT_QML_PLUGIN(Tarvik_UiKitPlugin)
TARVIK_IMPORT_QML_PLUGIN(Tarvik_UiKit_MotionPlugin)

using namespace tarvik;
using tarvik::testing::TestServices;
using W = NookWidget;

namespace {

const char* kScene = R"(
import QtQuick
import Tarvik.Nook
Item {
    id: space
    width: 1200; height: 800
    property var session: null
    property var environment: null
    EditWidgetsBackgroundView { anchors.fill: parent; session: space.session; environment: space.environment; space: space }
    EditWidgetsOverlayView { anchors.fill: parent; session: space.session; environment: space.environment }
}
)";

// The Nook's row with cells as wide as the kinds' default sizes.
const char* kRowScene = R"(
import QtQuick
import Tarvik.Nook
NookRowLayout {
    id: page
    property var session: null
    property var enabledWidgets: []
    readonly property var widths: ({calendar: 250, timer: 200, todoList: 200, notes: 250})
    height: 125
    model: NookRowModel {
        id: row
        enabledWidgets: page.enabledWidgets
        session: page.session
        editing: page.session !== null
    }
    Repeater {
        model: row
        delegate: Item {
            required property int index
            required property string widget
            required property bool placeholder
            required property bool collapsed
            objectName: (placeholder ? "slot-" : "cell-") + widget
            width: collapsed ? 0 : page.widths[widget]
            height: 100
            // As the Nook's drag surfaces do: a dragged widget's cell that goes ends its drag.
            Component.onDestruction: {
                const s = page.session
                if (s && s.hasDrag && s.draggedFromNook && s.draggedWidget === widget)
                    s.flushPendingCommit()
            }
        }
    }
}
)";

// A drop slot in a row centred in a notch that slides, widens and scales, measured in a
// space beside the notch, as the editor's is.
const char* kSlotScene = R"(
import QtQuick
import Tarvik.Nook
Item {
    id: top
    width: 1200; height: 800
    property var session: null
    property bool reporting: true
    Item { id: space; objectName: "space"; width: 1200; height: 800 }
    Item { id: elsewhere; x: 30; y: 300; width: 10; height: 10 }
    Item {
        id: notch
        x: 400; width: 400; height: 200
        transform: Scale { id: grow; origin.x: notch.width / 2; xScale: 1; yScale: 1 }
        Item {
            id: row
            anchors.horizontalCenter: parent.horizontalCenter
            y: 40; width: 300; height: 125
            WidgetDropPlaceholder {
                objectName: "slot"
                x: 50
                size: Qt.size(200, 150)
                reporting: top.reporting
                session: top.session
                space: space
            }
        }
    }
}
)";

// A 1200 pt wide window; calendar (250), timer (200) and to-dos (200) make a row from x 275.
constexpr double kWidth = 1200;
const QRectF kTimerRect(525, 10, 200, 125);

QVariantMap environmentFor(bool glass)
{
    return {{"generalSettings", QVariantMap{{"transluscent", glass}}},
            {"nookSettings", QVariantMap{{"enabledWidgets", QStringList{"calendar", "timer", "todoList"}}}}};
}

} // namespace

class EditorViewsTest : public QObject {
    Q_OBJECT
    std::unique_ptr<TestServices> services_;
    std::unique_ptr<WidgetEditSession> session_;
    std::unique_ptr<QQmlEngine> engine_;
    std::unique_ptr<QQuickWindow> window_;
    std::unique_ptr<QQuickItem> root_;

    // Through the item tree: a repeater's items are not the QObject children of its parent.
    static QQuickItem* find(QQuickItem* in, const QString& name)
    {
        if (in->objectName() == name)
            return in;
        for (QQuickItem* child : in->childItems())
            if (QQuickItem* found = find(child, name))
                return found;
        return nullptr;
    }
    QQuickItem* item(const QString& name) const { return find(root_.get(), name); }
    // A mouse area's own switch, not the item's.
    bool takesDrags(const QString& widget) const
    {
        return item(QStringLiteral("catalogTile-") + widget)->property("enabled").toBool();
    }
    // Virtual time moves on, then a frame shows where everything is at that time: one
    // begun after the step, not one already on its way when the time moved. The render
    // thread signals the sync and the swap: it writes only a shared counter, never a spy
    // on this stack that the next frame could find freed.
    void advance(double seconds)
    {
        services_->scheduler.advance(seconds);
        auto stage = std::make_shared<std::atomic<int>>(0);
        const auto step = [stage](int from) {
            return [stage, from] {
                int expected = from;
                stage->compare_exchange_strong(expected, from + 1);
            };
        };
        QQuickWindow* w = window_.get();
        const QMetaObject::Connection connections[] = {
            connect(w, &QQuickWindow::afterAnimating, w, step(0), Qt::DirectConnection),
            // Any sync after this frame's animating is this frame's; an older frame may still swap.
            connect(w, &QQuickWindow::afterSynchronizing, w, step(1), Qt::DirectConnection),
            connect(w, &QQuickWindow::frameSwapped, w, step(2), Qt::DirectConnection),
        };
        w->update();
        const bool shown = QTest::qWaitFor([&] { return stage->load() == 3; }, 2000);
        for (const QMetaObject::Connection& c : connections)
            disconnect(c);
        QVERIFY(shown);
    }
    void open(bool glass)
    {
        root_.reset();
        NookSettings nook;
        nook.enabledWidgets = {W::calendar, W::timer, W::todoList};
        QVERIFY(nookSettingsKey().write(nook, *services_->defaults));
        session_ = std::make_unique<WidgetEditSession>(services_->scheduler, *services_->defaults, [] {});
        QQmlComponent component(engine_.get());
        component.setData(kScene, QUrl(QStringLiteral("qrc:/test/Scene.qml")));
        QVERIFY2(component.isReady(), qPrintable(component.errorString()));
        root_.reset(qobject_cast<QQuickItem*>(component.createWithInitialProperties(
            {{"session", QVariant::fromValue<QObject*>(session_.get())}, {"environment", environmentFor(glass)}})));
        QVERIFY2(root_, qPrintable(component.errorString()));
        root_->setParentItem(window_->contentItem());
        advance(0);
    }

    // The row [calendar, timer, to-dos], edited or not.
    void openRow(bool editing)
    {
        root_.reset();
        NookSettings nook;
        nook.enabledWidgets = {W::calendar, W::timer, W::todoList};
        QVERIFY(nookSettingsKey().write(nook, *services_->defaults));
        session_ = editing ? std::make_unique<WidgetEditSession>(services_->scheduler, *services_->defaults, [] {})
                           : nullptr;
        QQmlComponent component(engine_.get());
        component.setData(kRowScene, QUrl(QStringLiteral("qrc:/test/Row.qml")));
        QVERIFY2(component.isReady(), qPrintable(component.errorString()));
        root_.reset(qobject_cast<QQuickItem*>(component.createWithInitialProperties(
            {{"session", QVariant::fromValue<QObject*>(session_.get())},
             {"enabledWidgets", QStringList{"calendar", "timer", "todoList"}}})));
        QVERIFY2(root_, qPrintable(component.errorString()));
        root_->setParentItem(window_->contentItem());
        advance(0);
    }
    // A Nook drag of `widget` moved to `to` on a 1200 pt screen.
    void dragTo(W widget, const std::vector<W>& row, QPointF to)
    {
        if (!session_->hasDrag())
            session_->beginDrag(widget, true, row, kTimerRect);
        session_->updateDrag(to, to - kTimerRect.center(), kWidth);
    }

    // Runs `code` in the scene's scope.
    void run(const QString& code)
    {
        QQmlExpression expression(qmlContext(root_.get()), root_.get(), code);
        expression.evaluate();
        QVERIFY2(!expression.hasError(), qPrintable(expression.error().toString()));
    }

private Q_SLOTS:
    void init()
    {
        services_ = std::make_unique<TestServices>();
        engine_ = std::make_unique<QQmlEngine>();
        engine_->addImportPath(QStringLiteral("qrc:/"));
        window_ = std::make_unique<QQuickWindow>();
        window_->resize(1200, 800);
        window_->show();
        QVERIFY(QTest::qWaitForWindowExposed(window_.get()));
    }
    void cleanup()
    {
        root_.reset();
        session_.reset();
        window_.reset();
        engine_.reset();
        services_.reset();
    }

    // The slot tells the session where it is whenever anything it sits in moves, not only
    // its row: a drop made while the notch slides, widens or grows lands on it.
    void slotFollowsItsAncestors_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<QRectF>("expected"); // the slot's 200 x 106 box in the space
        QTest::newRow("at rest") << QString() << QRectF(500, 48, 200, 106);
        QTest::newRow("the notch slides") << "notch.x = 460" << QRectF(560, 48, 200, 106);
        QTest::newRow("the notch drops") << "notch.y = -30" << QRectF(500, 18, 200, 106);
        QTest::newRow("the notch widens") << "notch.width = 600" << QRectF(600, 48, 200, 106);
        QTest::newRow("the notch grows") << "grow.xScale = 2; grow.yScale = 2" << QRectF(400, 96, 400, 212);
        QTest::newRow("the space moves") << "space.y = 20" << QRectF(500, 28, 200, 106);
        QTest::newRow("the row moves elsewhere") << "row.parent = elsewhere" << QRectF(-65, 348, 200, 106); // still centred on its parent
    }
    void slotFollowsItsAncestors()
    {
        QFETCH(QString, change);
        QFETCH(QRectF, expected);
        session_ = std::make_unique<WidgetEditSession>(services_->scheduler, *services_->defaults, [] {});
        QQmlComponent component(engine_.get());
        component.setData(kSlotScene, QUrl(QStringLiteral("qrc:/test/Slot.qml")));
        QVERIFY2(component.isReady(), qPrintable(component.errorString()));
        root_.reset(qobject_cast<QQuickItem*>(
            component.createWithInitialProperties({{"session", QVariant::fromValue<QObject*>(session_.get())}})));
        QVERIFY2(root_, qPrintable(component.errorString()));
        root_->setParentItem(window_->contentItem());
        run(change);
        QTRY_COMPARE(session_->placeholderRect(), expected); // a new parent is taken up on the next turn

        // A slot that does not report, or a flight under way, leaves the frame alone.
        run(QStringLiteral("top.reporting = false; space.x += 100"));
        QCOMPARE(session_->placeholderRect(), expected);
        run(QStringLiteral("top.reporting = true"));
        QCOMPARE(session_->placeholderRect(), expected.translated(-100, 0));
        session_->beginDrag(W::timer, true, {W::calendar, W::timer}, kTimerRect);
        session_->updateDrag({300, 60}, {-325, -25}, kWidth);
        session_->releaseNookDrag();
        QVERIFY(session_->isReleasing());
        run(QStringLiteral("space.x -= 100"));
        QCOMPARE(session_->placeholderRect(), expected.translated(-100, 0));
    }

    // Each kind of release flies the card from where it was let go with the 0.3 s spring:
    // about 60 % of the way after 0.1 s, all but there after 0.3 s.
    void releasesFly_data()
    {
        QTest::addColumn<bool>("fromNook");
        QTest::addColumn<QPointF>("to");
        QTest::addColumn<bool>("placeholder");
        QTest::addColumn<QPointF>("translation");
        QTest::addColumn<double>("scale");
        QTest::addColumn<double>("opacity");
        // Onto the placeholder (half the card's height): moved onto it, at half size.
        QTest::newRow("into the row") << true << QPointF(760, 60) << true << QPointF(200, 0) << 0.5 << 1.0;
        QTest::newRow("out of the row") << true << QPointF(600, 500) << false << QPointF(-25, 427.5) << 0.7 << 0.0;
        QTest::newRow("a tile home") << false << QPointF(600, 500) << false << QPointF() << 1.0 << 1.0;
    }
    void releasesFly()
    {
        QFETCH(bool, fromNook);
        QFETCH(QPointF, to);
        QFETCH(bool, placeholder);
        QFETCH(QPointF, translation);
        QFETCH(double, scale);
        QFETCH(double, opacity);
        open(false);
        if (QTest::currentTestFailed())
            return;
        const W widget = fromNook ? W::timer : W::notes;
        session_->beginDrag(widget, fromNook, {W::calendar, W::timer, W::todoList}, kTimerRect);
        const QPointF let = to - kTimerRect.center();
        session_->updateDrag(to, let, kWidth);
        if (placeholder) {
            QRectF slot(0, 0, 200, 62.5);
            slot.moveCenter(kTimerRect.center() + translation);
            session_->setPlaceholderRect(slot);
        }
        advance(0.5); // the card has come in
        QQuickItem* card = item("floatingWidget");
        QQuickItem* chrome = item("floatingWidgetChrome");
        QVERIFY(card && card->isVisible());
        const QPointF start = card->position();
        QCOMPARE(chrome->opacity(), 1.0);

        if (fromNook)
            session_->releaseNookDrag();
        else
            session_->releaseCatalogDrag();
        QCOMPARE(card->position(), start); // nothing jumps
        advance(0.1);
        const QPointF travel = translation - let;
        const auto part = [](double from, double to, double now) { return (now - from) / (to - from); };
        if (!travel.isNull()) {
            const double done = part(0, std::hypot(travel.x(), travel.y()),
                                     std::hypot(card->x() - start.x(), card->y() - start.y()));
            QVERIFY2(done > 0.5 && done < 0.7, qPrintable(QString::number(done)));
        }
        if (scale != 1.0) {
            const double done = part(1, scale, card->scale());
            QVERIFY2(done > 0.5 && done < 0.7, qPrintable(QString::number(done)));
        }
        QVERIFY(chrome->opacity() > 0.3 && chrome->opacity() < 0.5);
        advance(0.2);
        QVERIFY(std::abs(card->x() - (start.x() + travel.x())) < 0.05 * std::max(1.0, std::abs(travel.x())));
        QVERIFY(std::abs(card->scale() - scale) < 0.02);
        QVERIFY(std::abs(card->opacity() - opacity) < 0.02);
        QVERIFY(chrome->opacity() < 0.02);
        advance(0.1); // the commit: the card is gone at once
        QVERIFY(!card->isVisible());
    }

    // The card is glass with the liquid look and a dark fill without it; a glare crosses
    // it as it comes in and is gone 0.45 s after.
    void cardLooksAndEntrance()
    {
        for (bool glass : {false, true}) {
            open(glass);
            if (QTest::currentTestFailed())
                return;
            session_->beginDrag(W::timer, true, {W::calendar, W::timer, W::todoList}, kTimerRect);
            advance(0);
            QCOMPARE(item("floatingWidgetGlass")->isVisible(), glass);
            QCOMPARE(item("floatingWidgetFill")->isVisible(), !glass);
            QQuickItem* glare = item("floatingWidgetGlare");
            QVERIFY(glare->isVisible());
            advance(0.44);
            QVERIFY(glare->isVisible());
            advance(0.02);
            QVERIFY(!glare->isVisible());
            session_->flushPendingCommit();
        }
    }

    // The sheet's title and close button come in 0.1 s after it, the close button takes no
    // click before; tiles rise in 0.075 s apart and rise out on a close.
    void sheetAndTilesComeInTurn()
    {
        open(true);
        if (QTest::currentTestFailed())
            return;
        QQuickItem* close = item("editCloseButton");
        QQuickItem* title = item("editSheetTitle");
        QQuickItem* first = item("catalogEntry-calendar");
        QQuickItem* last = item("catalogEntry-timer");
        QVERIFY(close && title && first && last);
        QCOMPARE(close->opacity(), 0.0);
        QCOMPARE(title->opacity(), 0.0);
        QVERIFY(!takesDrags("notes")); // not in yet
        advance(0.1);
        advance(0.1);
        QVERIFY(close->opacity() > 0 && title->opacity() > 0);
        QVERIFY(first->opacity() > 0);
        QCOMPARE(last->opacity(), 0.0); // 0.45 s for the seventh
        advance(1.5);
        QVERIFY(std::abs(close->opacity() - 0.75) < 0.01);
        QVERIFY(std::abs(last->opacity() - 1) < 0.01);
        QVERIFY(takesDrags("notes"));
        QVERIFY(!takesDrags("timer")); // in use

        session_->requestClose();
        advance(0.1);
        QVERIFY(first->opacity() < 1);
        QCOMPARE(last->opacity(), 1.0);
        QVERIFY(!takesDrags("notes"));
    }

    // A change of the row moves its widgets from where they are to their new places on the
    // spring the change was made in (none: at once), the row's width with them, and then
    // nothing moves. Screen 1200 pt: without the dragged widget calendar and to-dos make a
    // row from x 375 (midpoints 500, 775); calendar and the timer from x 375 too.
    void rowGlidesOnEachChangesSpring_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<QString>("cell");
        QTest::addColumn<double>("from");
        QTest::addColumn<double>("to");
        QTest::addColumn<double>("response"); // 0: at once
        // A tile over the second slot: the placeholder opens before the timer.
        QTest::newRow("a tile's slot opens") << "tile" << "cell-timer" << 250.0 << 500.0 << 0.25;
        // The timer's empty slot moves from its old place to the end.
        QTest::newRow("a slot moves") << "slot" << "cell-todoList" << 450.0 << 250.0 << 0.25;
        QTest::newRow("a pointer move within it") << "move" << "cell-todoList" << 250.0 << 250.0 << 0.0;
        // The timer let go outside the zone; 0.36 s later it leaves with its slot.
        QTest::newRow("a removal's commit") << "remove" << "cell-todoList" << 450.0 << 250.0 << 0.5;
        // The timer let go onto its slot at the end: it takes it at once.
        QTest::newRow("a drop on the slot") << "drop" << "cell-timer" << 250.0 << 450.0 << 0.0;
        QTest::newRow("a new stored order") << "stored" << "cell-calendar" << 0.0 << 400.0 << 0.5;
    }
    void rowGlidesOnEachChangesSpring()
    {
        QFETCH(QString, change);
        QFETCH(QString, cell);
        QFETCH(double, from);
        QFETCH(double, to);
        QFETCH(double, response);
        openRow(change != "stored");
        if (QTest::currentTestFailed())
            return;
        const std::vector<W> row{W::calendar, W::timer, W::todoList};
        // Where the change starts from, settled.
        if (change == "slot" || change == "remove")
            dragTo(W::timer, row, {600, 500});
        else if (change == "move" || change == "drop")
            dragTo(W::timer, row, {800, 50});
        advance(0);
        advance(1);
        QQuickItem* item = this->item(cell);
        QVERIFY(item);
        QCOMPARE(item->x(), from);
        QVERIFY(!root_->property("moving").toBool());

        if (change == "tile") {
            session_->beginDrag(W::notes, false, row, kTimerRect);
            session_->updateDrag({500, 50}, {}, kWidth);
        } else if (change == "slot") {
            dragTo(W::timer, row, {800, 50});
        } else if (change == "move") {
            dragTo(W::timer, row, {820, 60});
        } else if (change == "remove" || change == "drop") {
            session_->setPlaceholderRect({775, 10, 200, 100});
            session_->releaseNookDrag();
            services_->scheduler.advance(WidgetEditSession::kCommitDelay);
            // The written order comes back, as the settings bring it to the program's row.
            QStringList stored;
            for (W w : nookSettingsKey().read(*services_->defaults).enabledWidgets)
                stored << nook::nameOf(w);
            root_->setProperty("enabledWidgets", stored);
        } else {
            root_->setProperty("enabledWidgets", QStringList{"timer", "todoList", "calendar"});
        }
        advance(0);
        const double width = root_->property("settledWidth").toDouble();
        if (response == 0) {
            QCOMPARE(item->x(), to);
            QCOMPARE(root_->width(), width);
            QVERIFY(!root_->property("moving").toBool());
            return;
        }
        const double startWidth = root_->width();
        QCOMPARE(item->x(), from); // nothing jumps
        advance(0.1);
        const double expected = Spring{response, 1.0}.value(0.1);
        const double done = (item->x() - from) / (to - from);
        QVERIFY2(std::abs(done - expected) < 0.03, qPrintable(QStringLiteral("%1 of the way, not %2").arg(done).arg(expected)));
        if (startWidth != width) {
            const double grown = (root_->width() - startWidth) / (width - startWidth);
            QVERIFY2(std::abs(grown - expected) < 0.03, qPrintable(QString::number(grown)));
        }
        advance(1.5);
        QCOMPARE(item->x(), to);
        QCOMPARE(root_->width(), width);
        QVERIFY(!root_->property("moving").toBool()); // at rest nothing runs
    }

    // The first widget dragged out: its cell goes as the order is written, and the cells of
    // the others stay, one each.
    void removalKeepsTheOthersCells()
    {
        openRow(true);
        if (QTest::currentTestFailed())
            return;
        session_->beginDrag(W::calendar, true, {W::calendar, W::timer, W::todoList}, {275, 10, 250, 100});
        session_->updateDrag({400, 500}, {0, 440}, kWidth);
        advance(0);
        QVERIFY(item(QStringLiteral("slot-calendar")));
        session_->releaseNookDrag();
        services_->scheduler.advance(WidgetEditSession::kCommitDelay);
        root_->setProperty("enabledWidgets", QStringList{"timer", "todoList"});
        advance(1);
        QStringList cells;
        for (QQuickItem* child : root_->childItems())
            if (child->objectName().startsWith(QLatin1String("cell-")) || child->objectName().startsWith(QLatin1String("slot-")))
                cells << child->objectName();
        cells.sort();
        QCOMPARE(cells, (QStringList{"cell-timer", "cell-todoList"}));
    }
};

TARVIK_TEST_MAIN(EditorViewsTest)
#include "test_editor_views.moc"
