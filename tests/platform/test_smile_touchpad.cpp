/*
 * Checks what SmileTouchpad hands to its sinks, and that its backend runs only while there is a
 * sink. Input goes in as contacts through contactFrame(), or as native gestures that
 * NativeGestureTouchpad turns into two fingers. Frames come out when the event loop turns, so the
 * tests feed their input, call settle() and only then look at what was received.
 */
#include "platform/smile_touchpad.h"

#include <QGuiApplication>
#include <QNativeGestureEvent>
#include <QPointingDevice>
#include <QTest>
#include <QWindow>

#include <cmath>
#include <limits>

using namespace tarvik;
using Contact = SmileTouchpad::Contact;

namespace {

struct CountingBackend final : SmileTouchpad::Backend {
    int starts = 0;
    int stops = 0;
    void start(SmileTouchpad&) override { ++starts; }
    void stop() override { ++stops; }
};

struct Received {
    std::vector<TouchpadFrame> frames;
    // The sink points back at this object, which must therefore stay at its address while the
    // reader may call it.
    TouchpadContacts::Sink sink()
    {
        return [this](const TouchpadFrame& f) { frames.push_back(f); };
    }
};

void settle() { QCoreApplication::processEvents(); }

void sendGesture(QWindow& w, Qt::NativeGestureType type, double value, int fingers = 2)
{
    // sendEvent() delivers before it returns, so gestures arrive in the order of the calls; only
    // the resulting frames wait for settle().
    QNativeGestureEvent e(type, QPointingDevice::primaryPointingDevice(), fingers, QPointF(10, 10), QPointF(10, 10),
                          QPointF(10, 10), value, QPointF());
    QCoreApplication::sendEvent(&w, &e);
}

} // namespace

class TestSmileTouchpad : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void startsAndStopsWithItsSinks();
    void framesWorthDelivering();
    void gesturesBecomeTwoFingerFrames();
    void noBackendNoFrames();
};

void TestSmileTouchpad::startsAndStopsWithItsSinks()
{
    auto owned = std::make_unique<CountingBackend>();
    // The reader takes ownership below, so this reference is good only as long as the reader
    // lives.
    CountingBackend& backend = *owned;
    SmileTouchpad reader(std::move(owned));
    int a = 0, b = 0;
    reader.addSink(&a, [](const TouchpadFrame&) {});
    // The address is the key of a sink. Adding it again must not start the backend twice, and
    // removing it twice must not stop the backend while the other key is still there.
    reader.addSink(&a, [](const TouchpadFrame&) {});
    reader.addSink(&b, [](const TouchpadFrame&) {});
    QCOMPARE(backend.starts, 1);
    reader.removeSink(&a);
    reader.removeSink(&a);
    QCOMPARE(backend.stops, 0);
    reader.removeSink(&b);
    QCOMPARE(backend.stops, 1);
    reader.addSink(&a, [](const TouchpadFrame&) {});
    QCOMPARE(backend.starts, 2);
}

void TestSmileTouchpad::framesWorthDelivering()
{
    SmileTouchpad reader(std::make_unique<CountingBackend>());
    Received got;
    reader.addSink(&got, got.sink());
    const QPointF p(0.4, 0.2), q(0.6, 0.2), r(0.5, 0.5);
    const Contact hovering{r, 900, false};
    // One finger pressing, beside a contact that does not touch.
    reader.contactFrame(std::vector<Contact>{{p, 700}, hovering});
    // Pressure is capped, so 2500 arrives as 2000.
    reader.contactFrame(std::vector<Contact>{{p, 2500}});
    // A pressure that is not a number arrives as 0, and the finger still counts.
    reader.contactFrame(std::vector<Contact>{{p, std::numeric_limits<double>::quiet_NaN()}});
    // Pressure is told for a lone finger only: two fingers at 300 each give 0.
    reader.contactFrame(std::vector<Contact>{{p, 300}, {q, 300}});
    reader.contactFrame(std::vector<Contact>{{p}, {q}, {r}});
    // The repeated three fingers give no second frame, and neither does the lift right after them.
    // The next frame delivered is the one with two fingers.
    reader.contactFrame(std::vector<Contact>{{p}, {q}, {r}});
    reader.contactFrame({});
    reader.contactFrame(std::vector<Contact>{{p}, {q}});
    reader.contactFrame({});
    // The fingers are already up, so a second empty frame is dropped.
    reader.contactFrame({});
    QVERIFY(got.frames.empty());  // delivered on the GUI thread's next turn
    settle();
    // Ten frames went in and seven come out, each as its number of fingers and its pressure.
    const std::vector<std::pair<int, double>> expected{{1, 700}, {1, 2000}, {1, 0}, {2, 0}, {3, 0}, {2, 0}, {0, 0}};
    QCOMPARE(got.frames.size(), expected.size());
    for (std::size_t k = 0; k < expected.size(); ++k) {
        QCOMPARE(int(got.frames[k].fingers.size()), expected[k].first);
        QCOMPARE(got.frames[k].pressure, expected[k].second);
    }
    // The hovering contact was left out, and the position of the touching one came through
    // unchanged.
    QCOMPARE(got.frames[0].fingers[0], p);
}

