// A panel's controller: the hover areas, click-through and rectangles it reports to the
// pointer model and the screen's state, the closed bead's hit path and its key, the click
// that opens the Nook and the press rule, and frames only while something moves.
#include "notch/interaction/notch_view_model.h"
#include "notch/view/cover_flight.h"
#include "notch/view/notch_shape_presenter.h"
#include "notch/view/notch_shape_view.h"
#include "notch/view/notch_view_controller.h"
#include "panel/panel_environment.h"
#include "panel/tarvik_state.h"
#include "platform/pointer_location.h"
#include "settings-model/general_settings.h"
#include "test_services.h"

#include <QMetaProperty>
#include <QSignalSpy>
#include <QTest>

#include <memory>

using namespace tarvik;
using tarvik::testing::TestServices;

namespace {

class ControllerStillPointer final : public PointerLocation {
public:
    QPointF location() const override { return at; }
    QPointF at{-500, -500};
};

struct CountedPump final : FramePump {
    CountedPump(int& alive, Tick tick) : FramePump(std::move(tick)), alive_(alive) { ++alive_; }
    ~CountedPump() override { --alive_; }
    void invalidate() override {}
    int& alive_;
};

} // namespace

class NotchViewControllerTest : public QObject {
    Q_OBJECT

    struct Panel {
        explicit Panel(QSizeF notch = QSizeF(185, 32), QRectF screen = QRectF(0, 0, 1512, 982))
            : model(collaborators()), state(services.scheduler, *services.defaults, nullptr), env(nullptr)
        {
            env.setTarvik(&state);
            env.setNotchSize(notch);
            NotchViewController::Collaborators c;
            c.scheduler = &services.scheduler;
            c.screenFrame = screen;
            c.earlyDragEntered = [this] { ++dragsEntered; };
            c.earlyDragFinished = [this](bool close) { dragsFinished.append(close); };
            c.trayEmpty = [this] { return trayEmpty; };
            c.mediaActivityActive = [this] { return mediaPlaying; };
            c.anyLiveActivity = [this] { return mediaPlaying; };
            c.trackIsPlaceholder = [this] { return !mediaPlaying; };
            c.makePump = [this](FramePump::Tick tick) {
                auto pump = std::make_unique<CountedPump>(pumps, std::move(tick));
                current = pump.get();
                return pump;
            };
            controller = std::make_unique<NotchViewController>(model, state, env, std::move(c));
        }
        NotchViewModel::Collaborators collaborators()
        {
            NotchViewModel::Collaborators c;
            c.scheduler = &services.scheduler;
            c.pointer = &pointer;
            return c;
        }
        void frame()
        {
            services.scheduler.advance(1.0 / 60.0);
            if (pumps)
                current->step();
        }
        void setGeneral(const std::function<void(GeneralSettings&)>& change)
        {
            GeneralSettings g = env.generalSettings();
            change(g);
            env.setGeneralSettings(g);
        }

        TestServices services;
        ControllerStillPointer pointer;
        NotchViewModel model;
        TarvikState state;
        PanelEnvironment env;
        int pumps = 0;
        FramePump* current = nullptr;
        int dragsEntered = 0;
        QList<bool> dragsFinished;
        bool trayEmpty = true;
        bool mediaPlaying = false; // the media activity shows a real track
        std::unique_ptr<NotchViewController> controller;
    };

private Q_SLOTS:
    void reportsItsAreas()
    {
        Panel p;
        QVERIFY(!p.model.hover().closedHoverRect()); // nothing before the panel is shown
        p.controller->appear();
        QVERIFY(p.model.hover().closedHoverRect());
        QCOMPARE(p.model.hover().closedHoverRect()->rect, QRectF(756 - 92.5, 0, 185, 32));
        QVERIFY(!p.model.hover().openHoverRect());
        QVERIFY(p.model.hover().closedPassthroughAllowed());

        p.state.setMode(NotchMode::nook);
        QVERIFY(p.model.hover().openHoverRect());
        // The default row (media, Shortcuts, mirror: 12 cells) by 32 + 100 + 25, with 48 around it.
        QCOMPARE(p.model.hover().openHoverRect()->rect, QRectF(756 - 348, 0, 696, 157 + 48 + 1));
        QCOMPARE(p.model.hover().openHoverRect()->topBarInset, 24.0);
        QCOMPARE(p.state.openGlassScreenRect(), std::optional<QRectF>(p.model.hover().openHoverRect()->rect));
        QVERIFY(!p.model.hover().closedHoverRect());
        QVERIFY(!p.model.hover().closedPassthroughAllowed());

        // An empty row is 260 wide.
        NookSettings nook = p.env.nookSettings();
        nook.enabledWidgets.clear();
        p.env.setNookSettings(nook);
        QCOMPARE(p.model.hover().openHoverRect()->rect, QRectF(756 - 178, 0, 356, 157 + 48 + 1));

        p.state.setMode(NotchMode::closed);
        QVERIFY(!p.model.hover().openHoverRect());
        QVERIFY(!p.state.openGlassScreenRect());
        QVERIFY(p.model.hover().closedPassthroughAllowed());
    }

