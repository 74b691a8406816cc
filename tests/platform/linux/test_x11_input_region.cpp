/*
 * Sets input and bounding shapes on a panel and checks them in two ways: by reading the rectangles
 * back from the X server, and by clicking with xdotool to see which of two stacked windows gets
 * the press. Shapes go in as logical pixels and come back as device pixels, so expected values are
 * scaled by the panel's pixel ratio. Both windows live for the whole run and a shape stays until
 * it is replaced, so each test that depends on one sets it first. The last test covers detection
 * of a compositing manager and needs no shape.
 */
#include "platform/linux/x11/x11_input_region.h"
#include "x11_test_support.h"

#include <QPolygonF>
#include <QRegion>

#include <xcb/shape.h>

using namespace tarvik;
using namespace tarvik::testing;

namespace {

enum class Shape { region, polygon, nowhere, everywhere };

// The server may cut an area into other rectangles than those it was given. QRegion brings the
// pieces to one form, so comparing results compares the area covered and not the list.
QRegion shapeOf(const XConnection& x, xcb_window_t w, xcb_shape_kind_t kind)
{
    XReply<xcb_shape_get_rectangles_reply_t> r(
        xcb_shape_get_rectangles_reply(x.get(), xcb_shape_get_rectangles(x.get(), w, kind), nullptr), &std::free);
    QRegion region;
    const xcb_rectangle_t* rects = xcb_shape_get_rectangles_rectangles(r.get());
    for (int i = 0; i < xcb_shape_get_rectangles_rectangles_length(r.get()); ++i)
        region += QRect(rects[i].x, rects[i].y, rects[i].width, rects[i].height);
    return region;
}

// The rectangles cannot tell whether a shape was set, since an unset one reads back as the full
// window; this flag can.
bool boundingShaped(const XConnection& x, xcb_window_t w)
{
    XReply<xcb_shape_query_extents_reply_t> r(
        xcb_shape_query_extents_reply(x.get(), xcb_shape_query_extents(x.get(), w), nullptr), &std::free);
    return r && r->bounding_shaped;
}

} // namespace

Q_DECLARE_METATYPE(Shape)

class X11InputRegionTest : public QObject {
    Q_OBJECT

    XConnection x;
    x11::X11InputRegion regions;
    PressRecorder below;
    PressRecorder panel;

    xcb_window_t panelId() { return xcb_window_t(panel.winId()); }
    qreal dpr() const { return panel.devicePixelRatio(); }

    // Uses just the argument that belongs to the given kind, so data rows leave the other one
    // empty.
    void applyShape(Shape shape, const QRegion& region, const QPolygonF& polygon)
    {
        switch (shape) {
        case Shape::region: regions.setInputRegion(&panel, region); break;
        case Shape::polygon: regions.setInputPolygon(&panel, polygon); break;
        case Shape::nowhere: regions.setInputNowhere(&panel); break;
        case Shape::everywhere: regions.setInputEverywhere(&panel); break;
        }
        // The checks read through a connection of their own, and X keeps requests in order only
        // within one connection, so Qt's side is synchronised before anything is read.
        syncQt();
    }

private Q_SLOTS:
    void initTestCase()
    {
        // The panel lies exactly over a window of our own that stands for other programs.
        for (PressRecorder* w : {&below, &panel}) {
            // With equal geometry a screen point has the same local coordinates in both windows,
            // which lets a test compare lastPress with one value whichever window took the click.
            w->setGeometry(20, 20, 300, 200);
            w->show();
            QVERIFY(QTest::qWaitForWindowExposed(w));
        }
        panel.raise();
        // A failure in initTestCase() keeps the tests from running, so a scale of 1.5, say, stops
        // here instead of being compared with the figures for scale 1.
        QVERIFY2(dpr() == 1.0 || dpr() == 2.0, "expected numbers exist for scales 1 and 2 only");
    }

    // Scale 2 doubles positions and sizes alike. The polygon from 10.5 to 20.5 becomes 21 to 41,
    // hence 21 with a size of 20; rounding to 11 first and doubling afterwards would give 22.
    void inputShapeIsSetInDevicePixels_data()
    {
        QTest::addColumn<Shape>("shape");
        QTest::addColumn<QRegion>("region");
        QTest::addColumn<QPolygonF>("polygon");
        QTest::addColumn<QRegion>("atScale1");
        QTest::addColumn<QRegion>("atScale2");

        const QRegion two = QRegion(10, 20, 30, 40) + QRect(100, 0, 5, 5);
        QTest::newRow("rectangles") << Shape::region << two << QPolygonF()
                                    << two << (QRegion(20, 40, 60, 80) + QRect(200, 0, 10, 10));
        // Rasterised after scaling: half a logical pixel is a whole device pixel at scale 2.
        QTest::newRow("polygon on half pixels")
            << Shape::polygon << QRegion() << QPolygonF(QRectF(10.5, 10.5, 10, 10))
            << QRegion(11, 11, 10, 10) << QRegion(21, 21, 20, 20);
        // A shape that is set but empty returns no rectangles, whereas one that is not set at all
        // would return the whole window.
        QTest::newRow("nowhere") << Shape::nowhere << QRegion() << QPolygonF() << QRegion() << QRegion();
        // A full-size rectangle and an unset shape read back alike here. The resize test below
        // tells them apart.
        QTest::newRow("everywhere") << Shape::everywhere << QRegion() << QPolygonF()
                                    << QRegion(0, 0, 300, 200) << QRegion(0, 0, 600, 400);
    }

