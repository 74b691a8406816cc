/*
 * Checks the to-do rules as plain functions: which items are visible and in what order, how the
 * add button morphs into a row, where both sit, and how titles are cleaned. The current time and
 * all sizes are passed in, so no store, window or real clock affects a result. Most tests take
 * their inputs and expected values from a table, which makes the tables the place to read the
 * rules from.
 */
#include "settings-model/note_models.h"
#include "widgets/todo-mirror-shortcuts/todo_rules.h"

#include <QTest>

#include <memory>

using namespace tarvik;
namespace rules = tarvik::todo_rules;

namespace {
// Item ages are subtracted from this fixed UTC time, so the archive limit can be tested to the
// second.
const QDateTime kNow(QDate(2026, 3, 10), QTime(12, 0), Qt::UTC);

struct Row {
    const char* title;
    bool completed;
    bool priority;
    qint64 ageSeconds;
};
} // namespace

class TestTodoRules : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The expected lists put starred items first, even completed ones, then go from newest to
    // oldest. Completed items do not sink, and twins with equal times keep their query order.
    void visibleItems_data()
    {
        QTest::addColumn<qint64>("days");
        QTest::addColumn<bool>("showCompleted");
        QTest::addColumn<QStringList>("expected");
        // Items (query order): old done, six days done, open a year old, starred done,
        // two open twins with one creation time, a newer open one.
        QTest::newRow("7 days, show completed") << qint64(7) << true
                                                << QStringList{"star done", "newer", "twin 1", "twin 2", "six days", "old open"};
        // Hiding completed items removes the starred one as well. The year-old item stays because
        // archiving applies to completed items only.
        QTest::newRow("7 days, hide completed") << qint64(7) << false
                                                << QStringList{"newer", "twin 1", "twin 2", "old open"};
        // Zero turns archiving off, so the completed item one second past seven days returns.
        QTest::newRow("0: no archive") << qint64(0) << true
                                       << QStringList{"star done", "newer", "twin 1", "twin 2", "six days", "7d+1s", "old open"};
        QTest::newRow("negative: no archive, hidden") << qint64(-3) << false
                                                      << QStringList{"newer", "twin 1", "twin 2", "old open"};
    }
    void visibleItems()
    {
        QFETCH(qint64, days);
        QFETCH(bool, showCompleted);
        QFETCH(QStringList, expected);
        // Two completed items sit one second on either side of the seven-day limit: 604801 seconds
        // is archived, 604799 is not. The input is out of order so that sorting has work to do.
        const Row rows[] = {
            {"7d+1s", true, false, 7 * 86400 + 1}, {"six days", true, false, 6 * 86400},
            {"old open", false, false, 365 * 86400}, {"star done", true, true, 7 * 86400 - 1},
            {"twin 1", false, false, 3600},        {"twin 2", false, false, 3600},
            {"newer", false, false, 60},
        };
        // Owns the items while the list below holds bare pointers to them. Those stay valid when
        // the vector grows, because only the unique_ptrs move.
        std::vector<std::unique_ptr<TodoItem>> owned;
        QList<TodoItem*> items;
        for (const Row& s : rows) {
            owned.push_back(std::make_unique<TodoItem>(s.title, s.completed, s.priority, kNow.addSecs(-s.ageSeconds)));
            items.append(owned.back().get());
        }
        TodoListWidgetSettings prefs;
        prefs.autoArchiveCompletedAfterDays = days;
        prefs.showCompleted = showCompleted;
        QStringList titles;
        for (TodoItem* i : rules::visibleItems(items, prefs, kNow))
            titles << i->title();
        QCOMPARE(titles, expected);
    }

    // The numbers fit simple curves: rotation is 90 * p, and blur is 10 * sin(pi * p). The button
    // fades out from .15 to .6 and the row fades in from .4 to .85, so at .4 the button is at (.6
    // - .4) / .45 = .444.
    void pose_data()
    {
        QTest::addColumn<double>("p");
        QTest::addColumn<double>("rotation");
        QTest::addColumn<double>("blur");
        QTest::addColumn<double>("button");
        QTest::addColumn<double>("row");
        QTest::addColumn<double>("field");
        QTest::newRow("0") << 0.0 << 0.0 << 0.0 << 1.0 << 0.0 << 0.0;
        QTest::newRow(".15") << 0.15 << 13.5 << 4.54 << 1.0 << 0.0 << 0.0;
        QTest::newRow(".4") << 0.4 << 36.0 << 9.51 << 0.444 << 0.0 << 0.0;
        QTest::newRow(".5") << 0.5 << 45.0 << 10.0 << 0.222 << 0.222 << 0.0;
        QTest::newRow(".6") << 0.6 << 54.0 << 9.51 << 0.0 << 0.444 << 0.0;
        QTest::newRow(".85") << 0.85 << 76.5 << 4.54 << 0.0 << 1.0 << 0.0;
        QTest::newRow(".95") << 0.95 << 85.5 << 1.56 << 0.0 << 1.0 << 0.5;
        QTest::newRow("1") << 1.0 << 90.0 << 0.0 << 0.0 << 1.0 << 1.0;
        // Past the end, rotation runs on to 90 * 1.03 = 92.7, while blur stays at zero and the
        // opacities stay within 0 and 1.
        QTest::newRow("1.03 overshoot") << 1.03 << 92.7 << 0.0 << 0.0 << 1.0 << 1.0;
        QTest::newRow("-0.05 overshoot") << -0.05 << -4.5 << 0.0 << 1.0 << 0.0 << 0.0;
    }
    void pose()
    {
        QFETCH(double, p);
        QFETCH(double, rotation);
        QFETCH(double, blur);
        QFETCH(double, button);
        QFETCH(double, row);
        QFETCH(double, field);
        const QRectF b(168, 56, 32, 32), r(0, 20, 200, 30);
        const auto pose = rules::morphPose(p, b, r);
        // The expected blur is rounded to two decimals, an error of up to 0.005, so the tolerance
        // is just above that.
        auto near = [](double a, double e) { return std::abs(a - e) < 0.006; };
        QVERIFY2(near(pose.rotation, rotation), qPrintable(QString::number(pose.rotation)));
        QVERIFY2(near(pose.blur, blur), qPrintable(QString::number(pose.blur)));
        QVERIFY2(near(pose.buttonOpacity, button), qPrintable(QString::number(pose.buttonOpacity)));
        QVERIFY2(near(pose.rowOpacity, row), qPrintable(QString::number(pose.rowOpacity)));
        QVERIFY(near(rules::editingOpacity(p, true), field));
        // When not editing, the field stays hidden at every p, even with the row fully open.
        QCOMPARE(rules::editingOpacity(p, false), 0.0);
        // Size and centre run along the line from the button to the row, past either end.
        QVERIFY(near(pose.size.width(), std::max(1.0, 32 + (200 - 32) * p)));
        // At p = 1.03 the height is 32 - 2 * 1.03 = 29.94, slightly less than the row's own 30.
        QVERIFY(near(pose.size.height(), 32 + (30 - 32) * p));
        QVERIFY(near(pose.center.x(), 184 + (100 - 184) * p));
    }

    // Both rects have no extent, so interpolation alone would give zero at every p. The lower
    // bound of 1 keeps a ratio taken against these sizes finite.
    void zeroSizedRectsNeverDivideByZero()
    {
        for (double p : {-0.05, 0.0, 0.5, 1.0, 1.03}) {
            const auto pose = rules::morphPose(p, QRectF(10, 10, 0, 0), QRectF(0, 0, 0, 0));
            QVERIFY(pose.size.width() >= 1 && pose.size.height() >= 1);
            QVERIFY(pose.rowLayoutSize.width() >= 1 && pose.rowLayoutSize.height() >= 1);
        }
    }

    void geometry_data()
    {
        QTest::addColumn<int>("position");
        QTest::addColumn<double>("contentPadding");
        QTest::addColumn<int>("count");
        QTest::addColumn<QRectF>("button");
        // Each existing row takes 34, so one row puts the new one at 34 and two put it at 68.
        QTest::addColumn<double>("rowY");
        // 200 × 150 list area, internal padding 12.
        QTest::newRow("middle: half inset") << int(ArrayPosition::middle) << 12.0 << 0 << QRectF(162, 106, 32, 32) << 0.0;
        // The right inset is 200 - 154 - 32 = 14 here, against 200 - 162 - 32 = 6 in the middle,
        // which is half the internal padding.
        QTest::newRow("last, classic: edge inset") << int(ArrayPosition::last) << 12.0 << 1 << QRectF(154, 106, 32, 32) << 34.0;
        QTest::newRow("single, glass 48: half wins") << int(ArrayPosition::single) << 48.0 << 2 << QRectF(162, 106, 32, 32) << 68.0;
        // Nine rows would put it at 9 * 34 = 306. It stops at 72 instead, so its bottom edge at
        // 102 stays 4 above the button's top at 106.
        QTest::newRow("many rows: clamped above the button") << int(ArrayPosition::first) << 12.0 << 9
                                                           << QRectF(162, 106, 32, 32) << 72.0;
    }
    void geometry()
    {
        QFETCH(int, position);
        QFETCH(double, contentPadding);
        QFETCH(int, count);
        QFETCH(QRectF, button);
        QFETCH(double, rowY);
        const auto g = rules::morphGeometry(QSizeF(200, 150), count, 12, ArrayPosition(position), contentPadding);
        QCOMPARE(g.buttonRect, button);
        QCOMPARE(g.rowRect, QRectF(0, rowY, 200, 30));
    }

    void titles()
    {
        // Trimming touches only the ends; the line break inside the title is kept.
        QCOMPARE(rules::trimmedTitle(" \n\tBuy milk\r\nand eggs \n"), QStringLiteral("Buy milk\r\nand eggs"));
        // Each break character becomes one space, so \r\n turns into two.
        QCOMPARE(rules::rowTitle("Buy milk\r\nand eggs"), QStringLiteral("Buy milk  and eggs"));
        const QString rtlEmoji = QString::fromUtf8("\xd7\xa9\xd7\x9c\xd7\x95\xd7\x9d \xf0\x9f\x91\x8b\xf0\x9f\x8f\xbd");
        QCOMPARE(rules::rowTitle(rtlEmoji), rtlEmoji);
        // A huge title shows a bounded line that never splits a surrogate pair.
        const QString huge = QString(511, u'a') + QString::fromUtf8("\xf0\x9f\x91\x8b") + QString(1 << 20, u'b');
        // After 511 letters the high surrogate is unit 512 and its partner unit 513, so a plain
        // cut at 512 would leave half a character.
        const QString line = rules::rowTitle(huge);
        QVERIFY(line.size() <= 512);
        QVERIFY(!line.back().isHighSurrogate());
    }
};

TARVIK_TEST_GUILESS_MAIN(TestTodoRules)
#include "test_todo_rules.moc"
