// The notch outline view's layout: resting pose, pose, base and bloom.
#include "notch/outline/notch_shape_layout.h"

#include <QTest>

#include <algorithm>

using namespace tarvik;

// Lets a data row hold a complete set of inputs.
Q_DECLARE_METATYPE(tarvik::NotchShapeInputs)

namespace {

// The common starting point: a closed glass notch at its resting size, to which each test adds
// only the inputs it is about.
NotchShapeInputs closedGlass()
{
    NotchShapeInputs in;
    in.geometry = QSizeF(185, 32);
    in.notchSize = QSizeF(185, 32);
    in.glass = true;
    return in;
}

} // namespace

// Feeds plain input structs to layoutNotchShape and its helpers and checks the numbers that come
// out, so no view or window is needed.
class NotchShapeLayoutTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void restingPose_data()
    {
        QTest::addColumn<NotchShapeInputs>("in");
        QTest::addColumn<double>("resting");
        QTest::addColumn<double>("pose");

        // The rows build on each other, because in keeps its settings until it is reset. This is
        // how the order of precedence is tested: each new setting has to win against, or lose to,
        // those already there.
        NotchShapeInputs in = closedGlass();
        QTest::newRow("closed, nothing") << in << 0.0 << 0.0;
        in.hovering = true;
        QTest::newRow("hovering") << in << 0.45 << 0.45;
        // Hovering (0.45) wins over closed content (0.15), so adding content changes nothing until
        // hovering is switched off.
        in.hasClosedContent = true;
        QTest::newRow("hovering beats closed content") << in << 0.45 << 0.45;
        in.hovering = false;
        QTest::newRow("closed content") << in << 0.15 << 0.15;
        in.showIntro = true;
        in.introPose = 0.7;
        QTest::newRow("intro beats content") << in << 0.7 << 0.7;
        // The indicator forces pose 1 even though an intro pose and a scrub value are set at the
        // same time.
        in.indicatorShown = true;
        in.scrubExpansion = 0.2;
        QTest::newRow("indicator: scrub ignored") << in << 1.0 << 1.0;

        in = closedGlass();
        // An open notch keeps a resting pose of 0; only the pose goes to 1. A scrub value replaces
        // that 1 and may overshoot in either direction.
        in.closed = false;
        QTest::newRow("open") << in << 0.0 << 1.0;
        in.scrubExpansion = 1.3;
        QTest::newRow("scrub past 1") << in << 0.0 << 1.3;
        in.scrubExpansion = -0.2;
        QTest::newRow("scrub below 0") << in << 0.0 << -0.2;

        in = closedGlass();
        in.glass = false;
        in.hovering = true;
        in.hasClosedContent = true;
        QTest::newRow("classic: always 0") << in << 0.0 << 0.0;
        // Without glass the pose stays 0 whatever else is set, including a scrub.
        in.scrubExpansion = 0.5;
        QTest::newRow("classic: no scrub") << in << 0.0 << 0.0;
    }
    void restingPose()
    {
        QFETCH(NotchShapeInputs, in);
        QFETCH(double, resting);
        QFETCH(double, pose);
        const NotchShapeLayout l = layoutNotchShape(in);
        QCOMPARE(l.restingPose, resting);
        QCOMPARE(l.pose, pose);
        // The morph never sees a pose outside 0...1.
        QCOMPARE(l.morph, GlassMorph::fromPose(std::clamp(pose, 0.0, 1.0)));
    }

    void pressShrinksTheHoverBloom()
    {
        NotchShapeInputs in = closedGlass();
        in.hovering = true;
        const NotchShapeLayout up = layoutNotchShape(in);
        in.pressing = true;
        const NotchShapeLayout down = layoutNotchShape(in);
        QVERIFY(up.hoverBounce);
        QCOMPARE(down.press, 1.0);
        const QSizeF a = glassBloomFrame(up.base, in.notchSize, up.bloomEnabled, up.morph, up.press);
        const QSizeF b = glassBloomFrame(down.base, in.notchSize, down.bloomEnabled, down.morph, down.press);
        // At the hover pose the bead weight is 1, so the bloom adds 83 to the width and 35 to the
        // height. A full press takes back 0.3 of that, which is 24.9 and 10.5.
        QCOMPARE(a.width() - b.width(), 0.3 * 83);
        QCOMPARE(a.height() - b.height(), 0.3 * 35);

        // A press without the hover pose (a scrub runs) takes nothing away.
        in.scrubExpansion = 0.45;
        QCOMPARE(layoutNotchShape(in).press, 0.0);
    }

    void bloom()
    {
        const QSizeF notch(185, 32);
        const QSizeF base(200, 40);
        // With the bloom switched off the base passes through unchanged, even with a full bead and
        // a full press.
        QCOMPARE(glassBloomFrame(base, notch, false, GlassMorph(1, 0, 0, 0, 0), 1), base);
        QCOMPARE(glassBloomFrame(base, notch, true, GlassMorph(), 0), base);
        // A bead past 1 keeps widening linearly.
        QCOMPARE(glassBloomFrame(base, notch, true, GlassMorph(1.5, 0, 0, 0, 0), 0),
                 QSizeF(200 + 83 * 1.5, 40 + 35 * 1.5));
    }

    void base_data()
    {
        QTest::addColumn<bool>("heightTuning");
        QTest::addColumn<double>("scaleDown");
        QTest::addColumn<QSizeF>("base");
        QTest::newRow("rest") << false << 0.0 << QSizeF(300, 120);
        // Width and height shrink at different rates: 0.1 takes a tenth off the width (300 to 270)
        // but six tenths off the height (120 to 48).
        QTest::newRow("scaled down") << false << 0.1 << QSizeF(270, 48);
        // The width still scales to 300 * 0.84 = 252, while the height stops at 33, one more than
        // the notch.
        QTest::newRow("floor at notch + 1") << false << 0.16 << QSizeF(252, 33);
        QTest::newRow("height tuning caps") << true << 0.0 << QSizeF(300, 33);
        // A scale that is not finite counts as no scaling, so the base stays usable.
        QTest::newRow("non-finite scale") << false << qQNaN() << QSizeF(300, 120);
    }
    void base()
    {
        QFETCH(bool, heightTuning);
        QFETCH(double, scaleDown);
        QFETCH(QSizeF, base);
        QCOMPARE(notchShapeBase(QSizeF(300, 120), scaleDown, 32, heightTuning), base);
    }

    void heightTuningTurnsBloomAndWarpOff()
    {
        NotchShapeInputs in = closedGlass();
        in.isHeightFineTuning = true;
        // Both a pull and a scrub are active, so the zero warp below can only come from height
        // tuning. Once tuning is off, the same pull comes through untouched.
        in.scrubWarp.pull = QPointF(5, 5);
        in.scrubExpansion = 0.5;
        const NotchShapeLayout l = layoutNotchShape(in);
        QVERIFY(!l.bloomEnabled);
        QCOMPARE(l.warp, BubbleWarp::zero());
        in.isHeightFineTuning = false;
        QCOMPARE(layoutNotchShape(in).warp.pull, QPointF(5, 5));
    }

    void defaults_data()
    {
        QTest::addColumn<NotchShapeInputs>("in");
        QTest::addColumn<bool>("shadowed");
        QTest::addColumn<bool>("footprint");
        // As in restingPose_data, the rows add to one another, so each result reflects everything
        // set since the last reset.
        NotchShapeInputs in = closedGlass();
        QTest::newRow("bare closed: no shadow") << in << false << false;
        in.showIntro = true;
        QTest::newRow("bare closed, intro: shadow") << in << true << false;
        in = closedGlass();
        in.hovering = true;
        QTest::newRow("hovered: shadow") << in << true << false;
        in.isMask = true;
        QTest::newRow("glass mask: footprint") << in << true << true;
        // Only a glass mask uses the footprint; the same inputs without glass fall back to the
        // normal background.
        in.glass = false;
        QTest::newRow("classic mask: background") << in << true << false;
        // An explicit value overrides the default, which was true in the row before with otherwise
        // equal inputs.
        in.isShadowed = false;
        QTest::newRow("given wins") << in << false << false;
    }
    void defaults()
    {
        QFETCH(NotchShapeInputs, in);
        QFETCH(bool, shadowed);
        QFETCH(bool, footprint);
        const NotchShapeLayout l = layoutNotchShape(in);
        QCOMPARE(l.shadowed, shadowed);
        QCOMPARE(l.footprint, footprint);
    }
};

TARVIK_TEST_APPLESS_MAIN(NotchShapeLayoutTest)
#include "test_notch_shape_layout.moc"
