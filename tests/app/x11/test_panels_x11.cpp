// The running panels on a real X server: clicks beside the notch reach the window below,
// clicks on the notch reach the panel.
#include "running_panels.h"

#include "notch/view/notch_shape_presenter.h"
#include "notch/view/notch_shape_view.h"

#include <QPainterPath>
#include <QQmlComponent>
#include <QQmlEngine>

#include <xcb/shape.h>

using namespace tarvik;
using namespace tarvik::testing;

namespace {

// Counts the presses Qt delivers to a window.
class PressCounter : public QObject {
public:
    int presses = 0;

protected:
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == QEvent::MouseButtonPress)
            ++presses;
        return false;
    }
};

// The window's bounding shape as the server holds it, in device pixels.
QRegion boundingShape(RunningPanels& run, QWindow& window)
{
    run.x.sync();
    std::unique_ptr<xcb_shape_get_rectangles_reply_t, decltype(&std::free)> r(
        xcb_shape_get_rectangles_reply(
            run.x.get(), xcb_shape_get_rectangles(run.x.get(), xcb_window_t(window.winId()), XCB_SHAPE_SK_BOUNDING),
            nullptr),
        &std::free);
    QRegion region;
    const xcb_rectangle_t* rects = r ? xcb_shape_get_rectangles_rectangles(r.get()) : nullptr;
    for (int i = 0; r && i < xcb_shape_get_rectangles_rectangles_length(r.get()); ++i)
        region += QRect(rects[i].x, rects[i].y, rects[i].width, rects[i].height);
    return region;
}

} // namespace

