// The running panels on a real X server: clicks beside the notch reach the window below,
// clicks on the notch reach the panel.
#include "running_panels.h"

using namespace tarvik;
using namespace tarvik::testing;

namespace {

// Counts the presses Qt delivers to a window.
class PressCounter : public QObject {
public:
    int presses = 0;

protected:
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == QEvent::MouseButtonPress)
            ++presses;
        return false;
    }
};

} // namespace

class PanelsX11Test : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void clicksPassThroughBesideTheNotchOnly()
    {
        RunningPanels run;
        QCOMPARE(run.manager->displayKits().size(), std::size_t(1));
        ForceFocusableWindow* panel = run.panel();
        QVERIFY(QTest::qWaitForWindowExposed(panel));
        QQuickItem* notch = run.find("notch");
        QVERIFY(notch);
        const QRectF notchRect = notch->mapRectToScene(QRectF(0, 0, notch->width(), notch->height()));
        QVERIFY(notchRect.height() >= 2);
        PressCounter counter;
        panel->installEventFilter(&counter);
        syncQt();

        // Beside the notch: the window below takes the click.
        const QPoint beside = panel->mapToGlobal(QPointF(notchRect.left() - 60, notchRect.center().y())).toPoint();
        QVERIFY(xdotool(at(nativeFromLogical(beside)) << "click" << "1"));
        QTRY_COMPARE(run.below->presses(), 1);
        QCOMPARE(counter.presses, 0);

        // On the notch: the panel takes it and the window below gets nothing.
        const QPoint on = panel->mapToGlobal(notchRect.center()).toPoint();
        QVERIFY(xdotool(at(nativeFromLogical(on)) << "click" << "1"));
        QTRY_COMPARE(counter.presses, 1);
        // The server has carried the click out: had it gone below, it would be there now.
        QCOMPARE(run.below->settledPresses(), 1);
    }
};

QTEST_MAIN(PanelsX11Test)
#include "test_panels_x11.moc"
