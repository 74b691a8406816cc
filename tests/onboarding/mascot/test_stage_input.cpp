/*
 * Tests how StageInput turns mouse, pressure and finger input into calls on a DirectorPort, and
 * which mouse events it swallows. A RecordingPort stands in for the director and notes the calls
 * as text, so a test feeds events in order and compares the list. StageInput keeps state between
 * events, namely the current press and the finger gesture, so the order of events decides the
 * outcome, and the mouse events use one fixed StageFrame. Finger tests send a first frame as the
 * reference and a second one that spreads or turns.
 */
#include "onboarding/mascot/stage_input.h"

#include <QTest>

#include <limits>
#include "non_finite.h"

using namespace tarvik;
using Type = StageEvent::Type;

Q_DECLARE_METATYPE(std::vector<tarvik::SmileVec2>)

namespace {

using tarvik::testing::kNaN;

// Notes the calls in order as short strings. Its answers to grab and beginFingers are set by the
// test, which is how a refusing director is played.
class RecordingPort final : public DirectorPort {
public:
    QStringList calls;
    bool grants = false;
    bool takesFingers = true;
    // Held apart from calls because they are compared as numbers with a tolerance, so pinch and
    // twist updates do not show in the call lists.
    std::vector<double> pinches, twists;

    void poke(SmileFace::Zone z) override { calls << QStringLiteral("poke %1").arg(SmileFace::name(z.where)); }
    void startle() override { calls << "startle"; }
    bool grab() override
    {
        calls << "grab";
        return grants;
    }
    void drag(SmileVec2 o) override { calls << QStringLiteral("drag %1 %2").arg(o.x).arg(o.y); }
    void letGo() override { calls << "letGo"; }
    void release(SmileFace::Zone z, int clicks) override
    {
        calls << QStringLiteral("release %1 %2").arg(SmileFace::name(z.where)).arg(clicks);
    }
    void pressureChanged(int stage, double p) override { calls << QStringLiteral("pressure %1 %2").arg(stage).arg(p); }
    void lean(std::optional<SmileFace::Zone>, double amount) override { calls << QStringLiteral("lean %1").arg(amount); }
    void relaxLean() override { calls << "relax"; }
    bool beginFingers(std::optional<SmileFace::Zone>) override
    {
        calls << "beginFingers";
        return takesFingers;
    }
    void pinchChanged(double a) override { pinches.push_back(a); }
    void twistChanged(double a) override { twists.push_back(a); }
    void endFingers() override { calls << "endFingers"; }
    void cancelPress() override { calls << "cancelPress"; }
};

// C = 1 and the face's centre (174, 178) at the stage's (500, 500): stage points read as
// face points shifted by (326, 322). The nose is at face (160, 120).
const StageFrame kInputFrame{QPointF(500, 500), 1.0, {0, 0}};
// The nose at (160, 120) less the centre at (174, 178) gives (-14, -58), so on the stage it lies
// at (486, 442).
const QPointF kInputNose(500 - 14, 500 - 58);
// 400 points to the right of the centre, far enough out for a press to count as beside the face.
const QPointF kBeside(500 + 400, 500);

// Other fields keep the StageEvent defaults. A test that needs another window, a hidden stage or a
// pressure sets it afterwards.
StageEvent ev(Type type, QPointF at, int clicks = 1)
{
    StageEvent e;
    e.type = type;
    e.point = at;
    e.clicks = clicks;
    return e;
}

} // namespace