void TestSmileTouchpad::gesturesBecomeTwoFingerFrames()
{
    auto owned = std::make_unique<NativeGestureTouchpad>();
    NativeGestureTouchpad& gestures = *owned;
    SmileTouchpad reader(std::move(owned));
    QWindow window;
    sendGesture(window, Qt::BeginNativeGesture, 0);
    QVERIFY(!gestures.running());  // no sink, no filter
    Received got;
    reader.addSink(&got, got.sink());
    QVERIFY(gestures.running());
    sendGesture(window, Qt::BeginNativeGesture, 0);
    sendGesture(window, Qt::ZoomNativeGesture, 0.25);
    sendGesture(window, Qt::RotateNativeGesture, 30);
    sendGesture(window, Qt::ZoomNativeGesture, std::numeric_limits<double>::infinity());
    sendGesture(window, Qt::ZoomNativeGesture, 0.25);
    sendGesture(window, Qt::EndNativeGesture, 0);
    settle();
    struct Want {
        double ratio;
        double degrees;
    };
    // Zoom steps add up: 1 + 0.25 + 0.25 = 1.5, where multiplying would give 1.5625. Zoom and
    // rotation each keep what the other has reached, and the infinite step gives no frame.
    const Want want[] = {{1, 0}, {1.25, 0}, {1.25, 30}, {1.5, 30}};
    // The one frame more is the empty one that ends the gesture.
    QCOMPARE(got.frames.size(), std::size(want) + 1);
    // The vector from the first finger to the second: its length against that of the first frame
    // is the zoom, its direction the rotation.
    const auto span = [](const TouchpadFrame& f) { return f.fingers[1] - f.fingers[0]; };
    const double base = std::hypot(span(got.frames[0]).x(), span(got.frames[0]).y());
    for (std::size_t k = 0; k < std::size(want); ++k) {
        const QPointF v = span(got.frames[k]);
        QCOMPARE(int(got.frames[k].fingers.size()), 2);
        QVERIFY(std::abs(std::hypot(v.x(), v.y()) / base - want[k].ratio) < 1e-9);
        QVERIFY(std::abs(std::atan2(v.y(), v.x()) * 180 / M_PI - want[k].degrees) < 1e-9);
        // The fingers spread and turn about a centre that stays in place, at 0.5 across and 0.5 /
        // 1.6 = 0.3125 down.
        const QPointF centre = (got.frames[k].fingers[0] + got.frames[k].fingers[1]) / 2;
        QVERIFY(std::abs(centre.x() - 0.5) < 1e-12 && std::abs(centre.y() - 0.5 / 1.6) < 1e-12);
    }
    QVERIFY(got.frames.back().fingers.empty());
    // A three-finger gesture after a lift gives the sinks nothing.
    sendGesture(window, Qt::BeginNativeGesture, 0, 3);
    sendGesture(window, Qt::EndNativeGesture, 0, 3);
    settle();
    QCOMPARE(got.frames.size(), std::size(want) + 1);
    reader.removeSink(&got);
    QVERIFY(!gestures.running());
    // With its last sink gone the backend no longer listens, so this gesture must leave the count
    // of frames as it was.
    sendGesture(window, Qt::BeginNativeGesture, 0);
    settle();
    QCOMPARE(got.frames.size(), std::size(want) + 1);
}

void TestSmileTouchpad::noBackendNoFrames()
{
    // Built without a backend: a sink can still be added, but gestures sent to a window lead to no
    // frames.
    SmileTouchpad reader;
    Received got;
    reader.addSink(&got, got.sink());
    QWindow window;
    sendGesture(window, Qt::BeginNativeGesture, 0);
    sendGesture(window, Qt::ZoomNativeGesture, 0.5);
    settle();
    QVERIFY(got.frames.empty());
}

TARVIK_TEST_MAIN(TestSmileTouchpad)
#include "test_smile_touchpad.moc"