    void followsItsScreen()
    {
        Panel p(QSizeF(185, 32), QRectF(1512, 100, 1920, 1080));
        p.controller->appear();
        QCOMPARE(p.model.hover().closedHoverRect()->rect.topLeft(), QPointF(1512 + 960 - 92.5, 100));
    }

    // Without a notch the handle is what takes the pointer; switched off, nothing does.
    void screenWithoutANotch()
    {
        Panel p(QSizeF(0, 0));
        p.controller->appear();
        QCOMPARE(p.model.hover().closedHoverRect()->rect, QRectF(756 - 92, 0, 184, 8));
        p.setGeneral([](GeneralSettings& g) { g.enableOnNonNotchScreens = false; });
        QVERIFY(p.controller->disabled());
        QCOMPARE(p.model.hover().closedHoverRect()->rect.size(), QSizeF(0, 0));
        // The switch animates critically damped, then rests at nothing drawn.
        QCOMPARE(p.pumps, 1);
        for (int i = 0; i < 600 && p.pumps; ++i) {
            p.frame();
            QVERIFY(p.controller->bodyHeight() >= 0);
        }
        QCOMPARE(p.controller->bodyHeight(), 0.0);
    }

    void beadHitPathAndKey()
    {
        Panel p;
        p.controller->appear();
        QVERIFY(!p.controller->beadPathKey());
        p.model.setHovering(true);
        const auto key = p.controller->beadPathKey();
        QVERIFY(key);
        const QRectF bounds(QPointF(0, 0), key->size);
        const QPainterPath plain = p.controller->beadHitPath(bounds);
        QVERIFY(plain.contains(bounds.center()));

        // Over the wing the 39-pt strip beside the notch joins the path, under a new key.
        p.state.setPointerOverLeftWing(true);
        QVERIFY(!(*p.controller->beadPathKey() == *key));
        const QRectF strip(bounds.center().x() - 92.5 - 39, 0, 39, 36);
        const QPainterPath held = p.controller->beadHitPath(bounds);
        QVERIFY(held.contains(strip.adjusted(0.5, 0.5, -0.5, -0.5)));
        QVERIFY(held.elementCount() > plain.elementCount());
    }

    // The cover flies from the wing to the Nook's player and rests there, also when it set
    // off grown under a hovered peek; the real covers hide only while it can fly.
    void coverFliesAndSettles()
    {
        Panel p;
        p.mediaPlaying = true;
        p.controller->appear();
        CoverFlight& flight = *p.controller->coverFlight();
        QSignalSpy composition(p.controller.get(), &NotchViewController::compositionChanged);
        flight.reportClosedLive(QRectF(-130, 6, 24, 24));
        p.services.scheduler.advance(0.4);
        QVERIFY(flight.closed());
        QVERIFY(!p.controller->coverCanFly()); // no open end yet
        flight.reportOpenLive(QRectF(-300, 60, 64, 64));
        QVERIFY(p.controller->coverCanFly());
        QVERIFY(p.controller->heroVisible());
        QVERIFY(composition.count() > 0);
        QCOMPARE(p.controller->heroFrame(), QRectF(-130, 6, 24, 24));

        TarvikState::QuickPeek title;
        title.anchor = QPointF(0, 0);
        p.state.showQuickPeeks(TarvikState::QuickPeeks{title, title});
        for (int i = 0; i < 600 && p.pumps; ++i)
            p.frame();
        QCOMPARE(p.controller->heroFrame(), QRectF(-128.6, 7, 28.8, 28.8));

        p.controller->openNookDirectly();
        p.state.showQuickPeeks(std::nullopt);
        int frames = 0;
        for (; frames < 600 && p.pumps; ++frames)
            p.frame();
        QVERIFY2(frames < 600, "the flight never comes to rest");
        // The media widget first of three in the default row: its slot's left edge.
        const QRectF open = p.controller->heroFrame();
        QCOMPARE(open.size(), QSizeF(64, 64));
        QCOMPARE(open.top(), 60.0);
        QCOMPARE(p.controller->heroRadius(), 28.0);
        QCOMPARE(p.controller->heroBlur(), 0.0);

        // No real track: no flight, and the covers show themselves.
        p.mediaPlaying = false;
        p.controller->recompute();
        QVERIFY(!p.controller->heroVisible());
        QVERIFY(!p.controller->coverCanFly());
    }

