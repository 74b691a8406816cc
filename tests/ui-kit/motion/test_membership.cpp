/*
 * Checks a list treated as a set with a yes/no switch per element: writing true makes the element
 * present, writing false removes it. Each row runs through the free functions on a QStringList,
 * then through the `Membership` object on a QVariantList, and both must give the same list.
 */
#include "ui-kit/motion/membership.h"

#include <QTest>

using namespace tarvik;

class MembershipTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void writes_data()
    {
        QTest::addColumn<QStringList>("list");
        QTest::addColumn<QString>("element");
        QTest::addColumn<bool>("member");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("true adds at the end") << QStringList{"media", "notes"} << "calendar" << true
                                              << QStringList{"media", "notes", "calendar"};
        // Adding a present element neither duplicates it nor moves it to the end.
        QTest::newRow("true on a member keeps one copy") << QStringList{"media", "notes"} << "media" << true
                                                         << QStringList{"media", "notes"};
        // Copies at positions 0 and 2 both go, and the survivors keep their order.
        QTest::newRow("false removes every copy in place")
            << QStringList{"media", "notes", "media", "timer"} << "media" << false << QStringList{"notes", "timer"};
        QTest::newRow("false on an absent element") << QStringList{"notes"} << "media" << false << QStringList{"notes"};
        QTest::newRow("true on an empty list") << QStringList{} << "media" << true << QStringList{"media"};
    }
    void writes()
    {
        QFETCH(QStringList, list);
        QFETCH(QString, element);
        QFETCH(bool, member);
        QFETCH(QStringList, expected);
        const QStringList written = withMembership(list, element, member);
        QCOMPARE(written, expected);
        // Reading back must return the value just written, whatever the list held before.
        QCOMPARE(holds(written, element), member);

        // The QML face reads and writes the same way.
        Membership qml;
        // QVariant(list).toList() wraps each string in a QVariant, the element type this overload
        // works on.
        const QVariantList variants = qml.withMembership(QVariant(list).toList(), element, member);
        QCOMPARE(QVariant(variants).toStringList(), expected);
        QCOMPARE(qml.holds(variants, element), member);
    }
};

TARVIK_TEST_APPLESS_MAIN(MembershipTest)
#include "test_membership.moc"
