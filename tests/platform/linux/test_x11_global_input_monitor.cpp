#include "platform/linux/x11/x11_global_input_monitor.h"
#include "x11_test_support.h"

#include <QSignalSpy>

#include <memory>

using namespace tarvik;
using namespace tarvik::testing;

namespace {

QList<int> buttonsOf(const QSignalSpy& spy)
{
    QList<int> buttons;
    for (const QList<QVariant>& args : spy)
        buttons << args.at(1).value<Qt::MouseButton>();
    return buttons;
}

QPoint lastPosition(const QSignalSpy& spy)
{
    return spy.isEmpty() ? QPoint(-1, -1) : spy.last().at(0).toPoint();
}

} // namespace

class X11GlobalInputMonitorTest : public QObject {
    Q_OBJECT

    XConnection x;
    // Another program's window, in device pixels, under every click of this test.
    std::unique_ptr<ForeignWindow> other;
    const QPoint overOther{300, 260};

    static QPoint logical(QPoint native) { return native / QGuiApplication::primaryScreen()->devicePixelRatio(); }

private Q_SLOTS:
    void initTestCase() { other = std::make_unique<ForeignWindow>(x, QRect(200, 200, 400, 300)); }
    void cleanupTestCase() { other.reset(); }

    void reportsClicksOnAnotherProgramsWindow_data()
    {
        QTest::addColumn<QStringList>("clicks");
        QTest::addColumn<QList<int>>("expected");
        QTest::newRow("left") << QStringList{"1"} << QList<int>{Qt::LeftButton};
        QTest::newRow("middle") << QStringList{"2"} << QList<int>{Qt::MiddleButton};
        QTest::newRow("right") << QStringList{"3"} << QList<int>{Qt::RightButton};
        QTest::newRow("back") << QStringList{"8"} << QList<int>{Qt::BackButton};
        QTest::newRow("forward") << QStringList{"9"} << QList<int>{Qt::ForwardButton};
        QTest::newRow("wheel steps are no clicks") << QStringList{"4", "5", "6", "7", "1"}
                                                   << QList<int>{Qt::LeftButton};
    }

    void reportsClicksOnAnotherProgramsWindow()
    {
        QFETCH(QStringList, clicks);
        QFETCH(QList<int>, expected);

        x11::X11GlobalInputMonitor monitor;
        monitor.setWatchingButtons(true);
        QSignalSpy down(&monitor, &GlobalInputMonitor::mouseDown);
        QSignalSpy up(&monitor, &GlobalInputMonitor::mouseUp);
        const int pressesBefore = other->presses();

        QStringList args = at(overOther);
        for (const QString& button : clicks)
            args << "click" << button;
        QVERIFY(xdotool(args));

        // The release comes while the other program holds the pointer grab of its press.
        QTRY_COMPARE_WITH_TIMEOUT(buttonsOf(up), expected, 10000);
        QCOMPARE(buttonsOf(down), expected);
        QCOMPARE(lastPosition(down), logical(overOther));
        QCOMPARE(lastPosition(up), logical(overOther));
        // Listening took nothing away from the program clicked on.
        QTRY_COMPARE(other->presses(), pressesBefore + int(clicks.size()));
    }

    void motionIsReportedOnlyWhileWatched()
    {
        x11::X11GlobalInputMonitor monitor;
        monitor.setWatchingButtons(true);
        monitor.setWatchingMotion(true);
        QSignalSpy moved(&monitor, &GlobalInputMonitor::mouseMoved);
        QSignalSpy down(&monitor, &GlobalInputMonitor::mouseDown);

        // Moves by XTest's absolute motion give no raw motion; relative ones do, as a mouse's.
        const QPoint a(250, 250);
        QVERIFY(xdotool(at(a - QPoint(1, 1)) << "mousemove_relative" << "1" << "1"));
        QTRY_COMPARE_WITH_TIMEOUT(lastPosition(moved), logical(a), 10000);

        monitor.setWatchingMotion(false);
        moved.clear();
        // The click comes after the move, so once it is reported any motion would have been.
        const QPoint b(500, 400);
        QVERIFY(xdotool(at(b - QPoint(1, 1)) << "mousemove_relative" << "1" << "1" << "click" << "1"));
        QTRY_COMPARE_WITH_TIMEOUT(down.count(), 1, 10000);
        QCOMPARE(moved.count(), 0);
        QCOMPARE(lastPosition(down), logical(b));
    }

    void buttonsAreReportedOnlyWhileWatched()
    {
        x11::X11GlobalInputMonitor monitor;
        monitor.setWatchingMotion(true);
        QSignalSpy moved(&monitor, &GlobalInputMonitor::mouseMoved);
        QSignalSpy down(&monitor, &GlobalInputMonitor::mouseDown);
        QSignalSpy up(&monitor, &GlobalInputMonitor::mouseUp);

        // The move comes after the click, so once it is reported the click would have been.
        const QPoint end = overOther + QPoint(1, 1);
        QVERIFY(xdotool(at(overOther) << "click" << "1" << "mousemove_relative" << "1" << "1"));
        QTRY_COMPARE_WITH_TIMEOUT(lastPosition(moved), logical(end), 10000);
        QCOMPARE(down.count(), 0);
        QCOMPARE(up.count(), 0);
    }
};

TARVIK_TEST_MAIN(X11GlobalInputMonitorTest)
#include "test_x11_global_input_monitor.moc"
