// Pictures of windows and the transitions through them, on a real X server.
#include "app/windows/animated_window.h"
#include "app/windows/window_snapshot.h"
#include "ui-kit/frame_pump.h"
#include "platform/linux/x11/x11_input_region.h"
#include "platform/scheduler.h"

#include <QGuiApplication>
#include <QPainter>
#include <QProcess>
#include <QQmlEngine>
#include <QQuickWindow>
#include <QRasterWindow>
#include <QScreen>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>

using namespace tarvik;

namespace {

// A plain blue window to lie below the red one, so each captured pixel tells by its colour which
// window it came from.
class Backdrop final : public QRasterWindow {
protected:
    void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(QRect(QPoint(), size()), Qt::blue); }
};

// Bypassing the window manager keeps it from moving or framing the window, so the geometry asked
// for is the one the pixel positions below rely on.
std::unique_ptr<QQuickWindow> redWindow(QRect geometry)
{
    auto window = std::make_unique<QQuickWindow>();
    window->setFlags(Qt::FramelessWindowHint | Qt::X11BypassWindowManagerHint);
    window->setColor(Qt::red);
    window->setGeometry(geometry);
    return window;
}

bool shownAndDrawn(QQuickWindow& window)
{
    // The spy is made before show(), so a first frame that is swapped while waiting for exposure
    // is still counted; otherwise the wait goes on for up to 5 s. Exposure alone does not prove
    // that anything has been drawn.
    QSignalSpy swapped(&window, &QQuickWindow::frameSwapped);
    window.show();
    return QTest::qWaitForWindowExposed(&window) && (swapped.count() > 0 || swapped.wait(5000));
}

QColor pixel(const QImage& image, int x, int y)
{
    // QColor made from a QRgb value ignores the alpha, so the comparison is on colour alone,
    // whatever alpha the captured format carries.
    return QColor(image.pixel(x, y)).toRgb();
}

} // namespace

