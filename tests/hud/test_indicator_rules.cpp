/*
 * Pins down the numbers behind the volume and brightness indicators: sizes, label text, bar counts
 * and colours, glow, and the outlines of the drawn shapes. The pure functions are checked mostly
 * from tables, with zero, out of range and non-finite input beside the ordinary values. BarStepper
 * and the two models take a FakeScheduler, so time moves only when a test calls advance() and each
 * deadline can be checked just before and at its moment. Several expected values are shared
 * between the tests, such as a 238 wide row giving 36 bars.
 */
#include "fake_scheduler.h"
#include "hud/bar_stepper.h"
#include "hud/brightness_indicator_model.h"
#include "hud/indicator_rules.h"
#include "hud/volume_indicator_model.h"
#include "ui-kit/assets.h"
#include "ui-kit/shapes.h"

#include <QLineF>
#include <QSignalSpy>
#include <QTest>

#include <limits>
#include "non_finite.h"

using namespace tarvik;
using namespace tarvik::hud;
using tarvik::testing::FakeScheduler;

// Lets a BarColor travel in a QVariant, as test data does; the macro has to stand outside any
// namespace.
Q_DECLARE_METATYPE(tarvik::hud::BarColor)

namespace {
constexpr double inf = std::numeric_limits<double>::infinity();
using tarvik::testing::kNaN;
} // namespace

