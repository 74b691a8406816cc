/*
 * Checks the SVG path parser by turning its QPainterPath back into text and comparing that with
 * the expected elements. The rows cover repeated and relative commands, reflected control points,
 * compact number spellings and input that stops the parse. On bad input the parser keeps what it
 * had completed so far, so those rows expect a shortened path, not an empty one. A last test looks
 * at the number scanner alone.
 */
#include "onboarding/mascot/svg_path.h"

#include <QPainterPath>
#include <QTest>

using namespace tarvik;

namespace {

// The path as text: "M x y", "L x y", "C x y x y x y" per element, points rounded to 1e-4.
QString describe(const QPainterPath& path)
{
    QStringList out;
    // Rounding lets thirds compare as text: 2/3 prints as 0.6667.
    const auto num = [](double v) { return QString::number(std::round(v * 1e4) / 1e4); };
    for (int i = 0; i < path.elementCount(); ++i) {
        const QPainterPath::Element e = path.elementAt(i);
        switch (e.type) {
        case QPainterPath::MoveToElement: out << QStringLiteral("M %1 %2").arg(num(e.x), num(e.y)); break;
        case QPainterPath::LineToElement: out << QStringLiteral("L %1 %2").arg(num(e.x), num(e.y)); break;
        case QPainterPath::CurveToElement: {
            // QPainterPath stores a cubic as three elements in a row: the first control point,
            // then the second, then the end point. The index skips the two already read.
            const auto c2 = path.elementAt(i + 1), p = path.elementAt(i + 2);
            out << QStringLiteral("C %1 %2 %3 %4 %5 %6").arg(num(e.x), num(e.y), num(c2.x), num(c2.y), num(p.x), num(p.y));
            i += 2;
            break;
        }
        default: break;
        }
    }
    return out.join(QStringLiteral(", "));
}

} // namespace

class TestSvgPath : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void parses_data()
    {
        QTest::addColumn<QString>("data");
        QTest::addColumn<QString>("expected");
        QTest::newRow("numbers after M repeat as L") << "M10 10 20 20" << "M 10 10, L 20 20";
        QTest::newRow("relative repetition") << "m10 10 5 0" << "M 10 10, L 15 10";
        // Z draws back to the start; a close leaves the current point there.
        QTest::newRow("H V and Z") << "M0 0H5V5h-5zL1 1" << "M 0 0, L 5 0, L 5 5, L 0 5, L 0 0, M 0 0, L 1 1";
        // The first control point is the previous one mirrored in the current point: 2 * 3 - 2 =
        // 4.
        QTest::newRow("S reflects after C") << "M0 0 C1 1 2 2 3 3 S5 5 6 6" << "M 0 0, C 1 1 2 2 3 3, C 4 4 5 5 6 6";
        // Quadratics come out as cubics: control points 2/3 of the way to the quadratic's.
        QTest::newRow("S after Q starts at the current point")
            << "M0 0 Q1 1 2 2 S3 3 4 4" << "M 0 0, C 0.6667 0.6667 1.3333 1.3333 2 2, C 2 2 3 3 4 4";
        QTest::newRow("T reflects after Q")
            << "M0 0 Q1 1 2 0 T4 0" << "M 0 0, C 0.6667 0.6667 1.3333 0.6667 2 0, C 2.6667 -0.6667 3.3333 -0.6667 4 0";
        QTest::newRow("an arc ends the parse") << "M0 0 L1 1 A 1 1 0 0 1 3 3 L5 5" << "M 0 0, L 1 1";
        // The whole token is refused; the 1 before the e is not salvaged as a coordinate.
        QTest::newRow("1e does not convert") << "M0 0 L1e" << "M 0 0";
        // A second dot cannot belong to the same number, so it begins the next one.
        QTest::newRow("compact dots") << "M1.5.5" << "M 1.5 0.5";
        QTest::newRow("compact sign") << "M1-2" << "M 1 -2";
        QTest::newRow("compact exponent") << "M1e-2,3" << "M 0.01 3";
        QTest::newRow("plus signs") << "M+1 +2" << "M 1 2";
        QTest::newRow("lone Z") << "Z" << "";
        QTest::newRow("numbers only") << "10 20" << "";
        QTest::newRow("separators only") << " , \n" << "";
        QTest::newRow("a half-read command adds nothing") << "M0 0 L1 1 C1 2 3" << "M 0 0, L 1 1";
        QTest::newRow("drawing before any M adds no segment") << "L5 5 M1 1 L2 2" << "M 1 1, L 2 2";
        // Too small a number is still a number, unlike the overflow in the next row, which ends
        // the parse.
        QTest::newRow("underflow reads as 0") << "M1e-999 2" << "M 0 2";
        QTest::newRow("overflow stops") << "M0 0 L1e999 1" << "M 0 0";
        QTest::newRow("non-ASCII digits stop") << QStringLiteral("M0 0 L\u0661 1") << "M 0 0";
        QTest::newRow("non-ASCII letters stop") << QStringLiteral("M0 0 \u00e9 1 1") << "M 0 0";
        QTest::newRow("lone sign and lone dot stop") << "M0 0 L- 1 L. 2" << "M 0 0";
    }
    void parses()
    {
        QFETCH(QString, data);
        QFETCH(QString, expected);
        QCOMPARE(describe(parseSVGPath(data)), expected);
    }

    void closeLeavesTheCurrentPointAtTheStart()
    {
        // Relative after Z counts from the sub-path's start.
        QCOMPARE(describe(parseSVGPath(u"M2 2 L5 2 Z m1 1")), QStringLiteral("M 2 2, L 5 2, L 2 2, M 3 3"));
    }

    void scannerLeavesTheIndexOnFailure()
    {
        PathDataScanner scan{u" , abc", 0};
        QVERIFY(!scan.number());
        // The separators are consumed even though no number follows: space, comma and space take
        // the index to 3, where it stays on the a.
        QCOMPARE(scan.index, 3);
    }
};

TARVIK_TEST_APPLESS_MAIN(TestSvgPath)
#include "test_svg_path.moc"
