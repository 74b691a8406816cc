#include "media/rounded_triangle.h"

#include <QTest>

#include <cmath>
#include <limits>

using namespace tarvik;

class TestRoundedTriangle : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Side S = min(width, height), S tall and S·√3/2 wide, centred, tip at the middle of the
    // right side; a rounded tip stops r short of the sharp one.
    void shape_data()
    {
        QTest::addColumn<QRectF>("rect");
        QTest::addColumn<double>("radius");
        QTest::addColumn<QRectF>("bounds"); // empty: no path

        const double inf = std::numeric_limits<double>::infinity();
        const double nan = std::numeric_limits<double>::quiet_NaN();
        const double d = 10 * std::sqrt(3.0) / 2;
        QTest::newRow("sharp, wide rectangle") << QRectF(0, 0, 30, 10) << 0.0 << QRectF(15 - d / 2, 0, d, 10);
        QTest::newRow("sharp, tall rectangle, offset")
            << QRectF(5, 5, 10, 40) << 0.0 << QRectF(10 - d / 2, 20, d, 10);
        QTest::newRow("rounded tip") << QRectF(0, 0, 10, 10) << 1.1 << QRectF(5 - d / 2, 0, d - 1.1, 10);
        QTest::newRow("half a point wide") << QRectF(0, 0, 0.5, 10) << 1.1 << QRectF();
        QTest::newRow("not finite origin") << QRectF(nan, 0, 10, 10) << 1.1 << QRectF();
        QTest::newRow("infinite height") << QRectF(0, 0, 10, inf) << 1.1 << QRectF();
    }
    void shape()
    {
        QFETCH(QRectF, rect);
        QFETCH(double, radius);
        QFETCH(QRectF, bounds);

        const QPainterPath path = roundedTrianglePath(rect, radius);
        if (bounds.isNull()) {
            QVERIFY(path.isEmpty());
            return;
        }
        const QRectF got = path.boundingRect();
        // Rounded corners pull the top and bottom in a little; the base and tip are exact.
        QVERIFY2(std::abs(got.left() - bounds.left()) < 1e-6 && std::abs(got.right() - bounds.right()) < 1e-3,
                 qPrintable(QStringLiteral("%1..%2").arg(got.left()).arg(got.right())));
        QVERIFY(got.top() >= bounds.top() - 1e-6 && got.bottom() <= bounds.bottom() + 1e-6);
        QVERIFY(path.contains(QPointF(bounds.center().x(), rect.center().y())));
        if (radius == 0)
            QCOMPARE(got.height(), bounds.height());
    }
};

TARVIK_TEST_GUILESS_MAIN(TestRoundedTriangle)
#include "test_rounded_triangle.moc"
