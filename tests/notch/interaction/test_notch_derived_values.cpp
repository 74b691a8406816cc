// The pointer model's derived values that views observe: resolved pan padding and the drop
// target under the drag, each announced only when it really changes.
#include "notch_fixture.h"

#include <QSignalSpy>
#include <QTest>

using namespace tarvik;
using namespace tarvik::testing;

class TestNotchDerivedValues : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void panPaddingFollowsThePulls()
    {
        NotchFixture f;
        NotchViewModel& m = *f.model;
        QSignalSpy padding(&m, &NotchViewModel::panPaddingChanged);
        QSignalSpy horizontal(&m, &NotchViewModel::horizontalPanPaddingChanged);

        m.setPanRawPadding(QMarginsF(150, 0, 0, 0)); // a full leading pull
        QCOMPARE(m.panPadding(), QMarginsF(32, 0, 0, 4));
        QCOMPARE(m.horizontalPanPadding(), QMarginsF(32, 0, 0, 0));
        QCOMPARE(m.property("panPadding").value<QMarginsF>(), m.panPadding());
        QCOMPARE(padding.size(), 1);
        QCOMPARE(horizontal.size(), 1);

        // A downward pull changes the padding but not its sideways part.
        m.setPanRawPadding(QMarginsF(150, 0, 0, 200));
        QCOMPARE(m.panPadding(), QMarginsF(43, 0, 11, 26));
        QCOMPARE(padding.size(), 2);
        QCOMPARE(horizontal.size(), 1);

        // Past five times the range the pull has given way: two such pulls resolve alike.
        m.setPanRawPadding(QMarginsF(800, 0, 0, 0));
        const int seen = padding.size();
        m.setPanRawPadding(QMarginsF(900, 0, 0, 0));
        QCOMPARE(padding.size(), seen);
        QCOMPARE(m.panPadding(), QMarginsF());
    }

    void hoveredDropActionFollowsTheDrag()
    {
        NotchFixture f;
        NotchViewModel& m = *f.model;
        QSignalSpy hovered(&m, &NotchViewModel::hoveredDropActionChanged);
        m.drops().setAvailableActions({Pipeline{QStringLiteral("share"), {}, {}, {}, {}}});
        m.drops().setTargetsCoords({{"sheld", QRectF(0, 0, 100, 50)}, {"share", QRectF(100, 0, 100, 50)}});
        QVERIFY(!m.hoveredDropAction());
        QCOMPARE(hovered.size(), 0);

        m.drops().setDroppingCoords(QPointF(150, 10));
        QCOMPARE(m.hoveredDropAction(), std::optional<QString>("share"));
        QCOMPARE(m.property("hoveredDropAction").toString(), QStringLiteral("share"));
        m.drops().setDroppingCoords(QPointF(160, 20)); // the same target
        QCOMPARE(hovered.size(), 1);

        // The edge two targets share belongs to the one starting there.
        m.drops().setDroppingCoords(QPointF(100, 10));
        QCOMPARE(m.hoveredDropAction(), std::optional<QString>("share"));
        // A target moving under a still drag counts.
        m.drops().setTargetsCoords({{"sheld", QRectF(0, 0, 120, 50)}, {"share", QRectF(120, 0, 100, 50)}});
        QCOMPARE(m.hoveredDropAction(), std::optional<QString>("sheld"));
        QCOMPARE(hovered.size(), 2);

        m.drops().setDroppingCoords(std::nullopt);
        QVERIFY(!m.hoveredDropAction());
        QVERIFY(!m.property("hoveredDropAction").isValid());
        QCOMPARE(hovered.size(), 3);
    }
};

TARVIK_TEST_MAIN(TestNotchDerivedValues)
#include "test_notch_derived_values.moc"
