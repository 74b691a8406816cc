/*
 * Checks against a running X server that a barrier stops the pointer on its way up and lets other
 * moves pass, first raised directly and then through the shield that arms it. Input comes from
 * xdotool, and the pointer is read back over an XConnection that init() opens afresh for a test.
 * The barrier and the shield take logical coordinates while the server reports device pixels,
 * hence the divisions by dpr.
 */
#include "notch/interaction/drag_edge_shield.h"
#include "platform/linux/x11/x11_focus_backend.h"
#include "platform/linux/x11/x11_pointer_barrier.h"
#include "platform/pointer_location.h"
#include "x11_test_support.h"

#include <QElapsedTimer>
#include <QSignalSpy>

using namespace tarvik;
using namespace tarvik::testing;
using tarvik::x11::X11PointerBarrier;

namespace {

// The floor line of these tests, in device pixels, across x 100...300.
constexpr int kFloor = 200;

QPoint pointerNow(const XConnection& x)
{
    XReply<xcb_query_pointer_reply_t> r(
        xcb_query_pointer_reply(x.get(), xcb_query_pointer(x.get(), x.root()), nullptr), &std::free);
    return r ? QPoint(r->root_x, r->root_y) : QPoint(-1, -1);
}

// A relative move, as a mouse makes it: only these meet barriers (a warp jumps over).
QPoint moveBy(const XConnection& x, int dy)
{
    // The "--" ends the options, so that a negative dy is not taken for one.
    xdotool({QStringLiteral("mousemove_relative"), QStringLiteral("--"), QStringLiteral("0"), QString::number(dy)});
    x.sync();
    return pointerNow(x);
}

void warpTo(const XConnection& x, QPoint native)
{
    xdotool(at(native));
    x.sync();
}

} // namespace

class TestX11PointerBarrier : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void holdsOnlyUpwardMoves();
    void shieldLetsGoAfterTheRelease();

private:
    std::unique_ptr<XConnection> x_;
};

void TestX11PointerBarrier::init()
{
    x_ = std::make_unique<XConnection>();
    // A failed check leaves its test at once, perhaps with the button still down, so the button is
    // let go both here and in cleanup().
    xdotool({QStringLiteral("mouseup"), QStringLiteral("1")});
}

void TestX11PointerBarrier::cleanup()
{
    xdotool({QStringLiteral("mouseup"), QStringLiteral("1")});
    x_.reset();
}

void TestX11PointerBarrier::holdsOnlyUpwardMoves()
{
    const double dpr = QGuiApplication::primaryScreen()->devicePixelRatio();
    X11PointerBarrier barrier;
    QVERIFY(barrier.raise(100 / dpr, 300 / dpr, kFloor / dpr));
    xcb_flush(x_->get());

    // Starts 60 pixels below the floor: unhindered, a move of -100 would end at 160.
    warpTo(*x_, {200, 260});
    QVERIFY(xdotool({QStringLiteral("mousedown"), QStringLiteral("1")}));
    QCOMPARE(moveBy(*x_, -100).y(), kFloor); // up: held at the floor
    QCOMPARE(moveBy(*x_, 50).y(), kFloor + 50); // down: free
    warpTo(*x_, {200, 150});
    QCOMPARE(moveBy(*x_, 100).y(), 250); // from above, down through it
    warpTo(*x_, {400, 260});
    QCOMPARE(moveBy(*x_, -100).y(), 160); // beside it: free

    barrier.lower();
    warpTo(*x_, {200, 260});
    QCOMPARE(moveBy(*x_, -100).y(), 160);
}

void TestX11PointerBarrier::shieldLetsGoAfterTheRelease()
{
    const double dpr = QGuiApplication::primaryScreen()->devicePixelRatio();
    QtScheduler clock;
    CursorPointerLocation pointer;
    x11::X11FocusBackend focus;
    X11PointerBarrier barrier;
    // Declared after the barrier and the focus backend, so it is destroyed before them; it refers
    // to both.
    DragEdgeShield shield(clock, pointer, &barrier, [&focus] { return focus.pressedButtons(); });
    QSignalSpy released(&shield, &DragEdgeShield::released);

    warpTo(*x_, {200, 260});
    QVERIFY(xdotool({QStringLiteral("mousedown"), QStringLiteral("1")}));
    shield.arm(100 / dpr, 300 / dpr, 0, kFloor / dpr);
    QVERIFY(shield.isEnabled());
    QCOMPARE(moveBy(*x_, -100).y(), kFloor);
    QVERIFY(!shield.pointerInZone(0)); // on the floor, not in the band

    QVERIFY(focus.pressedButtons() & Qt::LeftButton); // what keeps the watchdog from disarming

    QElapsedTimer sinceRelease;
    QVERIFY(xdotool({QStringLiteral("mouseup"), QStringLiteral("1")}));
    sinceRelease.start();
    // Turns the event loop for up to 3 seconds; xdotool() blocks without turning it, so the signal
    // cannot slip by before this wait.
    QVERIFY(released.wait(3000));
    qInfo() << "barrier gone" << sinceRelease.elapsed() << "ms after the release";
    // The pointer still stands on the floor at 200, so a free move ends at 100.
    QCOMPARE(moveBy(*x_, -100).y(), kFloor - 100);
}

TARVIK_TEST_MAIN(TestX11PointerBarrier)
#include "test_x11_pointer_barrier.moc"
