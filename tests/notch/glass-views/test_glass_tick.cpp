/*
 * Checks how the glass tick paces itself against the time a window needs to draw. The first test
 * compares the delay function with worked numbers, without a window. The second runs a tick in a
 * real window whose frames are made slow or left out, and counts how often it fires in two
 * seconds.
 */
#include "notch/glass-views/glass_tick.h"

#include "test_main.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QThread>
#include <QtTest>

#include <memory>

TARVIK_IMPORT_QML_PLUGIN(Tarvik_Notch_GlassPlugin)

using namespace tarvik;

namespace {

// A square the tick recolours, or leaves alone when `draws` is false.
const char *kTickScene = R"QML(
import QtQuick
import Tarvik.Notch.Glass
Rectangle {
    id: root
    width: 64; height: 64
    property int ticks: 0
    property bool draws: true
    GlassTick {
        window: root.Window.window
        running: true
        onTriggered: {
            root.ticks++
            if (root.draws)
                root.color = root.ticks % 2 ? "red" : "blue"
        }
    }
}
)QML";

} // namespace

class TestGlassTick : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void pacing_data()
    {
        QTest::addColumn<qint64>("sinceTick");
        QTest::addColumn<qint64>("drawn");
        QTest::addColumn<int>("delay");
        // The rows fit the larger of what is left of the 33 ms interval and twice the drawing
        // time, cut off so that no more than 1000 ms pass since the last tick. 5 and 2 give
        // max(28, 4) = 28; 33 and 4 give max(0, 8) = 8; 900 and 800 want 1600 but get 1000 - 900 =
        // 100. Negative times count as zero.
        QTest::newRow("fast frame keeps the interval") << qint64(5) << qint64(2) << 28;
        QTest::newRow("other motion, fast") << qint64(33) << qint64(4) << 8;
        QTest::newRow("slow frames rest twice as long") << qint64(180) << qint64(180) << 360;
        QTest::newRow("never past a second") << qint64(900) << qint64(800) << 100;
        QTest::newRow("a second gone") << qint64(1200) << qint64(1200) << 0;
        QTest::newRow("clock backwards") << qint64(-50) << qint64(-3) << 33;
    }
    void pacing()
    {
        QFETCH(qint64, sinceTick);
        QFETCH(qint64, drawn);
        QFETCH(int, delay);
        QCOMPARE(pacedTickDelayMs(sinceTick, drawn, 33), delay);
    }

    // A window that takes 80 ms a frame is ticked at most once per three such frames' time;
    // one that draws nothing for a tick is still ticked.
    void slowFramesSlowTheTick_data()
    {
        QTest::addColumn<int>("drawMs");
        QTest::addColumn<bool>("draws");
        QTest::addColumn<int>("fewest");
        QTest::addColumn<int>("most");
        // An 80 ms frame and a 160 ms rest make 240 ms per tick, about 8 in two seconds. With
        // nothing drawn, one tick proves that it does not wait forever for a frame, and at most
        // four that it does not run at 33 ms, which would be about 60.
        QTest::newRow("slow frames") << 80 << true << 1 << 9;
        QTest::newRow("nothing drawn") << 0 << false << 1 << 4;
    }
    void slowFramesSlowTheTick()
    {
        QFETCH(int, drawMs);
        QFETCH(bool, draws);
        QFETCH(int, fewest);
        QFETCH(int, most);
        QQuickView view;
        view.resize(64, 64);
        // The direct connection makes the sleep happen on the thread that renders, so the frame
        // itself takes longer. A queued one would hold up the GUI thread instead.
        if (drawMs > 0)
            connect(&view, &QQuickWindow::beforeRendering, &view, [drawMs] { QThread::msleep(drawMs); },
                    Qt::DirectConnection);
        QQmlComponent component(view.engine());
        component.setData(kTickScene, QUrl());
        std::unique_ptr<QQuickItem> root(qobject_cast<QQuickItem *>(component.create()));
        QVERIFY2(root, qPrintable(component.errorString()));
        root->setProperty("draws", draws);
        root->setParentItem(view.contentItem());
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        // Ticks from showing the window are subtracted, so the count covers the measured two
        // seconds.
        const int before = root->property("ticks").toInt();
        QTest::qWait(2000);
        const int ticks = root->property("ticks").toInt() - before;
        QVERIFY2(ticks >= fewest && ticks <= most, qPrintable(QString::number(ticks)));
    }
};

TARVIK_TEST_MAIN(TestGlassTick)
#include "test_glass_tick.moc"