    // The wing's area moves with the cover reported there: a pointer resting on it is over
    // the wing as soon as the cover is drawn under it.
    void wingFollowsTheCover()
    {
        Panel p;
        p.mediaPlaying = true;
        p.controller->recompute();
        p.controller->appear();
        p.model.hover().setLeftWingHandler([&p](bool over) { p.state.setPointerOverLeftWing(over); });
        p.pointer.at = QPointF(756 - 110, 12);
        p.model.hover().evaluateClosedPointer();
        p.services.scheduler.advance(0.05);
        QVERIFY(!p.state.pointerOverLeftWing());
        p.controller->coverFlight()->reportClosedLive(QRectF(-120, 4, 20, 20));
        p.services.scheduler.advance(0.05);
        QVERIFY(p.state.pointerOverLeftWing());
    }

    void clickOpensTheNook()
    {
        Panel p;
        p.controller->openNookDirectly();
        QCOMPARE(p.state.mode(), NotchMode::nook);
        QVERIFY(p.model.hovering());
        QVERIFY(p.model.cancelPan());
        p.services.scheduler.advance(5);
        QVERIFY(!p.model.cancelPan());

        // Only a closed notch opens this way, not during the introduction, not with the Nook off.
        p.state.setMode(NotchMode::tray);
        p.controller->openNookDirectly();
        QCOMPARE(p.state.mode(), NotchMode::tray);
        p.state.setMode(NotchMode::closed);
        p.model.setShowIntro(true);
        p.controller->openNookDirectly();
        QCOMPARE(p.state.mode(), NotchMode::closed);
        p.model.setShowIntro(false);
        NookSettings nook = p.env.nookSettings();
        nook.enabled = false;
        p.env.setNookSettings(nook);
        p.controller->openNookDirectly();
        QCOMPARE(p.state.mode(), NotchMode::closed);
    }

    void maskEpochOnPageSwitchesOnly()
    {
        Panel p;
        NotchShapePresenter& shape = *p.controller->shape();
        p.state.setMode(NotchMode::nook);
        QCOMPARE(shape.maskEpoch(), 0);
        p.state.setMode(NotchMode::tray);
        p.state.setMode(NotchMode::nook);
        QCOMPARE(shape.maskEpoch(), 2);
        p.state.setMode(NotchMode::dragging);
        p.state.setMode(NotchMode::tray);
        p.state.setMode(NotchMode::closed);
        QCOMPARE(shape.maskEpoch(), 2);
    }

    void earlyDragsByMode()
    {
        Panel p;
        p.state.setEarlyFileDragBeginCount(1);
        QCOMPARE(p.dragsEntered, 1);
        p.state.setEarlyFileDragEndCount(1); // closed: not dragging
        QVERIFY(p.dragsFinished.isEmpty());
        p.state.setMode(NotchMode::nook);
        p.state.setEarlyFileDragBeginCount(2); // a page is open
        QCOMPARE(p.dragsEntered, 1);
        p.state.setMode(NotchMode::dragging);
        p.state.setEarlyFileDragEndCount(2);
        p.trayEmpty = false;
        p.state.setEarlyFileDragEndCount(3);
        QCOMPARE(p.dragsFinished, (QList<bool>{true, false}));
    }

    // Hits follow the classic outline; without a notch the whole handle takes them.
    void maskHits_data()
    {
        QTest::addColumn<QSizeF>("notch");
        QTest::addColumn<QSizeF>("item");
        QTest::addColumn<QPointF>("point");
        QTest::addColumn<bool>("inside");
        QTest::newRow("notch, middle") << QSizeF(185, 32) << QSizeF(185, 32) << QPointF(92, 16) << true;
        QTest::newRow("notch, rounded corner") << QSizeF(185, 32) << QSizeF(185, 32) << QPointF(1, 31) << false;
        QTest::newRow("handle, middle") << QSizeF(0, 0) << QSizeF(184, 8) << QPointF(92, 4) << true;
        QTest::newRow("handle, bottom corner") << QSizeF(0, 0) << QSizeF(184, 8) << QPointF(1, 7) << true;
        QTest::newRow("handle, beside") << QSizeF(0, 0) << QSizeF(184, 8) << QPointF(190, 4) << false;
    }

    void maskHits()
    {
        QFETCH(QSizeF, notch);
        QFETCH(QSizeF, item);
        QFETCH(QPointF, point);
        QFETCH(bool, inside);
        QQuickItem target;
        target.setSize(item);
        NotchShapeMask mask;
        mask.setTarget(&target);
        mask.setProperty("notchSize", notch);
        QCOMPARE(mask.contains(point), inside);
    }

