// The widget editor's views on a window, on virtual time: a released widget flies to its
// place with its spring rather than jumping, the card's glass or dark fill and its
// entrance, and the sheet whose title, close button and tiles come in one after another.
#include "nook/widget_edit_session.h"
#include "settings-model/settings_keys.h"
#include "test_services.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

#include <memory>

Q_IMPORT_QML_PLUGIN(Tarvik_NookPlugin)
Q_IMPORT_QML_PLUGIN(Tarvik_GlassPlugin)
Q_IMPORT_QML_PLUGIN(Tarvik_GlassButtonsPlugin)
Q_IMPORT_QML_PLUGIN(Tarvik_UiKitPlugin)
Q_IMPORT_QML_PLUGIN(Tarvik_UiKit_MotionPlugin)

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
    // Virtual time moves on, then a frame shows where everything is at that time.
    void advance(double seconds)
    {
        services_->scheduler.advance(seconds);
        QSignalSpy frame(window_.get(), &QQuickWindow::frameSwapped);
        window_->update();
        QVERIFY(frame.wait(2000));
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
};

QTEST_MAIN(EditorViewsTest)
#include "test_editor_views.moc"
