// The top bar's rules: height, presence, columns, tabs, pan arrows and quick peeks.
#include "notch/view/top_bar_rules.h"

#include <QTest>

using namespace tarvik;
using namespace tarvik::top_bar;

// Checks the top bar's layout rules as plain functions of their arguments: sizes, visibility, hit
// testing, tab springs and pan arrows. Where a rule has many cases, a _data slot fills a table and
// the slot of the same name runs once per row, fetching the columns by name. The remaining slots
// state their cases directly. No state passes from one slot to another, so a case can be added or
// changed without regard to their order.
class TopBarRulesTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The bar's height, and the band its sides take while open: never lower than the open
    // panel's 32 pt room, so a low handle does not push the tabs above the panel.
    void height_data()
    {
        // Four inputs followed by two expected results. Rows are streamed in the order the columns
        // are added, and each QFETCH must match a column's name and type.
        QTest::addColumn<double>("notch");
        QTest::addColumn<double>("handle");
        QTest::addColumn<bool>("fullscreen");
        QTest::addColumn<bool>("closed");
        QTest::addColumn<double>("height");
        QTest::addColumn<double>("openBand");
        QTest::newRow("20 -> 32") << 20.0 << 8.0 << false << true << 32.0 << 32.0;
        QTest::newRow("21.12 -> 32") << 21.12 << 8.0 << false << true << 32.0 << 32.0;
        QTest::newRow("33 stays") << 33.0 << 8.0 << false << true << 33.0 << 33.0;
        QTest::newRow("notch ignores fullscreen") << 33.0 << 8.0 << true << true << 33.0 << 33.0;
        // A notch height of 0 means there is no notch, and the bar takes the handle's height
        // instead.
        QTest::newRow("handle") << 0.0 << 8.0 << false << true << 8.0 << 32.0;
        // The sliver needs all three: no notch, a fullscreen app and a closed panel. Opening the
        // panel brings the full handle back, as the next row shows.
        QTest::newRow("handle, fullscreen: sliver") << 0.0 << 8.0 << true << true << 0.5 << 32.0;
        QTest::newRow("handle, fullscreen, open") << 0.0 << 8.0 << true << false << 8.0 << 32.0;
        QTest::newRow("tall handle") << 0.0 << 40.0 << false << false << 40.0 << 40.0;
    }
    void height()
    {
        QFETCH(double, notch);
        QFETCH(double, handle);
        QFETCH(bool, fullscreen);
        QFETCH(bool, closed);
        QFETCH(double, height);
        QFETCH(double, openBand);
        // The argument order differs from the column order: the handle comes last. Swapping the
        // two flags would still compile.
        const double bar = barHeight(notch, fullscreen, closed, handle);
        QCOMPARE(bar, height);
        // While closed the band is the bar itself. While open it is at least 32, so a bar of 8
        // gives 32 and one of 40 stays 40.
        QCOMPARE(bandHeight(notch, bar, false), bar);
        QCOMPARE(bandHeight(notch, bar, true), openBand);
    }

    // QML reads the handle from the record's stored members; a missing or malformed member
    // is the default handle, never a size without numbers.
    void handleFromTheRecord_data()
    {
        QTest::addColumn<QVariant>("record");
        QTest::addColumn<QSizeF>("size");
        const QSizeF fallback(184, 8);
        // The size is stored as a list of width and height; both numbers must be there, or the
        // whole default is used.
        QTest::newRow("stored") << QVariant(QVariantMap{{"handleSize", QVariantList{200.0, 10.0}}})
                                << QSizeF(200, 10);
        QTest::newRow("missing") << QVariant(QVariantMap{{"transluscent", true}}) << fallback;
        QTest::newRow("one number") << QVariant(QVariantMap{{"handleSize", QVariantList{200.0}}}) << fallback;
        QTest::newRow("text") << QVariant(QVariantMap{{"handleSize", "200x10"}}) << fallback;
        QTest::newRow("no record") << QVariant() << fallback;
    }
    void handleFromTheRecord()
    {
        QFETCH(QVariant, record);
        QFETCH(QSizeF, size);
        QCOMPARE(TopBarRules().handleSize(record), size);
    }

    void hidden_data()
    {
        QTest::addColumn<bool>("isHidden");
        QTest::addColumn<double>("notch");
        QTest::addColumn<bool>("closed");
        QTest::addColumn<bool>("activity");
        QTest::addColumn<bool>("hiddenInNonNotched");
        QTest::addColumn<bool>("hidden");
        QTest::newRow("hidden wins") << true << 32.0 << false << true << false << true;
        // The setting for screens without a notch is on here and must make no difference, because
        // there is a notch.
        QTest::newRow("notch: shown") << false << 32.0 << true << false << true << false;
        // An open panel is shown even with no activity and with the setting on; those two count
        // only while it is closed.
        QTest::newRow("no notch, open") << false << 0.0 << false << false << true << false;
        QTest::newRow("no notch, no activity") << false << 0.0 << true << false << false << true;
        QTest::newRow("no notch, activity") << false << 0.0 << true << true << false << false;
        QTest::newRow("no notch, activity hidden there") << false << 0.0 << true << true << true << true;
    }
    void hidden()
    {
        QFETCH(bool, isHidden);
        QFETCH(double, notch);
        QFETCH(bool, closed);
        QFETCH(bool, activity);
        QFETCH(bool, hiddenInNonNotched);
        QFETCH(bool, hidden);
        QCOMPARE(barHidden(isHidden, notch, closed, activity, hiddenInNonNotched), hidden);
    }

    void columns()
    {
        // Closed without activity: sides but no spacer; a fullscreen app takes the sides
        // unless a reveal runs.
        QVERIFY(!showsSpacer(false, true, false));
        QVERIFY(showsSpacer(true, true, true));
        QVERIFY(showsSides(false, false, false, true));
        QVERIFY(!showsSides(false, false, true, true));
        // A reveal counts either by its flag, as here with an amount of 0, or by an amount above
        // 0, as in the 0.2 below.
        QVERIFY(showsSides(false, revealing(0, true), true, true));
        QVERIFY(showsSides(false, false, true, false));
        // The first argument wins over both a running reveal and an open panel.
        QVERIFY(!showsSides(true, true, false, false));
        // Dragging empties the sides even though the reveal flag is set.
        QCOMPARE(sideContent(NotchMode::dragging, true), Side::empty);
        QCOMPARE(sideContent(NotchMode::closed, revealing(0.2, false)), Side::open);
        QCOMPARE(sideContent(NotchMode::closed, false), Side::liveActivity);
        QVERIFY(!sideTakesHits(false, NotchMode::closed));
        QVERIFY(sideTakesHits(false, NotchMode::tray));
    }

    void openWidth_data()
    {
        // The mode travels as an int, which a test column can hold without the enum being
        // registered as a metatype.
        QTest::addColumn<int>("mode");
        QTest::addColumn<bool>("editing");
        QTest::addColumn<bool>("mediaWidget");
        QTest::addColumn<bool>("collapsed");
        QTest::addColumn<bool>("miniPlayer");
        // The Nook is 6 cells wide, the tray 9.
        QTest::newRow("tray, 9 cells") << int(NotchMode::tray) << false << false << false << true;
        QTest::newRow("nook, 6 cells") << int(NotchMode::nook) << false << false << true << false;
        // The tray's 9 cells are wide enough, so here and in the next row only the flag takes the
        // mini player away.
        QTest::newRow("editing") << int(NotchMode::tray) << true << false << false << false;
        QTest::newRow("media widget") << int(NotchMode::tray) << false << true << false << false;
    }
    void openWidth()
    {
        QFETCH(int, mode);
        QFETCH(bool, editing);
        QFETCH(bool, mediaWidget);
        QFETCH(bool, collapsed);
        QFETCH(bool, miniPlayer);
        const qint64 cells = openWidthInCells(NotchMode(mode), 6, 9);
        // Qualified because the fetched variable of the same name hides the function.
        QCOMPARE(top_bar::collapsed(cells), collapsed);
        QCOMPARE(showsMiniPlayer(editing, mediaWidget, cells), miniPlayer);
        // The limit itself: 8 cells still count as collapsed, 9 do not.
        QVERIFY(top_bar::collapsed(8) && !top_bar::collapsed(9));
    }

    void tabs()
    {
        // The extra parentheses keep the commas inside the braces from splitting the macro's
        // arguments.
        QCOMPARE(tabAnimation(false, true).spring, (Spring{0.6, 0.6}));
        QCOMPARE(tabAnimation(false, false).spring, (Spring{0.5, 0.625}));
        QCOMPARE(tabAnimation(true, true).spring, (Spring{0.25, 1.0}));
        // Margins run left, top, right, bottom. The two tabs mirror each other: 6 on one side and
        // 1 on the other, with the same 5 above and below.
        QCOMPARE(tabHitOutset(NotchMode::nook), QMarginsF(6, 5, 1, 5));
        QCOMPARE(tabHitOutset(NotchMode::tray), QMarginsF(1, 5, 6, 5));
        QVERIFY(!tabTakesHits(NotchMode::tray, true));
        QVERIFY(tabTakesHits(NotchMode::nook, true));
        QVERIFY(tabBounces(true, false));
        QVERIFY(!tabBounces(true, true));
        QVERIFY(!tabBounces(false, false));
    }

    void arrows_data()
    {
        QTest::addColumn<double>("x");
        QTest::addColumn<double>("opacity");
        QTest::addColumn<double>("scale");
        QTest::addColumn<double>("offset");
        QTest::newRow("0") << 0.0 << 0.0 << 0.3 << 0.0;
        // Opacity is x / 24 up to 0.25, scale is 0.3 + 0.55 * x / 24 up to 0.85, and offset is x /
        // 2. For 3 that gives 0.125, 0.36875 and 1.5.
        QTest::newRow("3") << 3.0 << 0.125 << 0.36875 << 1.5;
        QTest::newRow("6") << 6.0 << 0.25 << 0.4375 << 3.0;
        QTest::newRow("24") << 24.0 << 0.25 << 0.85 << 12.0;
        // Past 24 the scale holds at 0.85, but the offset has no limit and goes on to 15.
        QTest::newRow("30") << 30.0 << 0.25 << 0.85 << 15.0;
        // A value that is not a number is treated as 0, so it never reaches the layout.
        QTest::newRow("non-finite") << qQNaN() << 0.0 << 0.3 << 0.0;
    }
    void arrows()
    {
        QFETCH(double, x);
        QFETCH(double, opacity);
        QFETCH(double, scale);
        QFETCH(double, offset);
        const ArrowLook l = arrowLook(x, false, true);
        QCOMPARE(l.opacity, opacity);
        QCOMPARE(l.scale, scale);
        QCOMPARE(l.offset, offset);
        // With these flags the look is fixed: every row must give it, whatever x is, including the
        // one that is not a number.
        QCOMPARE(arrowLook(x, true, false), (ArrowLook{0.75, 0.85, -32}));
    }

    void arrowStretchAndFiring()
    {
        const QMarginsF pan(5, 0, 24, 0);
        // The sign gives the side: the right margin of 24 stays positive, the left margin of 5
        // comes back as -5.
        QCOMPARE(arrowStretch(false, pan, 0, true), 24.0);
        QCOMPARE(arrowStretch(true, pan, 0, true), -5.0);
        // A third argument of 8 cancels the stretch, and so does a false last argument in the next
        // check.
        QCOMPARE(arrowStretch(false, pan, 8, true), 0.0);
        QCOMPARE(arrowStretch(false, pan, 0, false), 0.0);
        // 3 -> 4 fires only the right arrow, 4 -> 3 only the left, an equal value neither.
        QVERIFY(arrowFires(true, 3, 4) && !arrowFires(false, 3, 4));
        QVERIFY(arrowFires(false, 4, 3) && !arrowFires(true, 4, 3));
        QVERIFY(!arrowFires(true, 4, 4) && !arrowFires(false, 4, 4));
        // The second argument turns the same arrow round.
        QVERIFY(arrowPointsRight(true, false) && !arrowPointsRight(true, true));
    }

    void quickPeeks()
    {
        // The width is the notch plus 70, so 185 gives 255. Without a notch the handle's 184 takes
        // its place and gives 254.
        QCOMPARE(quickPeeksWidth(185, 184), 255.0);
        QCOMPARE(quickPeeksWidth(0, 184), 254.0);
        QCOMPARE(spacerWidth(0, 184), 184.0);
    }
};

TARVIK_TEST_APPLESS_MAIN(TopBarRulesTest)
#include "test_top_bar_rules.moc"
