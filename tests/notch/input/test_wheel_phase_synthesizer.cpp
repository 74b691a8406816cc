// Recorded wheel sequences through the phase synthesizer on virtual time.
#include "notch/input/wheel_phase_synthesizer.h"
#include "platform/natural_scrolling.h"
#include "recorded_gestures.h"

#include <QPointingDevice>
#include <QTest>
#include <QWheelEvent>

using namespace tarvik;
using namespace tarvik::testing;


namespace {

// Checks that wheel events without phases come out as whole gestures, and that detents outside a
// gesture stay plain ticks. Samples are written as short strings, so an entire output sequence
// compares with a list in one step. The row-driven test plays recordings on a fake scheduler, and
// the two tests after it move the clock or call the end by hand to pin when a gesture closes and
// that its timer goes away. The first test stands apart: it builds a real QWheelEvent to check the
// direction of movement.
QString describe(const ScrollSample& s)
{
    const auto name = [](ScrollPhase p) {
        switch (p) {
        case ScrollPhase::began: return QStringLiteral("began");
        case ScrollPhase::changed: return QStringLiteral("changed");
        case ScrollPhase::ended: return QStringLiteral("ended");
        case ScrollPhase::cancelled: return QStringLiteral("cancelled");
        case ScrollPhase::mayBegin: return QStringLiteral("mayBegin");
        case ScrollPhase::stationary: return QStringLiteral("stationary");
        case ScrollPhase::none: break;
        }
        // Reached for a sample with no phase, which is how a detent outside a gesture shows up.
        return QStringLiteral("tick");
    };
    // Without the prefix, the end of momentum would read the same as the end of the gesture before
    // it.
    const QString phase = s.isMomentum() ? QStringLiteral("momentum ") + name(s.momentumPhase) : name(s.phase);
    // A sample without movement is its phase name alone, so an expected "began" or "ended" also
    // asserts a zero delta.
    if (s.delta.isNull())
        return phase;
    return QStringLiteral("%1 %2,%3").arg(phase).arg(s.delta.x()).arg(s.delta.y());
}

QStringList times(const QString& entry, int n)
{
    QStringList l;
    for (int i = 0; i < n; ++i)
        l << entry;
    return l;
}

} // namespace

class WheelPhaseSynthesizerTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void naturallyScrollingDevicesFollowTheFingers()
    {
        // 42 is the system id, the one id the fake platform below answers true for. A lookup by
        // another id would leave the delta unturned.
        QPointingDevice touchpad(QStringLiteral("touchpad"), 42, QInputDevice::DeviceType::TouchPad,
                                 QPointingDevice::PointerType::Finger, QInputDevice::Capability::Scroll, 2, 0);
        // X11 hands over a naturally scrolling device's deltas already turned, unmarked.
        const QWheelEvent e(QPointF(5, 5), QPointF(5, 5), QPoint(), QPoint(0, -24), Qt::NoButton, Qt::NoModifier,
                            Qt::NoScrollPhase, false, Qt::MouseEventNotSynthesized, &touchpad);
        // The baseline is taken without any answers, so the checks below depend on the sign alone
        // and not on the scale from angle to points.
        const double traditional = tarvik::scrollSampleFrom(e).delta.y();
        struct Platform final : tarvik::NaturalScrolling {
            std::optional<bool> enabled(qint64 id) const override
            {
                ++asked;
                return id == 42;
            }
            // Mutable because enabled() is const yet has to count its calls.
            mutable int asked = 0;
        } platform;
        tarvik::NaturalScrollingAnswers answers(&platform);
        const tarvik::ScrollSample natural = tarvik::scrollSampleFrom(e, &answers);
        // The event itself was built with its inverted flag false, so the mark can only come from
        // the platform's answer.
        QVERIFY(natural.inverted);
        QCOMPARE(natural.delta.y(), -traditional);
        tarvik::scrollSampleFrom(e, &answers); // the answer is kept, not asked per event
        QCOMPARE(platform.asked, 1);
        // Without the platform's answers the event is believed.
        tarvik::NaturalScrollingAnswers none;
        QCOMPARE(tarvik::scrollSampleFrom(e, &none).delta.y(), traditional);
        QCOMPARE(tarvik::scrollSampleFrom(e).delta.y(), traditional);
    }

    void recordedSequences_data()
    {
        QTest::addColumn<Recording>("recording");
        QTest::addColumn<QStringList>("expected");

        // The first event yields two samples, a began without movement and a changed with its
        // delta, so ten events give twelve entries including the end.
        QTest::newRow("slow two-finger scroll, device reported as a mouse")
            << slowTwoFingerScroll() << QStringList{"began"} + times("changed 0,2", 10) + QStringList{"ended"};
        // An angle step of 120 is 15 pt, the same size as a wheel detent. Inside a gesture it must
        // come out as a change and not as a tick.
        QTest::newRow("fast flick up keeps a 120 delta inside the gesture")
            << fastFlickUp()
            << QStringList{"began", "changed 0,-5", "changed 0,-10", "changed 0,-15", "changed 0,-17",
                           "changed 0,-17", "changed 0,-15", "changed 0,-12", "changed 0,-8", "ended"};
        QTest::newRow("reversal stays one gesture")
            << reversal() << QStringList{"began"} + times("changed 0,4", 4) + times("changed 0,-4", 4) + QStringList{"ended"};
        QTest::newRow("diagonal") << diagonal() << QStringList{"began"} + times("changed 3,3", 6) + QStringList{"ended"};
        QTest::newRow("horizontal swipe")
            << horizontalSwipe() << QStringList{"began"} + times("changed 5,0", 6) + QStringList{"ended"};
        QTest::newRow("mouse-wheel detents stay plain ticks") << wheelDetents() << times("tick 0,15", 3);
        // The silence closes the first gesture before the second begins, so the opposite direction
        // lands in a gesture of its own.
        QTest::newRow("burst, silence, burst")
            << burstThenSilence()
            << QStringList{"began"} + times("changed 0,2", 3) + QStringList{"ended", "began"} + times("changed 0,-2", 3)
                   + QStringList{"ended"};
        QTest::newRow("platform phases pass through, momentum end told apart")
            << platformPhased()
            << QStringList{"began", "changed 0,4", "changed 0,4", "changed 0,2", "ended",
                           "momentum changed 0,2", "momentum changed 0,1", "momentum ended"};
        // Here +16 gives +2, where the unmarked rows need -16 for the same result: the
        // natural-scrolling mark turns the sign.
        QTest::newRow("natural scrolling follows the fingers")
            << Recording{{0, {0, 16}, {}, Qt::NoScrollPhase, true, true}, {10, {0, 16}, {}, Qt::NoScrollPhase, true, true}}
            << QStringList{"began", "changed 0,2", "changed 0,2", "ended"};
        QTest::newRow("a gap just short of the idle gap continues")
            << Recording{{0, {0, -16}}, {99, {0, -16}}} << QStringList{"began", "changed 0,2", "changed 0,2", "ended"};
        // The limit is inclusive: events 99 ms apart stay together in the row above, while 100 ms
        // ends the gesture first.
        QTest::newRow("a gap of the idle gap begins anew")
            << Recording{{0, {0, -16}}, {100, {0, -16}}}
            << QStringList{"began", "changed 0,2", "ended", "began", "changed 0,2", "ended"};
        // The last two events are 140 ms apart. Even if the timer step has not run yet, the old
        // gesture must be ended before the new event begins another.
        QTest::newRow("a late end step: the events' clock ends the gesture")
            << Recording{{0, {0, -16}}, {10, {0, -16}}, {150, {0, -16}, {}, Qt::NoScrollPhase, true, false, true}}
            << QStringList{"began", "changed 0,2", "changed 0,2", "ended", "began", "changed 0,2", "ended"};
        // The -16 opens the gesture, so the -120 that follows is a change of 15. Alone it would be
        // a tick.
        QTest::newRow("a detent during a gesture belongs to it")
            << Recording{{0, {0, -16}, {}, Qt::NoScrollPhase, false}, {10, {0, -120}, {}, Qt::NoScrollPhase, false}}
            << QStringList{"began", "changed 0,2", "changed 0,15", "ended"};
        // The empty list means no sample at all, not even a began without changes.
        QTest::newRow("zero deltas begin nothing")
            << Recording{{0, {0, 0}}, {10, {0, 0}, {}, Qt::NoScrollPhase, false}} << QStringList{};
    }
    void recordedSequences()
    {
        QFETCH(Recording, recording);
        QFETCH(QStringList, expected);

        FakeScheduler scheduler;
        QStringList out;
        WheelPhaseSynthesizer synth(scheduler, [&](const ScrollSample& s) { out << describe(s); });
        play(recording, scheduler, [&](const ScrollSample& s) { synth.feed(s); });
        QCOMPARE(out, expected);
        QVERIFY(!synth.inGesture());
        // A leftover step would show that a finished gesture had not cleared its timer.
        QCOMPARE(scheduler.pendingCount(), std::size_t(0));
    }

    // The end comes from the timer alone: no further event is needed to release a gesture.
    void endsAfterTheIdleGapWithoutAnotherEvent()
    {
        FakeScheduler scheduler;
        QList<ScrollSample> out;
        WheelPhaseSynthesizer synth(scheduler, [&](const ScrollSample& s) { out << s; });
        synth.feed(sampleOf(RawWheel{2000, {0, -16}}));
        // The scheduler counts in seconds and the recording in milliseconds, so this matches the
        // 30 ms between the two events.
        scheduler.advance(0.03);
        synth.feed(sampleOf(RawWheel{2030, {0, -16}}));

        // The second event restarts the wait. Measured from the first event, the gap has already
        // passed by this point, yet the gesture is still open.
        scheduler.advance(WheelPhaseSynthesizer::kIdleGap - 0.001);
        QVERIFY(synth.inGesture());
        QCOMPARE(out.size(), 3);

        // The last millisecond completes the gap, and the end arrives exactly then.
        scheduler.advance(0.001);
        QVERIFY(!synth.inGesture());
        QCOMPARE(out.size(), 4);
        QCOMPARE(out.last().phase, ScrollPhase::ended);
        QVERIFY(out.last().delta.isNull());
        // The end is stamped with the last event's time plus the gap, on the events' own clock.
        QCOMPARE(out.last().timestamp, 2.030 + WheelPhaseSynthesizer::kIdleGap);
        // The began sample sits where and when the first event did, without movement.
        QCOMPARE(out.first().phase, ScrollPhase::began);
        QCOMPARE(out.first().timestamp, 2.0);
        // The raw angle is cleared too, so the first event's movement is carried once, by the
        // changed sample.
        QVERIFY(out.first().angleDelta.isNull());
    }

    void endAtOnceAndOnDestruction()
    {
        FakeScheduler scheduler;
        QStringList out;
        {
            WheelPhaseSynthesizer synth(scheduler, [&](const ScrollSample& s) { out << describe(s); });
            synth.feed(sampleOf(RawWheel{0, {0, -16}}));
            synth.end();
            // A second end with no gesture open adds nothing: the list below holds a single
            // "ended".
            synth.end();
            QCOMPARE(out, (QStringList{"began", "changed 0,2", "ended"}));
            // Opens a new gesture and so a new pending step, which leaving the block must remove.
            // Left behind, it would run against a destroyed synthesizer.
            synth.feed(sampleOf(RawWheel{500, {0, -16}}));
        }
        // Destroyed mid-gesture: the pending end step is gone with it.
        QCOMPARE(scheduler.pendingCount(), std::size_t(0));
    }
};

TARVIK_TEST_MAIN(WheelPhaseSynthesizerTest)
#include "test_wheel_phase_synthesizer.moc"
