// The edge fade, drawn on a real GPU path: opaque in the middle, fading toward the ends
// along its eased ramp, and unfaded when switched off.
#include "app/qml_engine.h"
#include "ui-kit/fade_on_edges.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

using tarvik::FadeOnEdgesRamp;

// Tests the fade in two layers: first the numbers of FadeOnEdgesRamp alone, then the pixels of a
// FadeOnEdges item in a window.
class FadeOnEdgesTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void rampRunsFromClearToOpaqueAlongItsCurve()
    {
        const auto linear = FadeOnEdgesRamp::steps(QEasingCurve::Linear);
        QCOMPARE(linear.front(), 0.0f);
        QCOMPARE(linear.back(), 1.0f);
        // Index 8 is half way, so with even spacing entry i stands at i / 16. Index 2 is then
        // 0.125, which InOutQuad turns into 2 * 0.125 * 0.125 = 0.03125, and index 14 goes from
        // 0.875 up to 0.96875.
        QCOMPARE(linear[8], 0.5f);
        const auto eased = FadeOnEdgesRamp::steps(QEasingCurve::InOutQuad);
        QVERIFY(eased[2] < linear[2]); // eases in
        QVERIFY(eased[14] > linear[14]); // eases out
        QCOMPARE(FadeOnEdgesRamp::fraction(40, 200), 0.2);
        // A fade longer than the item is limited to the whole of it. A NaN length or an item
        // without length gives no fade instead of a bad division.
        QCOMPARE(FadeOnEdgesRamp::fraction(400, 200), 1.0);
        QCOMPARE(FadeOnEdgesRamp::fraction(std::nan(""), 200), 0.0);
        QCOMPARE(FadeOnEdgesRamp::fraction(40, 0), 0.0);
    }

    void fadesTheEndsOnScreen_data()
    {
        QTest::addColumn<bool>("off");
        QTest::newRow("fading") << false;
        QTest::newRow("off") << true;
    }
    void fadesTheEndsOnScreen()
    {
        QFETCH(bool, off);
        QQmlEngine engine;
        tarvik::setUpQmlEngine(engine);
        QQmlComponent component(&engine);
        component.setData(QByteArrayLiteral(R"(
            import QtQuick
            import Tarvik.UiKit
            FadeOnEdges {
                width: 200; height: 40
                horizontal: true
                curve: Easing.Linear
                startLength: 50; endLength: 50
                Rectangle { anchors.fill: parent; color: "white" }
            })"),
                          QUrl());
        std::unique_ptr<QQuickItem> item(qobject_cast<QQuickItem*>(component.create()));
        QVERIFY2(item, qPrintable(component.errorString()));
        item->setProperty("off", off);
        QQuickWindow window;
        // White content over black makes the red channel a direct reading of the opacity, from 0
        // for clear to 255 for opaque.
        window.setColor(Qt::black);
        window.resize(200, 40);
        // This sets the visual parent only, so the unique_ptr still owns the item. The window is
        // declared later and therefore goes first.
        item->setParentItem(window.contentItem());
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QImage shot;
        // Early grabs may be null or still black, so each retry takes a new picture until the
        // middle is bright.
        QTRY_VERIFY((shot = window.grabWindow(), !shot.isNull() && qRed(shot.pixel(shot.width() / 2, 20)) > 200));
        // On a scaled display the picture has more pixels than the window has units, so positions
        // are converted before reading.
        const double sx = shot.width() / 200.0;
        auto grey = [&](double x) { return qRed(shot.pixel(int(x * sx), shot.height() / 2)); };
        QVERIFY(grey(100) > 240); // the middle is untouched
        if (off) {
            // These places lie 2 units from the ends, where the fade would leave only about 2 / 50
            // of the white.
            QVERIFY(grey(2) > 240);
            QVERIFY(grey(198) > 240);
        } else {
            QVERIFY(grey(1) < 30);                   // clear at the very edge
            // 25 of the 50 units give an opacity of 0.5, so about 128 of 255. The margin of 30
            // leaves room for sampling between pixels.
            QVERIFY(qAbs(grey(25) - 128) < 30);      // half way along a linear fade
            QVERIFY(grey(198) < 30);                 // and at the other end
            QVERIFY(grey(60) > 240);                 // past the fade
        }
    }
};

TARVIK_TEST_MAIN(FadeOnEdgesTest)
#include "test_fade_on_edges.moc"
