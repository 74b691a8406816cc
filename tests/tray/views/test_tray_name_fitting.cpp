// Names fitted under a glass tile: measured with the font the tests pin.
#include "tray/views/tray_name_fitting.h"

#include <QFontDatabase>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QTest>
#include <QTextBoundaryFinder>

#include <cmath>

using namespace tarvik;

namespace {

// Pinned at 12 pixels, the same number the tests pass to fitTrayFileName as the font size. Keep
// the two equal, or the widths checked here stop being the widths that were fitted.
QFont fittingFont()
{
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(12);
    return font;
}

bool fitsLine(const QString& line)
{
    return QFontMetricsF(fittingFont()).horizontalAdvance(line) <= 72 - 4 + 0.5;
}

// Every grapheme of `part` is a whole grapheme of `whole` (none was cut in two).
bool graphemesWhole(const QString& whole, const QString& part)
{
    // Collects the grapheme boundaries of `whole`, then asks that `part` starts and ends on one.
    // For "abc" the bounds are 0, 1, 2, 3, so "bc" (start 1, end 3) passes.
    QTextBoundaryFinder f(QTextBoundaryFinder::Grapheme, whole);
    QList<qsizetype> bounds{0};
    // toNextBoundary() reports only positions after the current one, so 0 is put in by hand above.
    // It returns -1 past the end, which stops the loop once the full length is in the list.
    for (qsizetype at = f.toNextBoundary(); at > 0; at = f.toNextBoundary())
        bounds << at;
    // Looks at the first occurrence only. An empty piece, as left by an ellipsis at the edge of a
    // line, is found at 0 and passes.
    const qsizetype start = whole.indexOf(part);
    if (start < 0)
        return true; // an ellipsis joined it: checked by its pieces
    return bounds.contains(start) && bounds.contains(start + part.size());
}

} // namespace