class PanelsX11Test : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void clicksPassThroughBesideTheNotchOnly()
    {
        RunningPanels run;
        QCOMPARE(run.manager->displayKits().size(), std::size_t(1));
        ForceFocusableWindow* panel = run.panel();
        QVERIFY(QTest::qWaitForWindowExposed(panel));
        QQuickItem* notch = run.find("notch");
        QVERIFY(notch);
        const QRectF notchRect = notch->mapRectToScene(QRectF(0, 0, notch->width(), notch->height()));
        QVERIFY(notchRect.height() >= 2);
        PressCounter counter;
        panel->installEventFilter(&counter);
        syncQt();

        // Beside the notch: the window below takes the click.
        const QPoint beside = panel->mapToGlobal(QPointF(notchRect.left() - 60, notchRect.center().y())).toPoint();
        QVERIFY(xdotool(at(nativeFromLogical(beside)) << "click" << "1"));
        QTRY_COMPARE(run.below->presses(), 1);
        QCOMPARE(counter.presses, 0);

        // On the notch: the panel takes it and the window below gets nothing.
        const QPoint on = panel->mapToGlobal(notchRect.center()).toPoint();
        QVERIFY(xdotool(at(nativeFromLogical(on)) << "click" << "1"));
        QTRY_COMPARE(counter.presses, 1);
        // The server has carried the click out: had it gone below, it would be there now.
        QCOMPARE(run.below->settledPresses(), 1);
    }

    // Content filling the open notch shows inside its outline only, not in the corners the
    // outline rounds off.
    void contentIsCutToTheOutline()
    {
        RunningPanels run;
        ForceFocusableWindow* panel = run.panel();
        QVERIFY(QTest::qWaitForWindowExposed(panel));
        run.state().setMode(NotchMode::nook);
        QQuickItem* zone = run.find("dropZone");
        auto* outline = run.kit().rootView->findChild<NotchShapeView*>("notchOutline");
        QVERIFY(zone && outline);
        QQmlComponent fill(qmlEngine(zone));
        fill.setData("import QtQuick\nRectangle { anchors.fill: parent; color: \"white\"; z: 100 }", {});
        std::unique_ptr<QObject> white(fill.create(qmlContext(zone)));
        QVERIFY2(white, qPrintable(fill.errorString()));
        qobject_cast<QQuickItem*>(white.get())->setParentItem(zone);

        const auto whiteAt = [panel](const QImage& image, QPointF scenePos) {
            const QColor c = image.pixelColor((scenePos * panel->devicePixelRatio()).toPoint());
            return c.alpha() > 200 && c.red() > 200;
        };
        const auto cornerOutside = [&] {
            const QRectF rect = zone->mapRectToScene(QRectF(0, 0, zone->width(), zone->height()));
            const QPointF corner = rect.bottomLeft() + QPointF(2, -2);
            const QPainterPath body = outline->itemTransform(nullptr, nullptr).map(outline->path());
            return body.contains(corner) ? std::optional<QPointF>() : std::optional<QPointF>(corner);
        };
        // Settled once open: the outline no longer reaches into the corner.
        QTRY_VERIFY(zone->height() > 80 && cornerOutside());
        QTRY_VERIFY(whiteAt(panel->grabWindow(), zone->mapToScene(QPointF(zone->width() / 2, zone->height() / 2))));
        const QImage image = panel->grabWindow();
        QVERIFY(!whiteAt(image, *cornerOutside()));
    }

    // Without a compositing manager the window is shaped to what the notch draws: the album
    // cover flying between the wing and the open player is drawn where it is, also outside
    // the outline, and leaves no hole in the desktop once it has landed.
    void flyingCoverIsInTheWindowShape()
    {
        RunningPanels run;
        ForceFocusableWindow* panel = run.panel();
        QVERIFY(QTest::qWaitForWindowExposed(panel));
        QVERIFY(!run.region.compositingManagerRunning(panel->screen()));
        QQuickItem* hero = run.find("coverHero");
        QQuickItem* notch = run.find("notch");
        QVERIFY(hero && notch);
        const auto bounding = [&] { return boundingShape(run, *panel); };
        // On its way, well left of the closed notch and below the wing: nothing else is drawn there.
        const QRectF notchRect = notch->mapRectToScene(QRectF(0, 0, notch->width(), notch->height()));
        const QRectF flying(notchRect.left() - 120, notchRect.bottom() + 30, 40, 40);
        const QPoint middle = (flying.center() * panel->devicePixelRatio()).toPoint();
        QTRY_VERIFY(!bounding().isEmpty());
        QVERIFY(!bounding().contains(middle));

        hero->setPosition(hero->parentItem()->mapFromScene(flying.topLeft()));
        hero->setSize(flying.size());
        hero->setVisible(true);
        QTRY_VERIFY2(bounding().contains(middle), "the flying cover is cut away");
        QVERIFY(!bounding().contains((flying.topLeft() * panel->devicePixelRatio()).toPoint()));

        hero->setVisible(false);
        QTRY_VERIFY2(!bounding().contains(middle), "the landed cover leaves a black square");
    }

    // The lock badge is made when the notch first opens, yet the window is shaped to it as it
    // shows (at the pointer) beside the outline, and cut back when it hides again.
    void lockBadgeMadeLateIsInTheWindowShape()
    {
        RunningPanels run;
        ForceFocusableWindow* panel = run.panel();
        QVERIFY(QTest::qWaitForWindowExposed(panel));
        QVERIFY(!run.region.compositingManagerRunning(panel->screen()));
        QVERIFY2(!run.find("lockBadge"), "the closed notch makes no lock badge");
        run.state().setMode(NotchMode::nook);
        QTRY_VERIFY(run.find("lockBadge"));
        QQuickItem* badge = run.find("lockBadge");
        QObject* look = qvariant_cast<QObject*>(badge->property("badge"));
        QVERIFY(look);
        // Its lower right quarter lies outside the outline, where nothing else is drawn.
        const QPointF corner = badge->mapToScene(QPointF(badge->width() * 0.7, badge->height() * 0.7));
        const QPoint point = (corner * panel->devicePixelRatio()).toPoint();
        QTRY_VERIFY(badge->isVisible() && badge->opacity() > 0.99);
        QTRY_VERIFY2(!boundingShape(run, *panel).contains(point), "unhovered, the badge draws nothing");
        look->setProperty("hovered", true);
        QTRY_VERIFY2(boundingShape(run, *panel).contains(point), "the hovered badge is cut away");
        look->setProperty("hovered", false);
        QTRY_VERIFY2(!boundingShape(run, *panel).contains(point), "the hidden badge leaves a black disc");
    }
};

TARVIK_TEST_MAIN(PanelsX11Test)
#include "test_panels_x11.moc"
