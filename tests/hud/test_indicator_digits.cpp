/*
 * Checks the percent label both as a model and as a view. The model test moves IndicatorDigits
 * from one value to another and counts the signals sent on the way. The view test loads
 * IndicatorValueView in a QML engine and follows its digit items by pointer through an append and
 * a removal. Both expect a digit that stays in place to be edited, not replaced.
 */
#include "hud/indicator_digits.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QSignalSpy>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

#include <limits>
#include <memory>

TARVIK_IMPORT_QML_PLUGIN(Tarvik_HudPlugin)

using namespace tarvik;

// The label's digits are keyed by position: a level change edits rows in place and only
// adds or removes at the end, and the view fades in only the digits at new positions.
class TestIndicatorDigits : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void rowsFollowTheLevel_data()
    {
        QTest::addColumn<double>("from");
        QTest::addColumn<double>("to");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("inserted");
        QTest::addColumn<int>("removed");
        QTest::addColumn<int>("changed");
        QTest::newRow("9 to 10: one digit edited, one appended") << 0.09 << 0.10 << "10%" << 1 << 0 << 1;
        // Both old digits change, 9 to 1 and 9 to 0, and each edited row sends its own
        // dataChanged, hence 2; the last 0 is the appended row.
        QTest::newRow("99 to 100") << 0.99 << 1.0 << "100%" << 1 << 0 << 2;
        // The counts are of signals, not rows: two digits leave in one rowsRemoved, while the
        // first is edited from 1 to 5.
        QTest::newRow("100 to 5: two removed") << 1.0 << 0.05 << "5%" << 0 << 1 << 1;
        QTest::newRow("30 to 31: in place") << 0.30 << 0.31 << "31%" << 0 << 0 << 1;
        QTest::newRow("same digits") << 0.301 << 0.302 << "30%" << 0 << 0 << 0;
        // The 5 and the 0 of 50% go in a single removal, and the percent sign goes with them.
        QTest::newRow("not a number: no label") << 0.5 << std::numeric_limits<double>::quiet_NaN() << "" << 0 << 1 << 0;
    }
    void rowsFollowTheLevel()
    {
        QFETCH(double, from);
        QFETCH(double, to);
        QFETCH(QString, text);
        QFETCH(int, inserted);
        QFETCH(int, removed);
        QFETCH(int, changed);
        IndicatorDigits digits;
        digits.setValue(from);
        // Made after the starting value is set, so the rows inserted for it are not counted.
        QSignalSpy ins(&digits, &QAbstractItemModel::rowsInserted);
        QSignalSpy rem(&digits, &QAbstractItemModel::rowsRemoved);
        QSignalSpy chg(&digits, &QAbstractItemModel::dataChanged);
        QSignalSpy reset(&digits, &QAbstractItemModel::modelReset);
        digits.setValue(to);
        QCOMPARE(digits.text(), text);
        QCOMPARE(ins.count(), inserted);
        QCOMPARE(rem.count(), removed);
        QCOMPARE(chg.count(), changed);
        // A reset would make a view rebuild its items, and the digits that stay could not keep
        // their place.
        QCOMPARE(reset.count(), 0);
        QString shown;
        for (int i = 0; i < digits.rowCount(); ++i)
            shown += digits.data(digits.index(i), IndicatorDigits::CharacterRole).toString();
        // The rows hold digits only; the percent sign exists in text() alone, and not even there
        // once no digit is left.
        QCOMPARE(shown + (shown.isEmpty() ? "" : "%"), text);
    }

    void viewFadesInOnlyNewPositions()
    {
        QQmlEngine engine;
        engine.addImportPath(QStringLiteral("qrc:/"));
        QQmlComponent component(&engine);
        component.setData("import Tarvik.Hud\nIndicatorValueView { value: 0.09 }", QUrl());
        std::unique_ptr<QObject> object(component.create());
        QVERIFY2(object, qPrintable(component.errorString()));
        auto* row = qobject_cast<QQuickItem*>(object.get());
        // Looks the children up afresh on each call because digits come and go; indexing the
        // result relies on childItems() listing them in label order.
        auto digitItems = [&] {
            QList<QQuickItem*> items;
            for (QQuickItem* child : row->childItems())
                if (child->objectName() == QLatin1String("digit"))
                    items << child;
            return items;
        };
        QCOMPARE(row->property("text").toString(), QStringLiteral("9%"));
        QCOMPARE(digitItems().size(), 1);
        QCOMPARE(digitItems()[0]->opacity(), 1.0); // there from the start: no fade
        QQuickItem* first = digitItems()[0];

        row->setProperty("value", 0.10);
        QCOMPARE(digitItems().size(), 2);
        QCOMPARE(digitItems()[0], first);
        QCOMPARE(first->property("text").toString(), QStringLiteral("1"));
        QCOMPARE(first->opacity(), 1.0);
        // Read before the event loop runs again, so the new digit is still at the start of its
        // fade.
        QCOMPARE(digitItems()[1]->opacity(), 0.0);
        QTRY_COMPARE(digitItems()[1]->opacity(), 1.0);

        // The second digit goes and the first item is reused, its text edited from 1 to 5.
        row->setProperty("value", 0.05);
        QCOMPARE(digitItems().size(), 1);
        QCOMPARE(digitItems()[0], first);
        QCOMPARE(row->property("text").toString(), QStringLiteral("5%"));
    }
};

TARVIK_TEST_MAIN(TestIndicatorDigits)
#include "test_indicator_digits.moc"
