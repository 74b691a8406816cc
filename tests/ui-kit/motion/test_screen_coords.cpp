#include "ui-kit/motion/screen_coords.h"

#include <QTest>

using namespace tarvik;

// Worked numbers given in a y-up screen space (origin at the primary screen's bottom-left)
// go through this one helper into the program's coordinates and back.
class ScreenCoordsTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void pointsAndRects_data()
    {
        QTest::addColumn<QRectF>("primary");  // Qt coordinates
        QTest::addColumn<QPointF>("qt");
        QTest::addColumn<QPointF>("yUp");
        QTest::newRow("top edge of a 900 pt primary") << QRectF(0, 0, 1440, 900) << QPointF(200, 0) << QPointF(200, 900);
        QTest::newRow("bottom edge") << QRectF(0, 0, 1440, 900) << QPointF(0, 900) << QPointF(0, 0);
        // Another screen left of and above the primary puts Qt's origin elsewhere.
        QTest::newRow("primary not at the origin") << QRectF(1920, 300, 1512, 982) << QPointF(1920, 300)
                                                   << QPointF(0, 982);
        QTest::newRow("on a screen above") << QRectF(1920, 300, 1512, 982) << QPointF(100, 0) << QPointF(-1820, 1282);
    }
    void pointsAndRects()
    {
        QFETCH(QRectF, primary);
        QFETCH(QPointF, qt);
        QFETCH(QPointF, yUp);
        QCOMPARE(toYUp(qt, primary), yUp);
        QCOMPARE(toQt(yUp, primary), qt);

        // A 185 x 32 rectangle hanging from the Qt point: its y-up origin is its bottom edge.
        const QRectF qtRect(qt, QSizeF(185, 32));
        const QRectF yUpRect = toYUp(qtRect, primary);
        QCOMPARE(yUpRect, QRectF(yUp - QPointF(0, 32), QSizeF(185, 32)));
        QCOMPARE(toQt(yUpRect, primary), qtRect);
    }
};

TARVIK_TEST_GUILESS_MAIN(ScreenCoordsTest)
#include "test_screen_coords.moc"