    // Only the drawn outline tells the model its pose, and only when it changes.
    void poseReportFromTheDrawnOutline()
    {
        Panel p;
        NotchShapeView mask;
        mask.setIsMask(true);
        mask.setViewModel(&p.model);
        mask.setPresenter(p.controller->shape());
        p.model.setHovering(true);
        QVERIFY(!p.model.hover().presentedPose());

        NotchShapeView drawn;
        drawn.setViewModel(&p.model);
        drawn.setPresenter(p.controller->shape());
        QCOMPARE(p.model.hover().presentedPose(), std::optional<double>(0.45));
        QVERIFY(drawn.implicitWidth() > p.controller->shape()->layout().base.width());

        // An equal pose is not told again: the model's own value stands.
        p.model.hover().setPresentedPose(0.3);
        p.controller->recompute();
        QCOMPARE(p.model.hover().presentedPose(), std::optional<double>(0.3));
        p.model.setHovering(false);
        QCOMPARE(p.model.hover().presentedPose(), std::optional<double>(0.0));
    }

    void renderVisibility()
    {
        Panel p;
        NotchShapePresenter& shape = *p.controller->shape();
        QVERIFY(!shape.renderVisible());
        p.model.setHovering(true);
        QVERIFY(shape.renderVisible());
        p.model.setHovering(false);
        p.model.setAnimatingBack(true);
        QVERIFY(shape.renderVisible());
    }

    // Bindings to the pull hint hear the pull arm and disarm, though the notch keeps its
    // shape: the open Nook pulled past its size changes nothing else.
    void editPullHintNotifies()
    {
        Panel p;
        p.state.setMode(NotchMode::nook);
        const QMetaProperty hint = p.controller->metaObject()->property(
            p.controller->metaObject()->indexOfProperty("editPullHint"));
        QSignalSpy spy(p.controller.get(), hint.notifySignal());
        p.model.setEditPullArmed(true);
        QCOMPARE(spy.count(), 1);
        QVERIFY(hint.read(p.controller.get()).toBool());
        p.model.setEditPullArmed(false);
        QCOMPARE(spy.count(), 2);
        QVERIFY(!hint.read(p.controller.get()).toBool());
    }

    void pressRule()
    {
        Panel p;
        p.controller->pressChanged(true); // not hovering
        QVERIFY(!p.model.pressing());
        p.model.setHovering(true);
        p.controller->pressChanged(true);
        QVERIFY(p.model.pressing());
        p.state.setMode(NotchMode::nook);
        p.controller->pressChanged(false); // a release always counts
        QVERIFY(!p.model.pressing());
    }

    void rectanglesForTheDragAndTheIntroduction()
    {
        Panel p;
        p.controller->appear();
        p.controller->reportContentFrame(QRectF(700, -1, 100, 20));
        // Joined with the closed area.
        QCOMPARE(p.state.fileDragOutline(), std::optional<QRectF>(QRectF(663.5, -1, 185, 33)));
        p.controller->reportIntroSize(QSizeF(300, 140));
        QCOMPARE(p.model.hover().introHoverRect(), std::optional<QRectF>(QRectF(756 - 150 - 4, -4, 308, 148)));
        p.controller->reportIntroSize(QSizeF());
        QVERIFY(!p.model.hover().introHoverRect());
    }

    // Frames come only while a value moves; a change outside any animation jumps.
    void framesOnlyWhileMoving()
    {
        Panel p;
        p.controller->appear();
        const double closedWidth = p.controller->bodyWidth();
        p.state.withAnimation(AnimationSpec::of(Spring{0.6, 0.6}), [&] { p.state.setMode(NotchMode::nook); });
        QCOMPARE(p.pumps, 1);
        p.frame();
        const double midWidth = p.controller->bodyWidth();
        QVERIFY(midWidth > closedWidth && midWidth < 696);
        for (int i = 0; i < 600 && p.pumps; ++i)
            p.frame();
        QCOMPARE(p.pumps, 0);
        QCOMPARE(p.controller->bodyWidth(), 696.0);

        p.state.setMode(NotchMode::closed);
        QCOMPARE(p.controller->bodyWidth(), closedWidth);
        // Only the glass's stain trails the jump, and it comes to rest.
        for (int i = 0; i < 600 && p.pumps; ++i)
            p.frame();
        QCOMPARE(p.pumps, 0);
        QCOMPARE(p.controller->shape()->stainLag(), 0.0);
    }
};

TARVIK_TEST_MAIN(NotchViewControllerTest)
#include "test_notch_view_controller.moc"