class TestStageInput : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Rows: events as "kind dx" (down/drag/up/pressure/hidden-up, drag by dx points from
    // the nose), the director's grab answer, the calls and which events were swallowed.
    void pressTable_data()
    {
        QTest::addColumn<QStringList>("events");
        QTest::addColumn<bool>("grants");
        QTest::addColumn<QStringList>("calls");
        QTest::addColumn<QString>("swallowed");
        QTest::newRow("click on the face") << QStringList{"down", "up"} << false
                                           << QStringList{"poke nose", "release nose 1"} << "11";
        // A press beside the face startles it but is not swallowed, and as no press was begun the
        // mouse-up passes too.
        QTest::newRow("click beside the face") << QStringList{"beside", "up"} << false << QStringList{"startle"} << "00";
        // The limit is strict: a drag of exactly 5 points stays a click, 6 asks for a grab.
        QTest::newRow("5 points stays a press") << QStringList{"down", "drag 5", "up"} << false
                                                << QStringList{"poke nose", "release nose 1"} << "111";
        QTest::newRow("beyond 5 grabs") << QStringList{"down", "drag 6", "drag 8", "up"} << true
                                        << QStringList{"poke nose", "grab", "drag 6 0", "drag 8 0", "letGo"} << "1111";
        // A refusal is not remembered: each further drag beyond the limit asks again, hence two
        // grabs. The mouse-up then still counts as a click.
        QTest::newRow("a refused grab still clicks")
            << QStringList{"down", "drag 6", "drag 8", "up"} << false
            << QStringList{"poke nose", "grab", "grab", "release nose 1"} << "1111";
        QTest::newRow("pressure only while down")
            << QStringList{"pressure", "down", "pressure", "up"} << false
            << QStringList{"poke nose", "pressure 1 0.5", "release nose 1"} << "0111";
        // Once the face is being dragged, pressure neither reaches the director nor is swallowed,
        // hence the 0 in third place.
        QTest::newRow("pressure while dragging passes")
            << QStringList{"down", "drag 9", "pressure", "up"} << true
            << QStringList{"poke nose", "grab", "drag 9 0", "letGo"} << "1101";
        QTest::newRow("a lone mouse-up passes") << QStringList{"up"} << false << QStringList{} << "0";
        QTest::newRow("another window passes") << QStringList{"other-down", "up"} << false << QStringList{} << "00";
        // A mouse-up while the stage is hidden ends the press with cancelPress, not release, so no
        // click reaction follows. It is passed on, and so is the next mouse-up, for which no press
        // is left.
        QTest::newRow("a hidden stage passes, a held press still ends")
            << QStringList{"down", "hidden-up", "up"} << false << QStringList{"poke nose", "cancelPress"} << "100";
    }
    void pressTable()
    {
        QFETCH(QStringList, events);
        QFETCH(bool, grants);
        QFETCH(QStringList, calls);
        QFETCH(QString, swallowed);
        RecordingPort port;
        port.grants = grants;
        StageInput input(port);
        QString got;
        for (const QString& e : events) {
            const QStringList parts = e.split(' ');
            StageEvent event;
            if (parts[0] == "down") event = ev(Type::mouseDown, kInputNose);
            else if (parts[0] == "beside") event = ev(Type::mouseDown, kBeside);
            else if (parts[0] == "drag") event = ev(Type::dragged, kInputNose + QPointF(parts[1].toDouble(), 0));
            else if (parts[0] == "up") event = ev(Type::mouseUp, kInputNose);
            else if (parts[0] == "pressure") {
                event = ev(Type::pressure, kInputNose);
                event.stage = 1;
                event.pressure = 0.5;
            } else if (parts[0] == "other-down") {
                event = ev(Type::mouseDown, kInputNose);
                event.sameWindow = false;
            } else if (parts[0] == "hidden-up") {
                event = ev(Type::mouseUp, kInputNose);
                event.stageShown = false;
            }
            // Adds one digit per event, 1 for swallowed and 0 for passed on, to match the last
            // column.
            got += input.handle(event, kInputFrame) ? '1' : '0';
        }
        QCOMPARE(port.calls, calls);
        QCOMPARE(got, swallowed);
    }

    void doubleClickCountsTwo()
    {
        // The limits are 0.4 s and a distance of 5. The second press comes 0.3 s later and about
        // 2.2 away, the third 0.6 s later, and the fourth only 0.1 s later but 18 away.
        ClickCounter counter(0.4, 5);
        QCOMPARE(counter.press({10, 10}, 1.0), 1);
        QCOMPARE(counter.press({12, 11}, 1.3), 2);
        QCOMPARE(counter.count(), 2);
        QCOMPARE(counter.press({12, 11}, 1.9), 1);   // too late
        QCOMPARE(counter.press({30, 11}, 2.0), 1);   // too far
        RecordingPort port;
        StageInput input(port);
        input.handle(ev(Type::mouseDown, kInputNose), kInputFrame);
        // The mouse-down carried a count of 1 and the mouse-up 2, so the count passed to release
        // is that of the mouse-up.
        input.handle(ev(Type::mouseUp, kInputNose, 2), kInputFrame);
        QCOMPARE(port.calls.last(), QStringLiteral("release nose 2"));
    }

    void abandoningEndsPressAndGesture()
    {
        RecordingPort port;
        StageInput input(port);
        input.handle(ev(Type::mouseDown, kInputNose), kInputFrame);
        const SmileVec2 a{0, 0}, b{1, 0}, wide{1.2, 0};
        const std::vector<SmileVec2> start{a, b}, spread{a, wide};
        // The first frame only sets the reference distance. The 20 % spread in the second one
        // begins the gesture.
        input.handleFingers(start, true, {160, 120});
        input.handleFingers(spread, true, {160, 120});
        QVERIFY(input.fingersOn());
        // Press and gesture are open at the same time here, and abandoning must close both, so the
        // director is not left waiting for an end to either.
        input.abandon();
        QCOMPARE(port.calls, (QStringList{"poke nose", "beginFingers", "cancelPress", "endFingers"}));
        QCOMPARE(input.press(), StageInput::Press::none);
        // The mouse-up that follows is not the face's.
        QVERIFY(!input.handle(ev(Type::mouseUp, kInputNose), kInputFrame));
    }

    void fingers_data()
    {
        QTest::addColumn<std::vector<SmileVec2>>("second");
        QTest::addColumn<SmileVec2>("pointer");
        QTest::addColumn<bool>("begins");
        // A 5 % spread is taken for unsteady fingers, while 9 % in the next row is enough to
        // begin.
        QTest::newRow("still fingers") << std::vector<SmileVec2>{{0, 0}, {1.05, 0}} << SmileVec2{160, 120} << false;
        QTest::newRow("a 9 % spread") << std::vector<SmileVec2>{{0, 0}, {1.09, 0}} << SmileVec2{160, 120} << true;
        // The second finger moves along the unit circle, so the distance stays 1 and the turn
        // alone has to begin the gesture.
        QTest::newRow("a 0.13 rad turn")
            << std::vector<SmileVec2>{{0, 0}, {std::cos(0.13), std::sin(0.13)}} << SmileVec2{160, 120} << true;
        // The spread of 50 % would be ample, but the pointer is 300 units from the face's centre.
        QTest::newRow("pointer far from the face")
            << std::vector<SmileVec2>{{0, 0}, {1.5, 0}} << SmileVec2{174 + 300, 178} << false;
    }
    void fingers()
    {
        QFETCH(std::vector<SmileVec2>, second);
        QFETCH(SmileVec2, pointer);
        QFETCH(bool, begins);
        RecordingPort port;
        StageInput input(port);
        const std::vector<SmileVec2> first{{0, 0}, {1, 0}};
        input.handleFingers(first, true, pointer);
        input.handleFingers(second, true, pointer);
        QCOMPARE(input.fingersOn(), begins);
        QCOMPARE(port.calls.contains("beginFingers"), begins);
    }

    void refusalSticksUntilTheFingersLift()
    {
        RecordingPort port;
        StageInput input(port);
        const std::vector<SmileVec2> a{{0, 0}, {1, 0}}, b{{0, 0}, {1.5, 0}};
        input.handleFingers(a, true, {174 + 300, 178});
        input.handleFingers(b, true, {174 + 300, 178});
        input.handleFingers(a, true, {160, 120});  // now over the face
        // The same spread over the face would begin a gesture if it were fresh. The refusal holds
        // for as long as the fingers stay down, and the empty frame further on clears it.
        input.handleFingers(b, true, {160, 120});
        QVERIFY(!input.fingersOn() && !port.calls.contains("beginFingers"));
        input.handleFingers({}, true, {160, 120});  // lifted
        input.handleFingers(a, true, {160, 120});
        input.handleFingers(b, true, {160, 120});
        QVERIFY(input.fingersOn());
    }

    void pinchAndTwistShaping()
    {
        RecordingPort port;
        StageInput input(port);
        const std::vector<SmileVec2> a{{0, 0}, {1, 0}};
        input.handleFingers(a, true, {160, 120});
        const double ratio = 1.5;
        const std::vector<SmileVec2> b{{0, 0}, {ratio, 0}};
        // The ratio is measured from the first frame, not from the point where the gesture began,
        // so the full 1.5 counts.
        input.handleFingers(b, true, {160, 120});
        const double L = std::log(ratio);
        // Small pinches pass at 0.3 + 0.21 / 0.7 = 0.6 of the log spread, and large ones flatten
        // toward 0.3. A ratio of 1.5 has a log of about 0.405 and comes out near 1.24.
        QVERIFY(std::abs(port.pinches.back() - std::exp(0.3 * L + 0.21 * (1 - std::exp(-L / 0.7)))) < 1e-12);
        QCOMPARE(port.twists.back(), 0.0);
        // Trading places adds π to the angle, which is no turn.
        const std::vector<SmileVec2> swapped{{ratio, 0}, {0, 0}};
        input.handleFingers(swapped, true, {160, 120});
        QVERIFY(std::abs(port.twists.back()) < 1e-12);
        const double T = 0.3;
        const std::vector<SmileVec2> turned{{0, 0}, {ratio * std::cos(T), ratio * std::sin(T)}};
        input.handleFingers(turned, true, {160, 120});
        // Twists are damped by the same kind of curve, also starting at a slope of 0.6. A turn of
        // 0.3 rad gives 0.09 + 0.0816, about 0.17.
        QVERIFY(std::abs(port.twists.back() - (0.3 * T + 0.44999999999999996 * (1 - std::exp(-T / 1.5)))) < 1e-9);
    }

    void badContactsAndPressure()
    {
        RecordingPort port;
        StageInput input(port);
        const std::vector<SmileVec2> a{{0, 0}, {1, 0}};
        // Contacts on the same spot have no distance to divide by and no angle, and three contacts
        // make no pair.
        const std::vector<SmileVec2> nan{{kNaN, 0}, {1, 0}}, same{{1, 1}, {1, 1}}, three{{0, 0}, {1, 0}, {2, 0}};
        // The frames run one after another through the same input, so the valid last one also
        // shows that nothing left by the bad ones, and no NaN pointer, starts a gesture.
        for (const auto& frame : {nan, same, three, a}) input.handleFingers(frame, true, {kNaN, kNaN});
        QVERIFY(port.pinches.empty() && port.twists.empty());
        // Pressure: NaN and negative read as none; huge is held at 2000; only a still pointer leans.
        input.pointerMoved(1.0);
        input.handleTrackpadPressure(kNaN, 5.0, true, {160, 120});
        input.handleTrackpadPressure(-4, 5.0, true, {160, 120});
        // Held at 2000, the pressure gives a lean of (2000 - 50) / 90, about 21.7.
        input.handleTrackpadPressure(1e9, 5.0, true, {160, 120});
        // 140 would lean by (140 - 50) / 90 = 1, but the pointer moved just 0.1 s before, so the
        // face relaxes.
        input.handleTrackpadPressure(140, 1.1, true, {160, 120});
        QCOMPARE(port.calls, (QStringList{"relax", "relax", QStringLiteral("lean %1").arg((2000.0 - 50) / 90), "relax"}));
        // A pressure event with NaN pressure on a press reads 0.
        input.handle(ev(Type::mouseDown, kInputNose), kInputFrame);
        StageEvent p = ev(Type::pressure, kInputNose);
        p.pressure = kNaN;
        // A stage of 9 reaches the director as 2. The event is still swallowed, since a press is
        // on.
        p.stage = 9;
        QVERIFY(input.handle(p, kInputFrame));
        QCOMPARE(port.calls.last(), QStringLiteral("pressure 2 0"));
    }
};

TARVIK_TEST_APPLESS_MAIN(TestStageInput)
#include "test_stage_input.moc"
