// The number field beside a slider: display, parsing, clamping, nudging and its editing.
#include "ui-kit/number_field.h"

#include <QSignalSpy>
#include <QTest>

#include <cmath>
#include <limits>

using namespace tarvik;
namespace nf = tarvik::number_field;
using Format = nf::Format;

// Lets Format be used as a column in the data tables below.
Q_DECLARE_METATYPE(nf::Format)

class NumberFieldTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // A lower bound below zero makes positive numbers show a plus sign, while zero stays bare.
    // Integers are rounded first, and -0.4 must not end up as "-0". Decimals keep three
    // significant digits, so 12345 turns to exponent form.
    void display_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<Format>("format");
        QTest::addColumn<double>("lower");
        QTest::addColumn<QString>("text");
        QTest::newRow("plus in a signed range") << 3.0 << Format::integer << -10.0 << "+3";
        QTest::newRow("zero") << 0.0 << Format::integer << -10.0 << "0";
        QTest::newRow("no minus near zero") << -0.4 << Format::integer << -10.0 << "0";
        QTest::newRow("negative") << -3.0 << Format::integer << -10.0 << "-3";
        QTest::newRow("no plus in a positive range") << 3.0 << Format::integer << 0.0 << "3";
        QTest::newRow("decimal") << 0.123456 << Format::decimal << 0.0 << "0.123";
        QTest::newRow("decimal large") << 12345.0 << Format::decimal << 0.0 << "1.23e+04";
    }
    void display()
    {
        QFETCH(double, value);
        QFETCH(Format, format);
        QFETCH(double, lower);
        QFETCH(QString, text);
        // The upper bound is 10 in each row, yet 12345 is shown as it is: the display formats a
        // value and doesn't clamp it.
        QCOMPARE(nf::displayText(value, format, {lower, 10}), text);
    }

    void parse_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("parses");
        QTest::addColumn<double>("value");
        QTest::newRow("comma") << "1,5" << true << 1.5;
        QTest::newRow("spaces and tabs") << " \t2.25\t " << true << 2.25;
        QTest::newRow("exponent") << "1e2" << true << 100.0;
        // Spaces and tabs around the number are dropped, but a line break is not and makes the
        // text invalid.
        QTest::newRow("leading line break") << "\n3" << false << 0.0;
        QTest::newRow("trailing garbage") << "3x" << false << 0.0;
        QTest::newRow("empty") << "" << false << 0.0;
        QTest::newRow("nan") << "nan" << false << 0.0;
        QTest::newRow("inf") << "-inf" << false << 0.0;
        // Too large for a double. It is refused like "nan" and "inf", so a parsed value is always
        // finite.
        QTest::newRow("huge exponent") << "1e999" << false << 0.0;
    }
    void parse()
    {
        QFETCH(QString, text);
        QFETCH(bool, parses);
        QFETCH(double, value);
        const std::optional<double> got = nf::parse(text);
        QCOMPARE(got.has_value(), parses);
        // Rows that don't parse carry 0.0 only to fill the column.
        if (parses)
            QCOMPARE(*got, value);
    }

    void clampNeverPassesNaN()
    {
        const double nan = std::numeric_limits<double>::quiet_NaN();
        // NaN compares false with both bounds and would slip through an ordinary clamp, so it has
        // to become the lower bound.
        QCOMPARE(nf::clamp(nan, Format::decimal, {2, 5}), 2.0);
        QCOMPARE(nf::clamp(9, Format::decimal, {2, 5}), 5.0);
        // An integer field rounds as well, and the half goes up to 3.
        QCOMPARE(nf::clamp(2.5, Format::integer, {0, 5}), 3.0);
    }

    // The results fit one rule: add the step, then round to the nearest multiple of it. With shift
    // the step is 10, so 3 goes to 13 and lands on 10. In the wide decimal range it is 1, so 0.5
    // goes to 1.5 and lands on 2. An own step counts only when it is larger than the default: 5
    // takes 3 to 8 and on to 10, while 0.5 leaves the step at 1.
    void nudge_data()
    {
        QTest::addColumn<double>("base");
        QTest::addColumn<Format>("format");
        QTest::addColumn<double>("upper");
        QTest::addColumn<bool>("shift");
        QTest::addColumn<double>("step");
        QTest::addColumn<double>("next");
        QTest::newRow("shift lands on a multiple") << 3.0 << Format::integer << 100.0 << true << 0.0 << 10.0;
        QTest::newRow("shift from a multiple") << 10.0 << Format::integer << 100.0 << true << 0.0 << 20.0;
        QTest::newRow("decimal small range") << 0.5 << Format::decimal << 1.0 << false << 0.0 << 0.6;
        QTest::newRow("decimal wide range") << 0.5 << Format::decimal << 10.0 << false << 0.0 << 2.0;
        QTest::newRow("own larger step") << 3.0 << Format::integer << 100.0 << false << 5.0 << 10.0;
        QTest::newRow("own step below the default") << 3.0 << Format::integer << 100.0 << false << 0.5 << 4.0;
    }
    void nudge()
    {
        QFETCH(double, base);
        QFETCH(Format, format);
        QFETCH(double, upper);
        QFETCH(bool, shift);
        QFETCH(double, step);
        QFETCH(double, next);
        // Zero in the table stands for a field without a step of its own.
        const std::optional<double> own = step > 0 ? std::optional<double>(step) : std::nullopt;
        QVERIFY(std::abs(nf::nudge(base, 1, shift, format, {0, upper}, own) - next) < 1e-9);
    }

    void sliderRanges()
    {
        // An empty range is widened to 0..1, so the slider has a length to divide by.
        const nf::Range empty = nf::sliderRange({0, 0}, 0, true);
        QCOMPARE(empty.lower, 0.0);
        QCOMPARE(empty.upper, 1.0);
        QCOMPARE(nf::sliderRange({-5, 5}, 0, true).lower, 0.0);
        QCOMPARE(nf::sliderRange({-5, 5}, 0, false).lower, -5.0);
        // The current value of 7 lies outside the range and raises the upper end to include it.
        QCOMPARE(nf::sliderRange({4, 2}, 7, true).upper, 7.0);
        QVERIFY(nf::steppedSlider({0, 100}, 10, std::nullopt));
        // Ten steps over 0..100 count as stepped and a hundred don't, unless the caller asks for
        // it as in the next line.
        QVERIFY(!nf::steppedSlider({0, 100}, 1, std::nullopt));
        QVERIFY(nf::steppedSlider({0, 100}, 1, true));
        // Here the remainder is dropped towards zero: 47.6 gives 45 although 50 is nearer, and
        // -7.6 gives -5. The signed version takes -7.6 to -10 and keeps the result within its
        // range, so 47 ends at 20.
        QCOMPARE(nf::snappedNonNegative(47.6, 5), 45.0);
        QCOMPARE(nf::snappedNonNegative(-7.6, 5), -5.0);
        QCOMPARE(nf::snappedSigned(-7.6, 5, {-20, 20}), -10.0);
        QCOMPARE(nf::snappedSigned(47, 5, {-20, 20}), 20.0);
    }

    void editingCommitsOnReturnAndRevertsOnEscape()
    {
        NumberFieldModel field;
        field.setDecimal(true);
        field.setUpper(10);
        field.setValue(2);
        // Created after the setup, so the starting value isn't counted.
        QSignalSpy values(&field, &NumberFieldModel::valueChanged);

        field.beginEditing();
        field.textEdited(QStringLiteral("1,5"));
        field.finishEditing();
        QCOMPARE(field.value(), 1.5);
        // The text is written anew from the value, so the typed comma comes back as a point.
        QCOMPARE(field.text(), QStringLiteral("1.5"));

        // Arrow steps commit, yet Escape brings back the value from before editing.
        field.beginEditing();
        field.textEdited(QStringLiteral("7"));
        field.nudge(1, false);
        // The step starts from the typed 7, not from the stored 1.5, and is committed at once.
        QCOMPARE(field.value(), 8.0);
        field.nudge(1, false);
        // Typed but not committed, so the cancel below has both this text and the two steps to
        // undo.
        field.textEdited(QStringLiteral("4"));
        field.cancel();
        QCOMPARE(field.value(), 1.5);
        QCOMPARE(field.text(), QStringLiteral("1.5"));
        QVERIFY(!field.editing());
        // The four changes are 1.5 on finishing, 8 and 9 from the two steps, and 1.5 again on
        // cancelling. Typing alone doesn't change the value.
        QCOMPARE(values.count(), 4);
    }

    void badTextAndOutsideChangesAreNotCommitted()
    {
        NumberFieldModel field;
        field.setUpper(100);
        field.setValue(40);
        // Each text is refused when editing finishes, and the field shows the old value again
        // instead of leaving the bad text in place.
        for (const char* bad : {"nan", "inf", "1e999", "abc"}) {
            field.beginEditing();
            field.textEdited(QString::fromLatin1(bad));
            field.finishEditing();
            QCOMPARE(field.value(), 40.0);
            QCOMPARE(field.text(), QStringLiteral("40"));
        }
        // The slider moves while the field is edited: what was typed goes.
        QSignalSpy leave(&field, &NumberFieldModel::endEditingRequested);
        field.beginEditing();
        field.textEdited(QStringLiteral("99"));
        field.setValue(55);
        // The model can't take the focus away itself, so it asks for the editing to end. The test
        // then answers as the view would, with finishEditing(), and the typed 99 must not
        // overwrite the 55.
        QCOMPARE(leave.count(), 1);
        field.finishEditing();
        QCOMPARE(field.value(), 55.0);
        QCOMPARE(field.text(), QStringLiteral("55"));
    }
};

TARVIK_TEST_APPLESS_MAIN(NumberFieldTest)
#include "test_number_field.moc"