class TestIndicatorRules : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // A positive finite notch gets 86 added, so 184 gives 270 and 0.5 gives 86.5. Zero, negative
    // and non-finite widths all count as no notch and give the fixed 268.
    void width_data()
    {
        QTest::addColumn<double>("notch");
        QTest::addColumn<double>("width");
        QTest::newRow("no notch") << 0.0 << 268.0;
        QTest::newRow("default notch") << 184.0 << 270.0;
        QTest::newRow("tiny notch") << 0.5 << 86.5;
        QTest::newRow("negative") << -10.0 << 268.0;
        QTest::newRow("NaN") << kNaN << 268.0;
        QTest::newRow("infinite") << inf << 268.0;
    }
    void width()
    {
        QFETCH(double, notch);
        QFETCH(double, width);
        QCOMPARE(indicatorWidth(notch), width);
    }

    void percent_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("text");
        QTest::newRow("0") << 0.0 << "0%";
        QTest::newRow("1") << 1.0 << "100%";
        QTest::newRow("0.5") << 0.5 << "50%";
        QTest::newRow("0.1875 truncates") << 0.1875 << "18%";
        QTest::newRow("0.999 truncates") << 0.999 << "99%";
        // In doubles 0.29 * 100 comes out just under 29, so plain truncation would show 28%.
        QTest::newRow("0.29 keeps its percent") << 0.29 << "29%";
        // 19660 / 65536 is about 29.9988 %, short of 30 by more than rounding error. The slack has
        // to cover this yet still leave 99.9 at 99%.
        QTest::newRow("PulseAudio 30 %") << 19660 / 65536.0 << "30%";
        QTest::newRow("negative") << -0.2 << "0%";
        QTest::newRow("above full") << 1.5 << "100%";
        // Finite levels are held to the 0 to 100 range, however large; the infinite ones below
        // give no text instead of 100%.
        QTest::newRow("huge") << 1e12 << "100%";
        QTest::newRow("NaN") << kNaN << "";
        QTest::newRow("infinite") << inf << "";
        QTest::newRow("minus infinite") << -inf << "";
    }
    void percent()
    {
        QFETCH(double, value);
        QFETCH(QString, text);
        // A missing text and an empty one compare equal here, which lets the table write "" for no
        // label.
        QCOMPARE(percentText(value).value_or(QString()), text);
    }

    void barsAtDefaultWidth()
    {
        // 270 wide less padding: a 238 pt row of 36 bars; k/16 lands on these targets.
        const int n = barCount(238.0);
        QCOMPARE(n, 36);
        // Each sixteenth is worth 2.25 of the 36 bars and the product is cut down, not rounded: k
        // = 3 gives 6.75 and so 6, k = 15 gives 33.75 and so 33.
        const QList<int> expected{0, 2, 4, 6, 9, 11, 13, 15, 18, 20, 22, 24, 27, 29, 31, 33, 36};
        QList<int> targets;
        for (int k = 0; k <= 16; ++k)
            targets << barTarget(n, k / 16.0);
        QCOMPARE(targets, expected);
        // Too narrow for a single bar; NaN and negative widths give 0 as well, so a caller gets no
        // negative count.
        QCOMPARE(barCount(6.4), 0);
        QCOMPARE(barCount(kNaN), 0);
        QCOMPARE(barCount(-5), 0);
        QCOMPARE(barTarget(36, kNaN), 0);
        // The target is held between 0 and the bar count, and NaN counts as silence.
        QCOMPARE(barTarget(36, 1e12), 36);
        QCOMPARE(barTarget(36, -1), 0);
    }

    void barColours_data()
    {
        QTest::addColumn<int>("lit");
        QTest::addColumn<int>("count");
        QTest::addColumn<bool>("disableColors");
        QTest::addColumn<QList<BarColor>>("colours");
        auto run = [](int n, BarColor c) { return QList<BarColor>(n, c); };
        // The bar at index lit is itself lit: 27 lights bars 0 to 27, which is 28 bars, 24 grey
        // and 4 warm. The remaining 8 are dim.
        QTest::newRow("0.75 of 36") << 27 << 36 << false
                                    << run(24, BarColor::grey) + run(4, BarColor::warm) + run(8, BarColor::dim);
        // Without colours the 4 warm bars turn grey, but unlit bars stay dim.
        QTest::newRow("0.75, no colours") << 27 << 36 << true << run(28, BarColor::grey) + run(8, BarColor::dim);
        // A lit index of 36 lies one past the last bar, so no bar is dim; warm runs from bar 24
        // and red from bar 33.
        QTest::newRow("full") << 36 << 36 << false
                              << run(24, BarColor::grey) + run(9, BarColor::warm) + run(3, BarColor::red);
        QTest::newRow("silent: the first bar lit") << 0 << 36 << false << run(1, BarColor::grey) + run(35, BarColor::dim);
        // Warm and red both begin at bar 2, and red wins, so no warm bar appears.
        QTest::newRow("three bars, thresholds coincide") << 3 << 3 << false
                                                          << QList<BarColor>{BarColor::grey, BarColor::grey, BarColor::red};
        QTest::newRow("one bar") << 1 << 1 << false << QList<BarColor>{BarColor::red};
    }
    void barColours()
    {
        QFETCH(int, lit);
        QFETCH(int, count);
        QFETCH(bool, disableColors);
        QFETCH(QList<BarColor>, colours);
        QList<BarColor> got;
        for (int i = 0; i < count; ++i)
            got << barColor(i, lit, count, disableColors);
        QCOMPARE(got, colours);
    }

    void speakerAndLabel()
    {
        // The waves change at the thirds of the range, with anything above 0 showing at least one:
        // 0.33 is still in the first third, 0.34 already in the second.
        const QList<std::pair<double, int>> waves{{0, 0}, {0.01, 1}, {0.33, 1}, {0.34, 2}, {0.66, 2}, {0.67, 3}, {kNaN, 0}};
        for (const auto& [v, n] : waves)
            QCOMPARE(waveCount(v), n);
        QCOMPARE(speakerSymbol(0), QStringLiteral("speaker.slash.fill"));
        QCOMPARE(speakerSymbol(0.1), QStringLiteral("speaker.fill"));
        QCOMPARE(volumeLabelWidth(238, 0), 52.0);
        QCOMPARE(volumeLabelWidth(238, 1), 236.0);
        // Half of 238 plus 12. The same sum would give 12 at level 0 and 250 at level 1, where the
        // limits of 52 and 236 apply.
        QCOMPARE(volumeLabelWidth(238, 0.5), 131.0);
        // In a row this narrow the upper limit, 2 less than the row, beats the minimum of 52.
        QCOMPARE(volumeLabelWidth(20, 0.5), 18.0);
        QCOMPARE(brightnessLabelWidth(238, 0), 52.0);
        // The brightness label may fill the whole row, without the 2 the volume label leaves.
        QCOMPARE(brightnessLabelWidth(238, 1), 238.0);
    }

    void stepping()
    {
        // Declared before the steppers so that it is destroyed after them.
        FakeScheduler scheduler;
        BarStepper stepper(scheduler, 18);
        QList<std::pair<double, int>> lit;
        connect(&stepper, &BarStepper::litIndexChanged, this, [&] { lit.append({scheduler.now(), stepper.litIndex()}); });
        stepper.setTarget(22);
        scheduler.advance(1.0);
        // A run lasts 0.125 s whatever its distance, split evenly: four bars from 18 to 22 make
        // steps of 0.03125 s.
        QCOMPARE(lit, (QList<std::pair<double, int>>{{0.03125, 19}, {0.0625, 20}, {0.09375, 21}, {0.125, 22}}));
        QVERIFY(!stepper.isStepping());

        // A new target mid-run starts from the bar then shown and runs its own 0.125 s.
        BarStepper mid(scheduler, 9);
        // Two bars share the 0.125 s, so after 0.0625 s the stepper is halfway, at 10.
        mid.setTarget(11);
        scheduler.advance(0.0625);
        QCOMPARE(mid.litIndex(), 10);
        // Aiming at the bar already shown ends the run; the step to 11 that was still due must not
        // arrive.
        mid.setTarget(10);
        QVERIFY(!mid.isStepping());
        mid.setTarget(7);
        // From 10 to 7 is three bars, so the first step falls a third of the way into the new run.
        scheduler.advance(0.125 / 3);
        QCOMPARE(mid.litIndex(), 9);
        scheduler.advance(1.0);
        QCOMPARE(mid.litIndex(), 7);
        QCOMPARE(scheduler.pendingCount(), std::size_t(0));
    }

    void volumeModel()
    {
        FakeScheduler scheduler;
        VolumeIndicatorModel m(scheduler);
        m.setRowWidth(238);
        m.show("a", 0.5);
        // A freshly shown row starts filled.
        QCOMPARE(m.barCount(), 36);
        QCOMPARE(m.litIndex(), 18);
        QVERIFY(!m.isStepping());
        QCOMPARE(m.labelText(), QStringLiteral("50%"));

        QSignalSpy overflow(&m, &VolumeIndicatorModel::overflowAmountChanged);
        // A new id with an unchanged level counts as a press against the limit and raises the
        // overflow.
        m.show("b", 0.5); // a press that left the level where it was
        QCOMPARE(m.overflowAmount(), 1.0);
        scheduler.advance(0.4);
        // The level moves this time, so the overflow is not raised, but its 0.5 s hold starts
        // again: counted from "b" it would have ended 0.1 s from now.
        m.show("c", 0.625);
        QCOMPARE(m.overflowAmount(), 1.0);
        QVERIFY(m.isStepping());
        scheduler.advance(0.499);
        QCOMPARE(m.overflowAmount(), 1.0);
        scheduler.advance(0.001);
        QCOMPARE(m.overflowAmount(), 0.0);
        // 0.625 of 36 bars is 22.5, cut to 22.
        QCOMPARE(m.litIndex(), 22);
        // One change up to 1 and one back to 0; "c" announced nothing.
        QCOMPARE(overflow.size(), 2);
        QCOMPARE(scheduler.pendingCount(), std::size_t(0));

        m.show("d", kNaN);
        QCOMPARE(m.labelText(), QString());
        // The label empties at once, while the bars step down to 0 over the usual run.
        QCOMPARE(m.litIndex(), 22);
        scheduler.advance(1.0);
        QCOMPARE(m.litIndex(), 0);
    }

    // The row is drawn from bands (where warm and red begin, a colour per band): for every
    // lit bar the band it falls in has the colour the bar rule gives it.
    void bandsMatchBarColours_data()
    {
        QTest::addColumn<double>("width");
        QTest::addColumn<bool>("disableColors");
        QTest::newRow("36 bars") << 238.0 << false;
        QTest::newRow("36 bars, no colours") << 238.0 << true;
        // Warm and red start at the same bar here, which leaves the middle band empty.
        QTest::newRow("3 bars: thresholds meet") << 20.0 << false;
        QTest::newRow("1 bar") << 7.0 << false;
    }
    void bandsMatchBarColours()
    {
        QFETCH(double, width);
        QFETCH(bool, disableColors);
        FakeScheduler scheduler;
        VolumeIndicatorModel m(scheduler);
        m.setRowWidth(width);
        m.setDisableColors(disableColors);
        // At full level each bar is lit; a dim bar would not match the colour of its band.
        m.show("a", 1.0);
        const QVariantList bars = m.barColors();
        const QVariantList bands = m.bandColors();
        QCOMPARE(bars.size(), m.barCount());
        for (int i = 0; i < m.barCount(); ++i) {
            // Warm is tested before red, so where both start together the index goes straight from
            // band 0 to band 2.
            const int band = i < m.warmFrom() ? 0 : i < m.redFrom() ? 1 : 2;
            QCOMPARE(bars[i].value<QColor>(), bands[band].value<QColor>());
        }
        // The fourth band colour is the one for unlit bars, whatever their position.
        QCOMPARE(bands[3].value<QColor>(), barColorValue(BarColor::dim));
        // White bars are the named white; unlit ones the same at a quarter.
        const QColor white = assets::color(QStringLiteral("nonShockingWhite"));
        QCOMPARE(barColorValue(BarColor::white), white);
        // rgb() leaves the alpha out, so this compares the colour without the quarter strength.
        QCOMPARE(barColorValue(BarColor::dim).rgb(), white.rgb());
        // A glow is its band's colour 0.2 lighter.
        const QColor glow = m.bandGlows()[0].value<QColor>();
        // Rounded to thousandths because QColor stores its channels in limited precision, and
        // converting through lightness shifts the last digits.
        QCOMPARE(qRound(glow.lightnessF() * 1000), qRound((bands[0].value<QColor>().lightnessF() + 0.2) * 1000));
        // White has no lightness left to gain, so it stays as it is.
        QCOMPARE(barGlow(QColor(Qt::white)), QColor(Qt::white));
    }

    void brightnessLookTable_data()
    {
        QTest::addColumn<double>("b");
        QTest::addColumn<double>("overflow");
        QTest::addColumn<double>("rays");
        QTest::addColumn<double>("sunOpacity");
        QTest::addColumn<double>("head");
        QTest::addColumn<double>("labelCenterX");
        QTest::addColumn<double>("effect");
        QTest::newRow("0, no overflow") << 0.0 << 0.0 << 0.0 << 0.5 << 0.5 << 0.25 << 0.0;
        QTest::newRow("0.5, no overflow") << 0.5 << 0.0 << 0.5 << 0.75 << 0.75 << 0.25 << 0.0;
        // The label centre stays at 0.25 right up to full brightness and only then moves to 0.5;
        // 0.99 guards that edge.
        QTest::newRow("0.99, no overflow") << 0.99 << 0.0 << 0.99 << 0.995 << 0.995 << 0.25 << 0.0;
        QTest::newRow("1, no overflow") << 1.0 << 0.0 << 1.0 << 1.0 << 1.0 << 0.5 << 0.0;
        QTest::newRow("0, full overflow") << 0.0 << 15.0 << 1.25 << 0.5 << 0.5 << 0.25 << 0.5;
        // Overflow adds up to 0.35 to the head in proportion to the brightness: 0.75 + 0.35 * 0.5
        // = 0.925. At brightness 0 it therefore adds nothing, though the rays still reach 1.25.
        QTest::newRow("0.5, full overflow") << 0.5 << 15.0 << 1.25 << 0.75 << 0.925 << 0.25 << 0.5;
        QTest::newRow("0.99, full overflow") << 0.99 << 15.0 << 1.25 << 0.995 << 1.3415 << 0.25 << 0.5;
        // Overflow counts up to 15, so 40 gives the same rays and effect as 15.
        QTest::newRow("1, past full overflow") << 1.0 << 40.0 << 1.25 << 1.0 << 1.35 << 0.5 << 0.5;
        // NaN in either input is taken as 0, giving the same look as the first row.
        QTest::newRow("NaN") << kNaN << kNaN << 0.0 << 0.5 << 0.5 << 0.25 << 0.0;
    }
    void brightnessLookTable()
    {
        QFETCH(double, b);
        QFETCH(double, overflow);
        QFETCH(double, rays);
        QFETCH(double, sunOpacity);
        QFETCH(double, head);
        QFETCH(double, labelCenterX);
        QFETCH(double, effect);
        const BrightnessLook l = brightnessLook(b, overflow);
        QCOMPARE(l.raysLength, rays);
        QCOMPARE(l.sunOpacity, sunOpacity);
        QCOMPARE(l.headScale, head);
        QCOMPARE(l.labelCenter.x(), labelCenterX);
        QCOMPARE(l.effect, effect);
    }

    // The sun's and the comet's eight shadows in four slots: neighbours by radius pair up
    // at the smaller radius, strengths added and held at 1.
    void glowFold_data()
    {
        QTest::addColumn<double>("b");
        QTest::addColumn<QList<double>>("sun");
        QTest::addColumn<QList<double>>("comet");
        QTest::newRow("dark") << 0.0 << QList<double>{0, 0, 0, 0} << QList<double>{0.5, 0.5, 0.5, 0.5};
        QTest::newRow("half") << 0.5 << QList<double>{1, 0.8, 0.55, 0.75} << QList<double>{1, 1, 0.8, 1};
        QTest::newRow("full") << 1.0 << QList<double>{1, 1, 1, 1} << QList<double>{1, 1, 1, 1};
    }
    void glowFold()
    {
        QFETCH(double, b);
        QFETCH(QList<double>, sun);
        QFETCH(QList<double>, comet);
        const BrightnessLook l = brightnessLook(b, 0);
        const GlowSlots s = foldGlow(sunShadows(l));
        const GlowSlots c = foldGlow(cometShadows(l));
        // The radii are the same at each brightness in the table; only the strengths vary.
        QCOMPARE(s.radii, (std::array<double, 4>{1, 6, 16, 32}));
        QCOMPARE(c.radii, (std::array<double, 4>{1, 12, 24, 56}));
        for (int k = 0; k < 4; ++k) {
            // An absolute tolerance, since the strengths are sums of doubles and a relative
            // comparison is of no use against the zeros of the dark row.
            QVERIFY2(qAbs(s.strengths[k] - sun[k]) < 1e-9, qPrintable(QString::number(k)));
            QVERIFY2(qAbs(c.strengths[k] - comet[k]) < 1e-9, qPrintable(QString::number(k)));
        }
    }

    void brightnessLabelColoursAtZero()
    {
        const BrightnessLook l = brightnessLook(0, 0);
        // The first colour alone leans to blue, with full blue against 0.75 in the others; all
        // three share an alpha of 0.75.
        QCOMPARE(l.c1, QColor::fromRgbF(0.75f, 0.75f, 1.0f, 0.75f));
        QCOMPARE(l.c2, QColor::fromRgbF(0.75f, 0.75f, 0.75f, 0.75f));
        QCOMPARE(l.c3, QColor::fromRgbF(0.75f, 0.75f, 0.75f, 0.75f));
    }

    void brightnessOverflowAndSun()
    {
        FakeScheduler scheduler;
        BrightnessIndicatorModel m(scheduler);
        QVERIFY(!m.sunAppeared());
        m.show("a", 1.0);
        // Sixteen presses at an unchanged level, one more than the count can hold. They come 0.1 s
        // apart, within the 0.35 s hold, so the count does not fall back in between.
        for (int i = 0; i < 16; ++i) {
            m.show(QString::number(i), 1.0);
            scheduler.advance(0.1);
        }
        QCOMPARE(m.overflowAmount(), 15.0);
        // The look follows the pair the view shows, not the count itself.
        QCOMPARE(m.raysLength(), 0.0);
        m.setShownValue(m.value());
        m.setShownOverflow(m.overflowAmount());
        // Full brightness gives 1, and full overflow adds 0.35.
        QCOMPARE(m.headScale(), 1.35);
        QCOMPARE(m.raysLength(), 1.25);
        QCOMPARE(m.sunScale(), 1.1);
        // A level that moves leaves the count alone; so does the same indicator again.
        m.show("moved", 0.9);
        m.show("moved", 0.9);
        QCOMPARE(m.overflowAmount(), 15.0);
        // The hold runs from the "moved" calls. Had it still run from the last press, 0.1 s
        // earlier, the count would be 0 by now.
        scheduler.advance(0.349);
        QCOMPARE(m.overflowAmount(), 15.0);
        scheduler.advance(0.001);
        QCOMPARE(m.overflowAmount(), 0.0);
        // The sun came in once, 0.15 s after the model appeared, and stays.
        QVERIFY(m.sunAppeared());
        QCOMPARE(scheduler.pendingCount(), std::size_t(0));
        m.setRowWidth(238);
        m.setShownValue(0.9);
        // The comet follows the shown value across the row: 238 * 0.9 = 214.2.
        QCOMPARE(m.cometWidth(), 238 * 0.9);
    }

    void shapes()
    {
        // Equal ends give a capsule that fills the rectangle; its rounding is what leaves the
        // corner point (1, 1) outside.
        const QPainterPath capsule = HorizontalCometShape{1.0, 1.0, false, 0}.path(QRectF(0, 0, 100, 20));
        QCOMPARE(capsule.boundingRect(), QRectF(0, 0, 100, 20));
        QVERIFY(capsule.contains(QPointF(50, 10)));
        QVERIFY(!capsule.contains(QPointF(1, 1)));
        // The second factor thins the right end: near x = 97 a point on the centre line is inside,
        // but one 5 above it is not. The left end keeps its full height.
        const QPainterPath comet = HorizontalCometShape{1.0, 0.2, false, 0}.path(QRectF(0, 0, 100, 20));
        QVERIFY(comet.contains(QPointF(10, 1)));
        QVERIFY(!comet.contains(QPointF(97, 5)));
        QVERIFY(comet.contains(QPointF(97, 10)));

        // Core radius 18; rays from 34 to 34 + 16 x raysLength.
        const QPainterPath sun = SunShape{1.0}.path(QRectF(0, 0, 100, 100));
        // Full rays reach 34 + 16 = 50 from the centre, exactly to the edges of the 100 wide
        // square.
        QCOMPARE(sun.boundingRect(), QRectF(0, 0, 100, 100));
        for (double rays : {0.0, 0.5}) {
            const QPainterPath p = SunShape{rays}.path(QRectF(0, 0, 100, 100));
            // The last ray ends the path, so its final two elements are that ray's inner and outer
            // points. At length 0 both are still present and coincide at 34.
            const QPointF end = p.elementAt(p.elementCount() - 1);
            const QPointF start = p.elementAt(p.elementCount() - 2);
            QVERIFY(qAbs(QLineF(QPointF(50, 50), start).length() - 34.0) < 0.01);
            QVERIFY(qAbs(QLineF(QPointF(50, 50), end).length() - (34.0 + 16.0 * rays)) < 0.01);
        }
        // A rectangle without width gives an empty path.
        QVERIFY(SunShape{1.0}.path(QRectF(0, 0, 0, 10)).isEmpty());
    }
};

TARVIK_TEST_GUILESS_MAIN(TestIndicatorRules)
#include "test_indicator_rules.moc"
