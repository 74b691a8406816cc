// The presenter hands the notch's surface its presented pose and the stain that trails it:
// the stain springs after a new target and stops there, a scrub moves it at once, and the
// warm, veil and engaged flags follow the panel.
#include "fake_scheduler.h"
#include "non_finite.h"
#include "notch/view/notch_shape_presenter.h"
#include "ui-kit/panel_animator.h"

#include <QSignalSpy>
#include <QTest>

#include <memory>

using namespace tarvik;
using tarvik::testing::FakeScheduler;

namespace {

// One pump at a time, stepped by hand at 60 Hz.
struct SurfaceFrames {
    FramePump* current = nullptr;
    class Pump final : public FramePump {
    public:
        Pump(SurfaceFrames& f, Tick tick) : FramePump(std::move(tick)), frames_(f) { frames_.current = this; }
        ~Pump() override
        {
            if (frames_.current == this)
                frames_.current = nullptr;
        }
        void invalidate() override {}

    private:
        SurfaceFrames& frames_;
    };
    PanelAnimator::MakePump maker()
    {
        return [this](FramePump::Tick tick) { return std::make_unique<Pump>(*this, std::move(tick)); };
    }
    void run(FakeScheduler& clock, int frames)
    {
        for (int i = 0; i < frames && current; ++i) {
            clock.advance(1.0 / 60.0);
            current->step();
        }
    }
};

NotchShapeInputs glassPanel()
{
    NotchShapeInputs in;
    in.geometry = QSizeF(300, 40);
    in.notchSize = QSizeF(200, 32);
    in.glass = true;
    return in;
}

} // namespace

class TestNotchSurfacePresenter : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void stainTrailsThePoseAndStops()
    {
        FakeScheduler clock;
        SurfaceFrames frames;
        PanelAnimator animator(clock, frames.maker());
        NotchShapePresenter presenter(animator);
        const NotchSurface& surface = *presenter.surface();

        NotchShapeInputs in = glassPanel();
        presenter.update(in, true, false, std::nullopt);
        QCOMPARE(surface.state().stainLag, 0.0);
        QVERIFY(!surface.engaged());

        in.closed = false; // opened without an animation: the pose jumps, the stain springs
        presenter.update(in, true, false, std::nullopt);
        QCOMPARE(surface.clampedPose(), 1.0);
        QCOMPARE(surface.targetPose(), 1.0);
        QVERIFY(surface.engaged());
        QVERIFY(surface.state().stainLag < 1.0);
        double last = surface.state().stainLag;
        bool rose = true;
        for (int i = 0; i < 120 && frames.current; ++i) {
            frames.run(clock, 1);
            rose = rose && surface.state().stainLag >= last && surface.state().stainLag <= 1.0;
            last = surface.state().stainLag;
        }
        QVERIFY(rose);
        QCOMPARE(surface.state().stainLag, 1.0);
        QVERIFY(!frames.current); // stopped at the target: nothing ticks

        in.closed = true;
        in.scrubExpansion = 0.4; // a scrub carries the stain with it
        presenter.update(in, true, false, std::nullopt);
        QCOMPARE(surface.state().stainLag, 0.4);
        in.scrubExpansion = kScrubNaN;
        presenter.update(in, true, false, std::nullopt);
        QCOMPARE(surface.clampedPose(), 0.0);
        QCOMPARE(surface.state().stainLag, 0.0);
    }

    void warmthAndVeilFollowThePanel()
    {
        FakeScheduler clock;
        PanelAnimator animator(clock, {});
        NotchShapePresenter presenter(animator);
        NotchShapeInputs in = glassPanel();
        in.glassWarm = true;
        in.introKey = true;
        in.introMorphing = true;
        presenter.update(in, true, false, std::nullopt);
        const NotchSurface& surface = *presenter.surface();
        QVERIFY(presenter.isHovering() && surface.isHovering());
        QVERIFY(presenter.solidVeil() && surface.veilShown());
        QVERIFY(presenter.veilMorphing());
        QVERIFY(surface.engaged()); // warm at pose 0
        QCOMPARE(surface.glassFade(), 0.001);

        in.glass = false; // the classic look draws the classic outline
        presenter.update(in, true, false, std::nullopt);
        QVERIFY(surface.classicFor(false));
    }

    // The user's spotlight reaches the surface once; the same settings again notify nothing.
    void spotlightSettingsReachTheSurface()
    {
        FakeScheduler clock;
        PanelAnimator animator(clock, {});
        NotchShapePresenter presenter(animator);
        presenter.update(glassPanel(), true, false, std::nullopt);
        const NotchSurface& surface = *presenter.surface();
        QSignalSpy changed(&surface, &NotchSurface::changed);
        GlassSpotlightSettings mine;
        mine.spotSize = 0.01;
        mine.fade = tarvik::testing::kInf;
        presenter.setSpotlight(mine);
        QCOMPARE(surface.state().spotlight.spotSize, 0.01);
        QCOMPARE(surface.state().spotlight.fade, GlassSpotlightSettings{}.fade);
        presenter.setSpotlight(mine);
        presenter.update(glassPanel(), true, false, std::nullopt);
        QCOMPARE(changed.count(), 1);
    }

    // The glow and the flicker go 0.75 s after the panel stops being drawn; drawn again
    // meanwhile they never stop. The classic look keeps nothing waiting.
    void glowOutlivesAShortHide_data()
    {
        QTest::addColumn<bool>("glass");
        QTest::addColumn<double>("shownAgainAfter"); // < 0: never
        QTest::addColumn<bool>("activeAt0_7");
        QTest::addColumn<bool>("activeAt1_0");
        QTest::newRow("hidden for good") << true << -1.0 << true << false;
        QTest::newRow("shown again within 0.75 s") << true << 0.5 << true << true;
        QTest::newRow("shown again after 0.75 s") << true << 0.9 << true << true;
        QTest::newRow("classic look") << false << -1.0 << false << false;
    }
    void glowOutlivesAShortHide()
    {
        QFETCH(bool, glass);
        QFETCH(double, shownAgainAfter);
        QFETCH(bool, activeAt0_7);
        QFETCH(bool, activeAt1_0);
        FakeScheduler clock;
        PanelAnimator animator(clock, {});
        NotchShapePresenter presenter(animator);
        const NotchSurface& surface = *presenter.surface();
        NotchShapeInputs in = glassPanel();
        in.glass = glass;
        in.closed = false;
        presenter.update(in, true, false, std::nullopt);
        QVERIFY(surface.glowActive());
        QCOMPARE(clock.pendingCount(), std::size_t(0));

        presenter.update(in, false, false, std::nullopt);
        bool shownAgain = false;
        bool at07 = false;
        for (int ms = 50; ms <= 1000; ms += 50) {
            clock.advance(0.05);
            if (!shownAgain && shownAgainAfter >= 0 && ms >= int(shownAgainAfter * 1000)) {
                presenter.update(in, true, false, std::nullopt);
                shownAgain = true;
            }
            if (ms == 700)
                at07 = surface.glowActive();
        }
        QCOMPARE(at07, activeAt0_7);
        QCOMPARE(surface.glowActive(), activeAt1_0);
        QCOMPARE(clock.pendingCount(), std::size_t(0)); // nothing left waiting either way
        // A panel shown again after the switch-off lights up at once.
        presenter.update(in, true, false, std::nullopt);
        QVERIFY(surface.glowActive());
    }

private:
    static constexpr double kScrubNaN = tarvik::testing::kNaN;
};

TARVIK_TEST_GUILESS_MAIN(TestNotchSurfacePresenter)
#include "test_notch_surface_presenter.moc"
