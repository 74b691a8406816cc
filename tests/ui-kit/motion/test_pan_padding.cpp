/*
 * Checks how raw drag distances turn into padding around a panel. One slot tests the curve for a
 * single pull, the other tests how the four edges combine, with and without the vertical share.
 * Expected margins are written top first through `insets`, and failure messages print in that same
 * order.
 */
#include "ui-kit/motion/pan_padding.h"

#include <QTest>

#include <cmath>

using namespace tarvik;

namespace {
// Insets written as (top, leading, bottom, trailing).
QMarginsF insets(double top, double leading, double bottom, double trailing)
{
    // QMarginsF takes left, top, right, bottom, so the arguments are reordered here.
    return QMarginsF(leading, top, trailing, bottom);
}

bool same(const QMarginsF& a, const QMarginsF& b)
{
    return std::fabs(a.left() - b.left()) < 1e-9 && std::fabs(a.top() - b.top()) < 1e-9
        && std::fabs(a.right() - b.right()) < 1e-9 && std::fabs(a.bottom() - b.bottom()) < 1e-9;
}

// Returns a QByteArray because it converts to the `const char*` that QVERIFY2 expects.
QByteArray text(const QMarginsF& m)
{
    return QStringLiteral("(%1, %2, %3, %4)").arg(m.top()).arg(m.left()).arg(m.bottom()).arg(m.right()).toLatin1();
}
} // namespace

class PanPaddingTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void resolvesOnePull_data()
    {
        QTest::addColumn<double>("raw");
        QTest::addColumn<double>("resolved");
        // Sideways pulls: range 150, maximum 32.
        QTest::newRow("rest") << 0.0 << 0.0;
        QTest::newRow("half the range") << 75.0 << 16.0;
        QTest::newRow("the range") << 150.0 << 32.0;
        // Past the range the result falls in a straight line from 32 at 150 to 0 at 750: 300 is a
        // quarter of the way, so 32 - 8 = 24.
        QTest::newRow("twice the range falls back") << 300.0 << 24.0;
        QTest::newRow("five times the range") << 750.0 << 0.0;
        QTest::newRow("beyond stays at 0") << 2000.0 << 0.0;
        // Negative pulls have a quarter of the slope: -150 gives -32 / 4 = -8.
        QTest::newRow("pushed in") << -150.0 << -8.0;
        QTest::newRow("pushed in far") << -600.0 << -32.0;
    }
    void resolvesOnePull()
    {
        QFETCH(double, raw);
        QFETCH(double, resolved);
        QVERIFY2(std::fabs(resolvedPan(raw, 150, 32) - resolved) < 1e-9,
                 qPrintable(QString::number(resolvedPan(raw, 150, 32))));
    }

    void combinesTheEdges_data()
    {
        QTest::addColumn<QMarginsF>("raw");
        QTest::addColumn<QMarginsF>("padding");
        QTest::addColumn<QMarginsF>("horizontal");
        QTest::newRow("rest") << insets(0, 0, 0, 0) << insets(0, 0, 0, 0) << insets(0, 0, 0, 0);
        // The sides get half of what the bottom gets, 5.5 against 11.
        QTest::newRow("pull down") << insets(0, 0, 100, 0) << insets(0, 5.5, 11, 5.5) << insets(0, 0, 0, 0);
        QTest::newRow("top stretch up") << insets(150, 0, 0, 0) << insets(0, -32, -32, -32) << insets(0, 0, 0, 0);
        // Same result as +150: the sign of the top stretch doesn't matter.
        QTest::newRow("top stretch, negative") << insets(-150, 0, 0, 0) << insets(0, -32, -32, -32)
                                               << insets(0, 0, 0, 0);
        // The sideways pulls resolve to 16 and 24, and the bottom gains an eighth of their sum: 40
        // / 8 = 5.
        QTest::newRow("sideways") << insets(0, 75, 0, 300) << insets(0, 16, 5, 24) << insets(0, 16, 0, 24);
        // The top takes 16 off the other three edges and the bottom pull gives 22 below and 11 per
        // side. Leading is 32 - 16 + 11 = 27, trailing 16 - 16 + 11 = 11, bottom 22 - 16 + 48 / 8
        // = 12.
        QTest::newRow("everything") << insets(75, 150, 200, 75) << insets(0, 27, 12, 11) << insets(0, 32, 0, 16);
    }
    void combinesTheEdges()
    {
        QFETCH(QMarginsF, raw);
        QFETCH(QMarginsF, padding);
        QFETCH(QMarginsF, horizontal);
        QVERIFY2(same(panPadding(raw), padding), text(panPadding(raw)));
        QVERIFY2(same(horizontalPanPadding(raw), horizontal), text(horizontalPanPadding(raw)));
    }
};

TARVIK_TEST_GUILESS_MAIN(PanPaddingTest)
#include "test_pan_padding.moc"
