// The Liquid pane's rules without a window: the row curves, a surface's Basic dials,
// Advanced rows, mode switch and spotlight over an in-memory store, and the fold.
#include "glass/renderer/liquid_basic_settings.h"
#include "glass/renderer/liquid_glass_settings.h"
#include "fake_scheduler.h"
#include "platform/user_defaults.h"
#include "settings-model/settings_keys.h"
#include "settings-window/liquid/advanced_sections.h"
#include "settings-window/liquid/glass_slider_rows.h"
#include "settings-window/liquid/liquid_pane_state.h"
#include "settings-window/liquid/liquid_record_fields.h"
#include "settings-window/liquid/surface_tab_controller.h"
#include "ui-kit/frame_pump.h"

#include <QSignalSpy>
#include <QTest>

#include <cmath>
#include <limits>
#include <numbers>
#include "non_finite.h"

using namespace tarvik;
using tarvik::testing::FakeScheduler;

namespace {
using tarvik::testing::kNaN;
using tarvik::testing::kInf;

// Linear search by exact text, degree signs included; the first match wins and -1 means no row
// carries that label. Tests address rows through this, so reordering the table does not break
// them, while renaming a label does.
int liquidRowIndex(std::string_view label)
{
    for (std::size_t i = 0; i < kAdvancedRows.size(); ++i) {
        if (kAdvancedRows[i].label == label)
            return int(i);
    }
    return -1;
}

// The names written to the store, in order.
struct LiquidWrites {
    // Recording starts at construction, so where a test creates this decides which writes it sees.
    // Writes made earlier are not in the list.
    explicit LiquidWrites(UserDefaults& store)
    {
        QObject::connect(&store, &UserDefaults::objectChanged, &context,
                         [this](const QString& name) { names << name; });
    }
    // Receiver of the connection. When this object is destroyed Qt drops the connection, so the
    // lambda that captured this cannot run on a dead recorder.
    QObject context;
    QStringList names;
};

// A pump that never produces a frame by itself: invalidate does nothing, so the fold test has to
// call tick() by hand after moving the clock. The counter it shares with the test shows whether
// the pane state has let go of its pump.
class CountedPump final : public FramePump {
public:
    explicit CountedPump(Tick tick, int& alive) : FramePump(std::move(tick)), alive_(alive) { ++alive_; }
    ~CountedPump() override { --alive_; }
    void invalidate() override {}

private:
    int& alive_;
};
} // namespace

