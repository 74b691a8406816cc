/*
 * Checks how a toolbar style picks its text-size icon, the next text size, and its button colours
 * for the widget and expanded kinds. Both tests are table-driven and build a fresh style for each
 * row, setting the kind before asking for results. The size rows treat one base size per kind as
 * special, and the colour rows combine kind, hover and active state.
 */
#include "widgets/notes/rich_toolbar_style.h"

#include <QTest>

using tarvik::RichToolbarStyle;
using Kind = RichToolbarStyle::Kind;

class TestRichToolbarStyle : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void sizeToggle_data();
    void sizeToggle();
    void colours_data();
    void colours();
};

void TestRichToolbarStyle::sizeToggle_data()
{
    QTest::addColumn<Kind>("kind");
    QTest::addColumn<double>("size");
    QTest::addColumn<QString>("icon");
    QTest::addColumn<double>("next");
    // Only the exact base size steps up, here from 14 to 16; the other widget rows go back to 14,
    // so an unexpected stored size is repaired by one toggle.
    QTest::newRow("widget base") << Kind::widget << 14.0 << "textformat.size.smaller" << 16.0;
    QTest::newRow("widget large") << Kind::widget << 16.0 << "character" << 14.0;
    QTest::newRow("widget other") << Kind::widget << 15.0 << "character" << 14.0;
    QTest::newRow("widget stored zero") << Kind::widget << 0.0 << "character" << 14.0;
    QTest::newRow("expanded base") << Kind::expanded << 15.0 << "textformat.size.smaller" << 17.0;
    QTest::newRow("expanded large") << Kind::expanded << 17.0 << "character" << 15.0;
    // The base depends on the kind: 14 would step up to 16 in the widget, but here it is just
    // another size and returns to 15.
    QTest::newRow("expanded other: the widget's base") << Kind::expanded << 14.0 << "character" << 15.0;
    QTest::newRow("expanded huge") << Kind::expanded << 1e9 << "character" << 15.0;
}

void TestRichToolbarStyle::sizeToggle()
{
    QFETCH(Kind, kind);
    QFETCH(double, size);
    QFETCH(QString, icon);
    QFETCH(double, next);
    RichToolbarStyle style;
    style.setKind(kind);
    QCOMPARE(style.sizeIcon(size), icon);
    QCOMPARE(style.toggledSize(size), next);
}

void TestRichToolbarStyle::colours_data()
{
    QTest::addColumn<Kind>("kind");
    QTest::addColumn<bool>("hovering");
    QTest::addColumn<bool>("active");
    QTest::addColumn<QColor>("foreground");
    QTest::addColumn<QColor>("background");
    const QColor yellow(255, 240, 170), white(236, 236, 240), secondary(235, 235, 245, 153);
    // Expected colours get their alpha through setAlphaF because a fraction such as 0.075 is no
    // whole number of 255ths, so an 8-bit alpha could not match it.
    const auto alpha = [](QColor c, double a) { c.setAlphaF(float(a)); return c; };
    // This is white with zero alpha, not Qt::transparent, which is black with zero alpha; QColor
    // equality tells them apart although both draw nothing.
    QTest::newRow("widget active, not hovered: no fill") << Kind::widget << false << true << yellow << alpha(white, 0);
    QTest::newRow("widget active, hovered") << Kind::widget << true << true << yellow << alpha(white, 0.15);
    QTest::newRow("widget inactive, hovered") << Kind::widget << true << false << secondary << alpha(white, 0.075);
    QTest::newRow("expanded active, not hovered") << Kind::expanded << false << true << QColor(Qt::white)
                                                  << alpha(QColor(255, 214, 10), 0.2);
    // Hovering makes no difference once an expanded button is active: the fill stays at 0.2, as in
    // the row above.
    QTest::newRow("expanded active, hovered") << Kind::expanded << true << true << QColor(Qt::white)
                                              << alpha(QColor(255, 214, 10), 0.2);
    QTest::newRow("expanded inactive, hovered") << Kind::expanded << true << false << secondary
                                                << alpha(QColor(142, 142, 147), 0.1);
    QTest::newRow("expanded inactive") << Kind::expanded << false << false << secondary << QColor(Qt::transparent);
}

void TestRichToolbarStyle::colours()
{
    QFETCH(Kind, kind);
    QFETCH(bool, hovering);
    QFETCH(bool, active);
    QFETCH(QColor, foreground);
    QFETCH(QColor, background);
    RichToolbarStyle style;
    style.setKind(kind);
    // These two must equal the yellow and white in the data function, since the widget rows expect
    // them back; the expanded rows use neither.
    style.setLightYellow(QColor(255, 240, 170));
    style.setNonShockingWhite(QColor(236, 236, 240));
    QCOMPARE(style.foreground(active), foreground);
    QCOMPARE(style.background(hovering, active), background);
    // Glass slabs only for the widget look.
    QCOMPARE(style.glass(), kind == Kind::widget);
}

TARVIK_TEST_GUILESS_MAIN(TestRichToolbarStyle)
#include "test_rich_toolbar_style.moc"