    void inputShapeIsSetInDevicePixels()
    {
        QFETCH(Shape, shape);
        QFETCH(QRegion, region);
        QFETCH(QPolygonF, polygon);
        QFETCH(QRegion, atScale1);
        QFETCH(QRegion, atScale2);

        applyShape(shape, region, polygon);
        QCOMPARE(shapeOf(x, panelId(), XCB_SHAPE_SK_INPUT), dpr() == 2.0 ? atScale2 : atScale1);
        // Input only: the panel still paints everywhere.
        QVERIFY(!boundingShaped(x, panelId()));
    }

    void inputEverywhereFollowsLaterResizes()
    {
        // A small region is set first so that there is something to undo. Were "everywhere" a
        // rectangle of the current 300 by 200, the strip added by growing to 320 by 240 would take
        // no input.
        regions.setInputRegion(&panel, QRegion(0, 0, 10, 10));
        regions.setInputEverywhere(&panel);
        panel.resize(320, 240);
        syncQt();
        QCOMPARE(shapeOf(x, panelId(), XCB_SHAPE_SK_INPUT), QRegion(QRect(QPoint(), QSize(320, 240) * dpr())));
        // The panel is shared, so it gets back the size of the window below it for the tests that
        // follow.
        panel.resize(300, 200);
        syncQt();
    }

    void clicksOutsideTheRegionReachTheWindowBelow_data()
    {
        QTest::addColumn<Shape>("shape");
        QTest::addColumn<QRegion>("region");
        QTest::addColumn<QPolygonF>("polygon");
        QTest::addColumn<QPoint>("click");
        QTest::addColumn<bool>("panelTakesIt");

        const QRegion square(100, 100, 50, 50);
        // A point is inside while (x - 50) / 200 + (y - 50) / 130 is below 1. For (70, 70) that is
        // about 0.25, for (230, 160) about 1.75.
        const QPolygonF triangle{QPointF(50, 50), QPointF(250, 50), QPointF(50, 180)};
        QTest::newRow("rectangle, inside") << Shape::region << square << QPolygonF() << QPoint(125, 125) << true;
        QTest::newRow("rectangle, outside") << Shape::region << square << QPolygonF() << QPoint(250, 50) << false;
        QTest::newRow("triangle, inside") << Shape::polygon << QRegion() << triangle << QPoint(70, 70) << true;
        // Inside the triangle's bounding box, beyond its long edge.
        QTest::newRow("triangle, cut corner") << Shape::polygon << QRegion() << triangle << QPoint(230, 160)
                                              << false;
        QTest::newRow("nowhere") << Shape::nowhere << QRegion() << QPolygonF() << QPoint(125, 125) << false;
        QTest::newRow("everywhere") << Shape::everywhere << QRegion() << QPolygonF() << QPoint(250, 50) << true;
    }

    void clicksOutsideTheRegionReachTheWindowBelow()
    {
        QFETCH(Shape, shape);
        QFETCH(QRegion, region);
        QFETCH(QPolygonF, polygon);
        QFETCH(QPoint, click);
        QFETCH(bool, panelTakesIt);

        applyShape(shape, region, polygon);
        // The rows share both windows, so counts left by the row before are cleared.
        below.presses = panel.presses = 0;
        QVERIFY(xdotool(at(nativeFromLogical(panel.position() + click)) << "click" << "1"));

        PressRecorder& target = panelTakesIt ? panel : below;
        PressRecorder& other = panelTakesIt ? below : panel;
        // Waiting for the window that should get the press gives the zero checked next its
        // meaning: by then the click has been delivered.
        QTRY_COMPARE_WITH_TIMEOUT(target.presses, 1, 10000);
        QCOMPARE(other.presses, 0);
        QCOMPARE(target.lastPress, click);
    }

    void boundingRegionClipsUntilCleared()
    {
        regions.setInputEverywhere(&panel);
        regions.setBoundingRegion(&panel, QRegion(10, 10, 50, 20));
        syncQt();
        QVERIFY(boundingShaped(x, panelId()));
        // At scale 2 this expects a region at (20, 20) of 100 by 40 device pixels.
        QCOMPARE(shapeOf(x, panelId(), XCB_SHAPE_SK_BOUNDING),
                 QRegion(QRect(QPoint(10, 10) * dpr(), QSize(50, 20) * dpr())));

        regions.clearBoundingRegion(&panel);
        syncQt();
        QVERIFY(!boundingShaped(x, panelId()));
    }

    void compositingManagerIsTheOwnerOfItsSelection()
    {
        QScreen* screen = QGuiApplication::primaryScreen();
        // Holds only on a server without a compositing manager, such as a bare Xvfb.
        QVERIFY(!regions.compositingManagerRunning(screen));

        // Stands in for a compositing manager: owns the selection through a window of its own.
        const xcb_window_t owner = xcb_generate_id(x.get());
        xcb_create_window(x.get(), XCB_COPY_FROM_PARENT, owner, x.root(), -1, -1, 1, 1, 0,
                          XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, 0, nullptr);
        // The 0 in the name is the number of the X screen, not of a monitor; one X screen can span
        // several monitors.
        xcb_set_selection_owner(x.get(), owner, x.atom("_NET_WM_CM_S0"), XCB_CURRENT_TIME);
        x.sync();
        QVERIFY(regions.compositingManagerRunning(screen));

        // A manager that quits or crashes loses the selection with its window.
        xcb_destroy_window(x.get(), owner);
        x.sync();
        QVERIFY(!regions.compositingManagerRunning(screen));
    }
};

TARVIK_TEST_MAIN(X11InputRegionTest)
#include "test_x11_input_region.moc"