class TestWindowsX11 : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The rect starts 30 left of the red window at x 100, so it covers global x 70 to 129. Column
    // 10 is global 80, where the blue window shows; column 45 is global 115, inside the red one.
    void capturesTheWindowAloneAndWithWhatLiesBelow()
    {
        Backdrop below;
        below.setFlags(Qt::FramelessWindowHint | Qt::X11BypassWindowManagerHint);
        below.setGeometry(40, 40, 500, 400);
        below.show();
        QVERIFY(QTest::qWaitForWindowExposed(&below));
        auto window = redWindow(QRect(100, 100, 200, 150));
        QVERIFY(shownAndDrawn(*window));

        using window_snapshot::CaptureOption;
        // Takes a new picture at each call, which the retries below need in order to see the
        // server's state change.
        const auto capture = [&] {
            return window_snapshot::windowSnapshotImage(window.get(), CaptureOption::windowAndBelow,
                                                        QRectF(-30, 10, 60, 40));
        };
        // Until the server shows both windows.
        QTRY_COMPARE(pixel(capture(), 10, 20), QColor(Qt::blue));
        QTRY_COMPARE(pixel(capture(), 45, 20), QColor(Qt::red));
        // This rect lies wholly inside the window, so it needs nothing from the window below.
        const QImage alone = window_snapshot::windowSnapshotImage(window.get(), CaptureOption::windowOnly,
                                                                  QRectF(10, 10, 50, 40));
        QCOMPARE(alone.size(), QSize(50, 40));
        QCOMPARE(pixel(alone, 25, 20), QColor(Qt::red));

        // Reaching left of the window: the other window shows there.
        const QImage withBelow = capture();
        QCOMPARE(withBelow.size(), QSize(60, 40));
        QCOMPARE(pixel(withBelow, 10, 20), QColor(Qt::blue));
        QCOMPARE(pixel(withBelow, 45, 20), QColor(Qt::red));

        QVERIFY(window_snapshot::windowSnapshotImage(window.get(), CaptureOption::windowOnly, QRectF(10, 10, 0.5, 40))
                    .isNull());

        // The window's own pixels, recovered from the two pictures.
        window->hide();
        // Hiding takes effect on the server some time after the call. The picture used as the
        // backdrop must not show red any more, or the difference on the right would be zero and
        // the window's pixels would come out transparent.
        QTRY_COMPARE(pixel(capture(), 45, 20), QColor(Qt::blue));
        // On the left both pictures are blue, which gives alpha 0. On the right red against blue
        // differs by the full 255, which gives an opaque red pixel.
        const auto own = window_snapshot::extractForeground(withBelow, capture(), QSizeF(60, 40));
        QVERIFY(own);
        const uchar* left = own->constScanLine(20) + 4 * 10;
        const uchar* right = own->constScanLine(20) + 4 * 45;
        QCOMPARE(int(left[3]), 0);
        QCOMPARE(int(right[3]), 255);
        QCOMPARE(int(right[0]), 255);
    }

    void anOverlayLiesOverTheRectAndTakesNoInput()
    {
        auto window = redWindow(QRect(200, 150, 300, 200));
        QVERIFY(shownAndDrawn(*window));
        QImage image(40, 30, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::green);
        auto overlay = window_snapshot::makeSnapshotOverlayPanel(window.get(), image, QRectF(20, 10, 40, 30));
        QVERIFY(overlay);
        QVERIFY(QTest::qWaitForWindowExposed(overlay.get()));
        // The rect is given in the window's coordinates: 200 + 20 = 220 and 150 + 10 = 160.
        QCOMPARE(overlay->geometry(), QRect(220, 160, 40, 30));
        QVERIFY(overlay->flags() & Qt::WindowTransparentForInput);
        // The transient parent ties the overlay to its window, so a window manager keeps it above
        // that window.
        QCOMPARE(overlay->transientParent(), window.get());
    }

    // Runs the whole path with a real clock, real frames and real captures, so each step is
    // awaited with a time limit. Without xcompmgr on the machine the test is skipped, not failed.
    void transitionsRunUnderACompositingManager()
    {
        const QString compositor = QStandardPaths::findExecutable(QStringLiteral("xcompmgr"));
        if (compositor.isEmpty())
            QSKIP("xcompmgr is not installed");
        QProcess manager;
        manager.start(compositor, {});
        QVERIFY(manager.waitForStarted());
        x11::X11InputRegion region;
        // A started process has not necessarily taken over compositing yet. A window shown too
        // early would find no compositor and open plainly, without a flight.
        QTRY_VERIFY_WITH_TIMEOUT(region.compositingManagerRunning(QGuiApplication::primaryScreen()), 5000);

        QtScheduler clock;
        QQmlEngine engine;
        engine.addImportPath(QStringLiteral("qrc:/"));
        AnimatedWindow::Deps deps;
        deps.clock = &clock;
        deps.engine = &engine;
        // Asks the server at each call. region is captured by reference and is declared before the
        // animated window, so it outlives it.
        deps.compositing = [&region](QScreen* s) { return region.compositingManagerRunning(s); };
        deps.pumps = [](QQuickWindow* w, std::function<void()> tick) {
            return WindowFramePump::create(w, std::move(tick));
        };
        auto window = std::make_unique<QQuickWindow>();
        window->setColor(Qt::darkCyan);
        window->resize(420, 260);
        AnimatedWindow animated(std::move(window), nullptr, QPointF(756, 0), deps);
        QStringList log;
        animated.whileClosing = [&] { log << "whileClosing"; };
        animated.onClose = [&] { log << "onClose"; };

        QSignalSpy finished(&animated, &AnimatedWindow::transitionFinished);
        animated.showAnimated();
        QTRY_VERIFY_WITH_TIMEOUT(animated.transitionWindow(), 5000);
        animated.close(); // dropped: the opening runs
        QVERIFY(finished.wait(10000));
        // Taking the entry out leaves the spy empty for the closing flight.
        QCOMPARE(finished.takeFirst().first().toBool(), false);
        QVERIFY(log.isEmpty());
        QVERIFY(animated.window()->isVisible());
        QCOMPARE(animated.window()->opacity(), 1.0);
        QVERIFY(!animated.transitionWindow());

        animated.close();
        // Once the flight's window exists, whileClosing has been called and onClose has not; the
        // second callback is checked after the flight's end.
        QTRY_VERIFY_WITH_TIMEOUT(animated.transitionWindow(), 5000);
        QCOMPARE(log, QStringList{"whileClosing"});
        QVERIFY(finished.wait(10000));
        QCOMPARE(log, (QStringList{"whileClosing", "onClose"}));
        QVERIFY(!animated.window()->isVisible());
        // Reached only when all checks pass, since a failed one returns early; QProcess's
        // destructor then kills the compositor instead.
        manager.terminate();
        manager.waitForFinished(3000);
    }
};

TARVIK_TEST_MAIN(TestWindowsX11)
#include "test_windows_x11.moc"