// QtTest runs the private slots, and one named with a _data suffix supplies the rows for the slot
// of the same name. Each test builds its own store and controllers, so no result depends on the
// order of the tests.
class LiquidPaneTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The scale column is the integer of GlassSliderScale: 0 linear, 1 asinh, 2 signed square
    // root.
    void sliderPosition_data()
    {
        QTest::addColumn<int>("scale");
        QTest::addColumn<double>("value");
        QTest::addColumn<double>("lower");
        QTest::addColumn<double>("upper");
        QTest::addColumn<double>("position");
        // Expected place of 0.02 between 0.001 and 0.5, with values first divided by the upper
        // bound: 0.02/0.5 = 0.04 and 0.001/0.5 = 0.002. The roots are 0.2 and about 0.0447, so the
        // position is about 0.1553/0.9553 = 0.163, where a linear row would give about 0.038.
        const double ssr = (std::sqrt(0.04) - std::sqrt(0.002)) / (1 - std::sqrt(0.002));
        QTest::newRow("asinh puts 0 in the middle") << 1 << 0.0 << -1.0 << 1.0 << 0.5;
        QTest::newRow("signed square root of 0.02") << 2 << 0.02 << 0.001 << 0.5 << ssr;
        QTest::newRow("linear middle") << 0 << 0.5 << 0.0 << 1.0 << 0.5;
        QTest::newRow("above the bounds at the end") << 0 << 7.0 << 0.0 << 1.0 << 1.0;
        QTest::newRow("below the bounds at the start") << 2 << -3.0 << 0.01 << 3.0 << 0.0;
        // The bounds differ by only 1e-13. The answer must still be a plain 0, not the outcome of
        // dividing by almost nothing.
        QTest::newRow("empty span") << 1 << 0.3 << 0.3 << 0.3 + 1e-13 << 0.0;
        // From here on the input has no meaningful position: NaN, infinite or inverted bounds. All
        // of them must land on 0, so a slider always gets a finite number to draw.
        QTest::newRow("NaN value") << 1 << kNaN << -1.0 << 1.0 << 0.0;
        QTest::newRow("NaN bound") << 0 << 0.5 << kNaN << 1.0 << 0.0;
        QTest::newRow("infinite bound") << 1 << 0.5 << -kInf << kInf << 0.0;
        QTest::newRow("inverted bounds") << 0 << 0.5 << 1.0 << 0.0 << 0.0;
    }
    void sliderPosition()
    {
        QFETCH(int, scale);
        QFETCH(double, value);
        QFETCH(double, lower);
        QFETCH(double, upper);
        QFETCH(double, position);
        const double p = glass_rows::position(GlassSliderScale(scale), value, lower, upper);
        QVERIFY(std::isfinite(p));
        QVERIFY2(std::fabs(p - position) < 1e-4, qPrintable(QString::number(p)));
    }

    // The ends store the bounds exactly, never beyond; an empty span stores the lower
    // bound; bounds that cannot give a finite number store nothing.
    void sliderWrites()
    {
        // Every rule in the loop has to hold on all three curves, since a row's scale can differ
        // from surface to surface.
        for (int scale : {0, 1, 2}) {
            const auto s = GlassSliderScale(scale);
            QCOMPARE(glass_rows::valueAt(s, 0, 0.001, 0.5), 0.001);
            QCOMPARE(glass_rows::valueAt(s, 1, 0.001, 0.5), 0.5);
            // A position past the end, as from a drag beyond the track, is held to 1 and so gives
            // the upper bound.
            QCOMPARE(glass_rows::valueAt(s, 1.5, -120, 120), 120.0);
            QCOMPARE(glass_rows::valueAt(s, 0.7, 2, 2), 2.0);
            QVERIFY(!glass_rows::valueAt(s, 0.5, -kInf, 1));
            QVERIFY(!glass_rows::valueAt(s, 0.5, kNaN, 1));
            QVERIFY(!glass_rows::valueAt(s, 0.5, 1, 0));
            // Round trip: the value for position 0.37 must map back to 0.37. On the linear scale
            // that value is -40 + 0.37 * 80 = -10.4; the curves give other values but must invert
            // just as closely.
            const double mid = *glass_rows::valueAt(s, 0.37, -40, 40);
            QVERIFY(std::fabs(glass_rows::position(s, mid, -40, 40) - 0.37) < 1e-9);
        }
        // Halves round away from zero on both sides. Rounding half to even would give 2 and -2
        // here.
        QCOMPARE(glass_rows::stepped(2.5, 1), 3.0);
        QCOMPARE(glass_rows::stepped(-2.5, 1), -3.0);
        // A default outside the row's bounds is clamped before it is written, so 5 in 1..3 becomes
        // 3. Without a default there is nothing to write.
        QCOMPARE(glass_rows::resetWrite(5.0, 1, 3), 3.0);
        QVERIFY(!glass_rows::resetWrite(std::nullopt, 1, 3));
    }

    // A dial stores the dials, then the glass they derive; in Advanced mode only the dials.
    void dialStoresBasicThenGlass()
    {
        UserDefaults store;
        SurfaceTabController tab;
        tab.setStore(&store);
        // Created after the store is attached, so the list holds only what the dial changes write.
        LiquidWrites writes(store);
        tab.setDial(QStringLiteral("frost"), 1);
        QCOMPARE(writes.names, QStringList({"liquidBasicSettings", "liquidGlassSettings"}));
        QCOMPARE(basicSettingsKey(LiquidSurface::pane).read(store).frost, 1.0);
        QCOMPARE(glassSettingsKey(LiquidSurface::pane).read(store), tab.basic().glassSettings(LiquidSurface::pane));

        // Neither call may write: NaN is not a storable value, and advancedMode is a field of the
        // same settings but not a dial. The count therefore stays at the two writes from before.
        tab.setDial(QStringLiteral("frost"), kNaN);
        tab.setDial(QStringLiteral("advancedMode"), 1);
        QCOMPARE(writes.names.size(), 2);

        tab.setAdvanced(true);
        // Forgets what the mode switch itself wrote, so the next check sees the shadow dial alone.
        writes.names.clear();
        tab.setDial(QStringLiteral("shadow"), 0.5);
        QCOMPARE(writes.names, QStringList({"liquidBasicSettings"}));
    }

    // An unset chromatic aberration reads as a fallback, 0.4 on the track, without being stored.
    // Reading a dial must not turn an unset optional into a set one.
    void chromaticAberrationAndBasicReset()
    {
        UserDefaults store;
        SurfaceTabController tab;
        tab.setSurface(LiquidSurface::track);
        tab.setStore(&store);
        LiquidBasicSettings unset = tab.basic();
        unset.chromaticAberration.reset();
        basicSettingsKey(LiquidSurface::track).write(unset, store);
        QCOMPARE(tab.dial(QStringLiteral("chromaticAberration")), 0.4);
        QVERIFY(!tab.basic().chromaticAberration);
        // Sets the value the dial already shows, and it must still be stored. Skipping writes that
        // match the displayed value would leave the optional unset.
        tab.setDial(QStringLiteral("chromaticAberration"), 0.4);
        QCOMPARE(tab.basic().chromaticAberration, std::optional<double>(0.4));

        // The reset restores the dials and keeps the mode.
        tab.setAdvanced(true);
        tab.setDial(QStringLiteral("vibrancy"), 0.9);
        tab.resetBasic();
        LiquidBasicSettings expected = LiquidBasicSettings::defaults(LiquidSurface::track);
        expected.advancedMode = true;
        QCOMPARE(tab.basic(), expected);
    }

    // To Advanced at once; back to Basic at once when the glass is what the dials give
    // (unset optionals counting as their built-in values), else through the question.
    void modeSwitch()
    {
        UserDefaults store;
        SurfaceTabController tab;
        tab.setSurface(LiquidSurface::selectors);
        tab.setStore(&store);
        QCOMPARE(tab.glassKey(), QStringLiteral("selectorsGlassSettingsV2"));
        QCOMPARE(tab.basicKey(), QStringLiteral("selectorsBasicSettingsV2"));
        tab.setDial(QStringLiteral("frost"), 0.3);
        tab.setAdvanced(true);
        // Nothing was tuned between the two switches, so the stored glass still equals what frost
        // 0.3 derives and the way back needs no question.
        QVERIFY(tab.advancedMode());
        tab.setAdvanced(false);
        QVERIFY(!tab.advancedMode());
        QVERIFY(!tab.confirmDiscard());

        // Equal blocks: an optional unset where the derivation sets the built-in value.
        tab.setAdvanced(true);
        LiquidGlassSettings stored = tab.basic().glassSettings(LiquidSurface::selectors);
        // Optional fields with the value each one stands for when unset. The loop writes these out
        // wherever the derivation left them unset, giving a block that differs field by field but
        // means the same glass.
        const std::pair<const char*, double> builtIns[] = {
            {"backdropZoom", 1}, {"refractionOpacity", 1}, {"refractionDistance0", -1}, {"shadowOffsetX", 0},
            {"shadowOffsetY", 8}, {"shadowDistanceOffset", 0}, {"bleedColorMatrixBlack", 0}};
        int spelledOut = 0;
        for (const auto& [name, builtIn] : builtIns) {
            // The init-capture is needed because C++17 does not let a lambda capture a structured
            // binding directly.
            liquid_fields::withNumber(stored, name, [&, builtIn = builtIn](auto& member) {
                // The visitor is compiled for every member type withNumber may pass, so plain
                // doubles have to be skipped at compile time; they have no unset state to test.
                if constexpr (std::is_same_v<std::decay_t<decltype(member)>, std::optional<double>>) {
                    if (!member) {
                        member = builtIn;
                        ++spelledOut;
                    }
                }
            });
        }
        // Guards the test itself: if the derivation already set every field, the comparison below
        // would merely repeat the earlier case of identical blocks.
        QVERIFY(spelledOut > 0);
        glassSettingsKey(LiquidSurface::selectors).write(stored, store);
        tab.setAdvanced(false);
        QVERIFY(!tab.advancedMode());

        // A hand-tuned row: the question, nothing stored; Cancel keeps it.
        tab.setAdvanced(true);
        const int radius = liquidRowIndex("Shadow radius");
        tab.setAdvancedValue(radius, 50);
        // Starts after the hand-tuned edit and lives to the end of the test. The refused switch
        // and the cancel must add nothing, which is why the list after discard holds exactly the
        // two writes of discard.
        LiquidWrites writes(store);
        tab.setAdvanced(false);
        QVERIFY(tab.confirmDiscard());
        QVERIFY(tab.advancedMode());
        QVERIFY(writes.names.isEmpty());
        tab.cancel();
        QVERIFY(!tab.confirmDiscard());
        QCOMPARE(tab.advancedValue(radius), 50.0);

        // Discard: the mode, then the derived glass.
        tab.setAdvanced(false);
        tab.discard();
        QCOMPARE(writes.names, QStringList({"selectorsBasicSettingsV2", "selectorsGlassSettingsV2"}));
        QVERIFY(!tab.advancedMode());
        QCOMPARE(tab.glass(), tab.basic().glassSettings(LiquidSurface::selectors));

        // Each surface its own mode.
        SurfaceTabController pane;
        pane.setStore(&store);
        tab.setAdvanced(true);
        QVERIFY(!pane.advancedMode());
    }

    // The same row can use another curve on another surface: Inner refraction is asinh on the pane
    // and signed square root on the track, with equal bounds. A linear row stays linear, and Lens
    // zoom is disabled on the pane but not on the selectors.
    void advancedRows_data()
    {
        QTest::addColumn<QString>("label");
        QTest::addColumn<int>("surface");
        QTest::addColumn<int>("scale");
        QTest::addColumn<bool>("disabled");
        QTest::addColumn<double>("lower");
        QTest::addColumn<double>("upper");
        const int pane = int(LiquidSurface::pane);
        const int selectors = int(LiquidSurface::selectors);
        const int track = int(LiquidSurface::track);
        QTest::newRow("refraction on pane") << "Inner refraction" << pane << 1 << false << -120.0 << 120.0;
        QTest::newRow("refraction on track") << "Inner refraction" << track << 2 << false << -120.0 << 120.0;
        QTest::newRow("linear everywhere") << "Face opacity" << track << 0 << false << 0.0 << 1.0;
        QTest::newRow("lens zoom on pane") << "Lens zoom" << pane << 0 << true << 0.4 << 1.0;
        QTest::newRow("lens zoom on selectors") << "Lens zoom" << selectors << 0 << false << 0.4 << 1.0;
        QTest::newRow("rim angle") << "Rim A angle (°)" << pane << 0 << false << 0.0 << 360.0;
    }
    void advancedRows()
    {
        QFETCH(QString, label);
        QFETCH(int, surface);
        QFETCH(int, scale);
        QFETCH(bool, disabled);
        QFETCH(double, lower);
        QFETCH(double, upper);
        // Labels such as the rim angle hold a degree sign, so the lookup compares UTF-8 bytes. The
        // label must exist in the table, since the index is used unchecked.
        const QByteArray utf8 = label.toUtf8();
        const AdvancedRowSpec& row = kAdvancedRows[std::size_t(liquidRowIndex(utf8.toStdString()))];
        QCOMPARE(int(advanced_sections::scale(row, LiquidSurface(surface))), scale);
        QCOMPARE(advanced_sections::disabled(row, LiquidSurface(surface)), disabled);
        // Bounds take the glass as well as the row because some ranges, such as those of the blur
        // stops, move with the stored heights. These rows have fixed ranges, so default settings
        // are enough.
        QCOMPARE(advanced_sections::bounds(row, LiquidGlassSettings{}), std::make_pair(lower, upper));
    }

    // Angles in degrees over radians, fallbacks, steps, blur stops and the reset.
    void advancedWrites()
    {
        UserDefaults store;
        SurfaceTabController tab;
        tab.setSurface(LiquidSurface::floatables);
        tab.setStore(&store);
        // Leaves three optionals unset to exercise their fallbacks, and keeps every height at 19
        // or below so that the blur stops start with their smallest range.
        LiquidGlassSettings g = LiquidGlassSettings::defaults(LiquidSurface::floatables);
        g.aberrationAngle.reset();
        g.shadowOffsetY.reset();
        g.blurDistances.reset();
        g.innerRefractionHeight = g.outerRefractionHeight = 19;
        g.highlightHeight = 3;
        g.bleedHeight = 19;
        glassSettingsKey(LiquidSurface::floatables).write(g, store);

        const int angle = liquidRowIndex("Aberration angle (°)");
        QCOMPARE(tab.advancedValue(angle), 90.0);
        tab.setAdvancedValue(angle, 45);
        // Shown in degrees, stored in radians: 45 becomes pi/4. Below, 360 must be kept as a full
        // 2 pi and not wrapped to 0.
        QCOMPARE(*tab.glass().aberrationAngle, std::numbers::pi / 4);
        tab.setAdvancedValue(liquidRowIndex("Rim A angle (°)"), 360);
        QCOMPARE(tab.glass().highlightAngle, 2 * std::numbers::pi);

        const int offsetY = liquidRowIndex("Shadow offset Y");
        // Reading shows the built-in 8 while the field stays unset; the NaN write further down
        // must leave it unset too.
        QCOMPARE(tab.advancedValue(offsetY), 8.0);
        QVERIFY(!tab.glass().shadowOffsetY);
        // This row moves in whole steps, with halves rounded away from zero, so 2.5 is stored as
        // 3.
        tab.setAdvancedValue(liquidRowIndex("Bleed height (0 = auto)"), 2.5);
        QCOMPARE(tab.glass().bleedHeight, 3.0);
        tab.setAdvancedValue(offsetY, kNaN);
        QVERIFY(!tab.glass().shadowOffsetY);

        // Blur stops reach down to -20 while every height is at most 19, then follow 40.
        const int stop0 = liquidRowIndex("Blur stop 0 distance");
        const int stop4 = liquidRowIndex("Blur stop 4 distance");
        // Each stop leaves room for the others: stop 0 must end 2 short of 0, and stop 4 must
        // begin 2 above the lowest value of -20.
        QCOMPARE(tab.advancedLower(stop0), -20.0);
        QCOMPARE(tab.advancedUpper(stop0), -2.0);
        QCOMPARE(tab.advancedLower(stop4), -18.0);
        QCOMPARE(tab.advancedUpper(stop4), 0.0);
        tab.setAdvancedValue(liquidRowIndex("Inner refr. height"), 40);
        // The range reaches one past the largest height: 40 gives -41, just as 19 gives -20.
        QCOMPARE(tab.advancedLower(stop0), -41.0);

        // A stop edited while the list is unset stores all five.
        const std::array<double, 5> builtIn = tab.glass().sanitizedBlurDistances();
        tab.setAdvancedValue(liquidRowIndex("Blur stop 2 distance"), -7);
        std::vector<double> expected(builtIn.begin(), builtIn.end());
        expected[2] = -7;
        QCOMPARE(tab.glass().blurDistances, std::optional<std::vector<double>>(expected));

        // The reset puts the optionals back unset and writes the bleed distances too.
        LiquidGlassSettings changed = tab.glass();
        changed.bleedDistance0 = 9;
        glassSettingsKey(LiquidSurface::floatables).write(changed, store);
        int ended = 0;
        // Stands in for a text field that commits 30 when the reset ends editing. The reset must
        // call this before it writes the defaults; the other way round, 30 would survive the
        // reset.
        tab.setEndEditing([&] {
            ++ended;
            tab.setAdvancedValue(offsetY, 30); // a field committing as it loses focus
        });
        tab.resetAdvanced();
        QCOMPARE(ended, 1);
        QCOMPARE(tab.glass(), LiquidGlassSettings::defaults(LiquidSurface::floatables));
    }

    // Reset during an edit: the edit commits first, the defaults win.
    void spotlight()
    {
        UserDefaults store;
        SurfaceTabController tab;
        tab.setStore(&store);
        tab.setSpotlight(QStringLiteral("strength"), 1);
        QCOMPARE(glassSpotlightSettingsKey().read(store).strength, 1.0);
        // An infinite value is dropped, so glow still reads its default of 1.3.
        tab.setSpotlight(QStringLiteral("glow"), kInf);
        QCOMPARE(tab.spotlightValue(QStringLiteral("glow")), 1.3);
        tab.setEndEditing([&] { tab.setSpotlight(QStringLiteral("haze"), 0.9); });
        tab.resetSpotlight();
        QCOMPARE(glassSpotlightSettingsKey().read(store), GlassSpotlightSettings{});
    }

    // Off at the start folds without a resize; a switch while shown runs one resize,
    // hidden or under reduce motion none; a second switch mid-way turns it around.
    void fold()
    {
        FakeScheduler clock;
        QQuickWindow window;
        // Both counters are declared before the state because its factory and pumps refer to them.
        // Locals are destroyed in reverse order, so a pump still held by the state can safely
        // count itself down.
        int pumps = 0;
        int alive = 0;
        LiquidPaneState state;
        state.setClock(&clock);
        state.setWindow(&window);
        state.setPumps([&](QQuickWindow*, std::function<void()> tick) {
            ++pumps;
            return std::make_unique<CountedPump>(std::move(tick), alive);
        });
        state.setShown(true);
        state.setTransluscent(false);
        QVERIFY(state.folded());
        // 259 is the whole foldable height, cut away when folded; 0 means fully open.
        QCOMPARE(state.heightCut(), 259.0);
        QCOMPARE(pumps, 0);

        state.setTransluscent(true); // grows: unfolded at once
        QCOMPARE(pumps, 1);
        QVERIFY(!state.foldOverride().isValid());
        QVERIFY(!state.folded());
        // Half of the 259 must be back at this point, hence 129.5. The clock moves only when told
        // to, and the tick has to be called by hand.
        clock.advance(0.175);
        state.tick();
        QVERIFY(std::fabs(state.heightCut() - 129.5) < 0.5);

        state.setTransluscent(false); // turned around mid-way, from where it is
        // The turn keeps the running pump instead of asking for a second one. The override holds
        // the content unfolded while the height shrinks, so the rows do not vanish before the
        // space closes.
        QCOMPARE(pumps, 1);
        QCOMPARE(state.foldOverride(), QVariant(false));
        QVERIFY(!state.folded());
        clock.advance(0.1);
        state.tick();
        QVERIFY(state.heightCut() > 129.5 && state.heightCut() < 259);
        // Now well past the end of the turned resize. Only here may the override be dropped and
        // the pane count as folded.
        clock.advance(0.3);
        state.tick();
        QCOMPARE(state.heightCut(), 259.0);
        QVERIFY(!state.foldOverride().isValid());
        QVERIFY(state.folded());
        QVERIFY(!state.resizing());
        // The pump may be released by a queued job and not inside the tick it is running, so
        // pending jobs are run before the count is checked.
        clock.runPending();
        QCOMPARE(alive, 0);

        state.setShown(false);
        state.setTransluscent(true);
        QCOMPARE(state.heightCut(), 0.0);
        state.setShown(true);
        state.setProperty("reduceMotion", true);
        state.setTransluscent(false);
        QCOMPARE(state.heightCut(), 259.0);
        // Still the one pump from the animated run: neither the hidden switch nor the one under
        // reduce motion asked for another.
        QCOMPARE(pumps, 1);

        // No frames to be had: at once.
        state.setProperty("reduceMotion", false);
        // With no pump there would be no tick to finish a resize, so the state has to jump to the
        // end and must not stay in resizing.
        state.setPumps([](QQuickWindow*, std::function<void()>) { return std::unique_ptr<FramePump>(); });
        state.setTransluscent(true);
        QCOMPARE(state.heightCut(), 0.0);
        QVERIFY(!state.resizing());
    }
};

// The test class is declared in a .cpp, so its generated moc code has to be included after it for
// Q_OBJECT to link.
TARVIK_TEST_MAIN(LiquidPaneTest)
#include "test_liquid_pane.moc"