// QtTest runs the private slots as tests; a slot whose name ends in _data is not a test itself but
// fills the rows for the slot it is named after.
class TrayNameFittingTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        // With the font absent Qt would quietly substitute another one, and the line breaks
        // expected below would depend on the machine.
        QVERIFY2(QFontDatabase::families().contains(QStringLiteral("DejaVu Sans")), "fonts-dejavu-core is needed");
    }

    void fits_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("lines");      // 1 unchanged, 2 broken
        QTest::addColumn<int>("ellipsis");   // the second line is shortened: 1 yes, 0 no, -1 either
        QTest::addColumn<QString>("ending"); // what the result ends with
        QTest::addColumn<QString>("first");  // the first line, when it is known
        QTest::newRow("fits one line") << "notes.txt" << 1 << 0 << "notes.txt" << "notes.txt";
        QTest::newRow("first line stops before the dot") << "abcdefghijk.txt" << 2 << -1 << ".txt" << "";
        // The three spaces belong to neither line: the first ends at "abcdef" and the second
        // begins at "ghi".
        QTest::newRow("spaces at the break go") << "abcdef   ghi" << 2 << 0 << "\nghi" << "abcdef";
        QTest::newRow("long rest keeps the extension")
            << "Quarterly-Report-2024-final-version-for-the-board.pdf" << 2 << 1 << ".pdf" << "";
        // With no dot there is no extension to keep, yet the last letter of the name must still
        // survive the shortening.
        QTest::newRow("no extension") << "averyveryverylongnamewithoutanydotatallreally" << 2 << 1 << "y" << "";
        // 251 letters and the 4 of ".txt" make 255.
        QTest::newRow("255 bytes") << QString(251, QLatin1Char('w')) + ".txt" << 2 << 1 << ".txt" << "";
        // Each joined group is one grapheme made of several code points, so a break or an ellipsis
        // placed by code unit could land inside it. graphemesWhole() catches that.
        QTest::newRow("joined emoji stay whole")
            << QString::fromUtf8("family \xF0\x9F\x91\xA8\xE2\x80\x8D\xF0\x9F\x91\xA9\xE2\x80\x8D\xF0\x9F\x91\xA7"
                                 " \xF0\x9F\x91\xA8\xE2\x80\x8D\xF0\x9F\x91\xA9\xE2\x80\x8D\xF0\x9F\x91\xA7 picture.png")
            << 2 << -1 << ".png" << "";
        QTest::newRow("right to left")
            << QString::fromUtf8("\xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D \xD7\xA2\xD7\x95\xD7\x9C\xD7\x9D \xD7\x96\xD7\x94 "
                                 "\xD7\xA9\xD7\x9D \xD7\x90\xD7\xA8\xD7\x95\xD7\x9A.txt")
            << 2 << -1 << ".txt" << "";
    }

    void fits()
    {
        QFETCH(QString, name);
        QFETCH(int, lines);
        QFETCH(int, ellipsis);
        QFETCH(QString, ending);
        QFETCH(QString, first);
        const QString fitted = fitTrayFileName(name, 72, 12, fittingFont());
        const QStringList parts = fitted.split(QLatin1Char('\n'));
        QCOMPARE(parts.size(), lines);
        QVERIFY2(fitted.endsWith(QString(ending).replace(QLatin1String("\\n"), QLatin1String("\n"))), qPrintable(fitted));
        for (const QString& line : parts) {
            QVERIFY2(fitsLine(line), qPrintable(line));
            QCOMPARE(line, line.trimmed());
            // The text on either side of an ellipsis is a separate run of the original name, so
            // each run is looked up by itself.
            for (const QString& piece : line.split(QChar(0x2026)))
                QVERIFY2(graphemesWhole(name, piece), qPrintable(piece));
        }
        if (!first.isEmpty())
            QCOMPARE(parts.first(), first);
        // -1 marks the rows where either outcome is right, so nothing is compared for them.
        if (ellipsis >= 0)
            QCOMPARE(parts.last().contains(QChar(0x2026)), ellipsis == 1);
        // The extension's dot never ends up on the first line.
        if (lines == 2 && name.lastIndexOf(QLatin1Char('.')) > 0)
            QVERIFY(!parts.first().contains(name.mid(name.lastIndexOf(QLatin1Char('.')))));
    }

    void unusableSizesLeaveTheName_data()
    {
        QTest::addColumn<double>("width");
        QTest::addColumn<double>("fontSize");
        QTest::newRow("width under 1") << 0.5 << 12.0;
        QTest::newRow("font size 0") << 72.0 << 0.0;
        // Comparisons with NaN are false, so a plain "less than 1" test would let it through;
        // these rows need the fitting to refuse it explicitly.
        QTest::newRow("NaN width") << std::nan("") << 12.0;
        QTest::newRow("NaN size") << 72.0 << std::nan("");
    }

    void unusableSizesLeaveTheName()
    {
        QFETCH(double, width);
        QFETCH(double, fontSize);
        const QString name = QStringLiteral("Quarterly-Report-2024-final.pdf");
        // Much shorter names break at width 72 in fits(), so getting this one back unchanged shows
        // that no fitting was tried.
        QCOMPARE(fitTrayFileName(name, width, fontSize, fittingFont()), name);
    }

    void narrowWidthStillEndsInAnEllipsisForm()
    {
        // Not even "…pdf" fits 14 pt: the longest ending that does, else the ellipsis.
        const QString fitted = fitTrayFileName(QStringLiteral("abcdefghijklmnop.pdf"), 14, 12, fittingFont());
        // Takes what follows the first line break. Without a break it is empty and the check
        // fails, so the name must have been broken as well.
        const QString second = fitted.section(QLatin1Char('\n'), 1);
        QVERIFY2(second.startsWith(QChar(0x2026)), qPrintable(fitted));
    }

    void controlCharactersAreShownReplaced()
    {
        // Both the 0x01 and the line feed become U+FFFD, one for one. The literals are split
        // because a hex escape swallows following hex digits: "\x01b" would be a single character.
        QCOMPARE(trayVisibleName(QString::fromUtf8("a\x01" "b\nc.txt")),
                 QString::fromUtf8("a\xEF\xBF\xBD" "b\xEF\xBF\xBD" "c.txt"));
    }
};

TARVIK_TEST_MAIN(TrayNameFittingTest)
#include "test_tray_name_fitting.moc"
