#pragma once

#include "notch/view/cover_flight.h"
#include "notch/view/notch_composition.h"
#include "notch/view/notch_hover_report.h"
#include "notch/view/notch_metrics.h"
#include "notch/view/notch_view_helpers.h"
#include "notch/view/notch_view_inputs.h"
#include "ui-kit/panel_animator.h"
#include "settings-model/model_enums.h"

#include <QObject>
#include <QPainterPath>
#include <QPointer>
#include <QQuickItem>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <memory>
#include <optional>

namespace tarvik {

class BubbleWarpSource;
class NotchShapePresenter;
class LockBadge;
class NotchViewModel;
class PanelEnvironment;
class Scheduler;
class TarvikState;

// One panel's composition, recomputed from its inputs on every change: what it shows and
// the sizes and reveals it is drawn with (presented through the panel's animator, so
// they move with the animation of the change). The geometry it reports back to the
// pointer model and the screen's state goes through its hover report.
class NotchViewController : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made with its panel")
    Q_MOC_INCLUDE("notch/view/bubble_warp_source.h")
    Q_MOC_INCLUDE("notch/view/notch_shape_presenter.h")
    Q_MOC_INCLUDE("notch/view/lock_badge.h")

    // ---- what is shown ----
    Q_PROPERTY(int branch READ branch NOTIFY compositionChanged) // a ContentBranch
    Q_PROPERTY(bool glass READ glass NOTIFY compositionChanged)
    Q_PROPERTY(bool disabled READ disabled NOTIFY compositionChanged)
    Q_PROPERTY(bool widthGuide READ widthGuide NOTIFY compositionChanged)
    Q_PROPERTY(bool heightGuide READ heightGuide NOTIFY compositionChanged)
    Q_PROPERTY(bool nookPage READ nookPage NOTIFY compositionChanged)
    Q_PROPERTY(bool trayPage READ trayPage NOTIFY compositionChanged)
    Q_PROPERTY(bool dropArea READ dropArea NOTIFY compositionChanged)
    Q_PROPERTY(bool nookTakesHits READ nookTakesHits NOTIFY compositionChanged)
    Q_PROPERTY(bool trayTakesHits READ trayTakesHits NOTIFY compositionChanged)
    Q_PROPERTY(bool pagesSwapping READ pagesSwapping NOTIFY compositionChanged)
    Q_PROPERTY(tarvik::PageTransition pageTransition READ pageTransition NOTIFY compositionChanged)
    Q_PROPERTY(bool nookScrubbing READ nookScrubbing NOTIFY compositionChanged)
    Q_PROPERTY(bool nookPrewarming READ nookPrewarming NOTIFY compositionChanged)
    Q_PROPERTY(bool glassTopBar READ glassTopBar NOTIFY compositionChanged)
    Q_PROPERTY(bool glassQuickPeeks READ glassQuickPeeks NOTIFY compositionChanged)
    Q_PROPERTY(bool topBarScrubbing READ topBarScrubbing NOTIFY compositionChanged)
    Q_PROPERTY(bool lockBadge READ lockBadge NOTIFY compositionChanged)
    Q_PROPERTY(bool editPullHint READ editPullHint NOTIFY editPullHintChanged)
    Q_PROPERTY(double topBarSidePadding READ topBarSidePadding NOTIFY compositionChanged)
    Q_PROPERTY(double glassSpacerWidth READ glassSpacerWidth NOTIFY compositionChanged)
    Q_PROPERTY(QSizeF notchSize READ notchSize NOTIFY compositionChanged)
    Q_PROPERTY(QSizeF trayFrame READ trayFrame NOTIFY compositionChanged)
    // The glass tray page's outline {bubbleSize, origin, inset, notchSize}; undefined in
    // the classic look.
    Q_PROPERTY(QVariant trayGlassOutline READ trayGlassOutline NOTIFY trayGlassOutlineChanged)
    Q_PROPERTY(QSizeF bead READ bead NOTIFY compositionChanged) // empty: no bead
    Q_PROPERTY(bool heroVisible READ heroVisible NOTIFY compositionChanged)
    // The flying cover stands in for both real covers, which hide (yet take clicks).
    Q_PROPERTY(bool coverCanFly READ coverCanFly NOTIFY compositionChanged)
    Q_PROPERTY(bool reduceMotion READ reduceMotion NOTIFY compositionChanged)
    Q_PROPERTY(bool nookHasMediaWidget READ nookHasMediaWidget NOTIFY compositionChanged)
    Q_PROPERTY(bool fullscreenDisabled READ fullscreenDisabled NOTIFY compositionChanged)
    // The panel's screen shows a fullscreen window now.
    Q_PROPERTY(bool screenFullScreen READ screenFullScreen NOTIFY compositionChanged)

    // ---- presented values (they move with the animation of each change) ----
    Q_PROPERTY(double bodyWidth READ bodyWidth NOTIFY presentedChanged)
    Q_PROPERTY(double bodyHeight READ bodyHeight NOTIFY presentedChanged)
    Q_PROPERTY(double contentWidth READ contentWidth NOTIFY presentedChanged)
    Q_PROPERTY(double contentHeight READ contentHeight NOTIFY presentedChanged)
    Q_PROPERTY(double contentTop READ contentTop NOTIFY presentedChanged)
    Q_PROPERTY(double offsetX READ offsetX NOTIFY presentedChanged)
    Q_PROPERTY(double scaleX READ scaleX NOTIFY presentedChanged)
    Q_PROPERTY(double scaleY READ scaleY NOTIFY presentedChanged)
    Q_PROPERTY(double contentBlur READ contentBlur NOTIFY presentedChanged)
    Q_PROPERTY(double nookReveal READ nookReveal NOTIFY presentedChanged)
    Q_PROPERTY(double nookRevealBlur READ nookRevealBlur NOTIFY presentedChanged)
    Q_PROPERTY(tarvik::PageSlide nookSlide READ nookSlide NOTIFY presentedChanged)
    Q_PROPERTY(tarvik::PageSlide traySlide READ traySlide NOTIFY presentedChanged)
    Q_PROPERTY(double topBarReveal READ topBarReveal NOTIFY presentedChanged)
    Q_PROPERTY(double stackOffsetX READ stackOffsetX NOTIFY presentedChanged)
    Q_PROPERTY(double stackSquash READ stackSquash NOTIFY presentedChanged)
    Q_PROPERTY(double swipeProgress READ swipeProgress NOTIFY presentedChanged)
    Q_PROPERTY(double trayOffsetY READ trayOffsetY NOTIFY presentedChanged)
    Q_PROPERTY(double badgeFade READ badgeFade NOTIFY presentedChanged)
    Q_PROPERTY(double badgeScale READ badgeScale NOTIFY presentedChanged)
    Q_PROPERTY(double badgeBlur READ badgeBlur NOTIFY presentedChanged)
    Q_PROPERTY(double cornerRadius READ cornerRadius NOTIFY presentedChanged)
    Q_PROPERTY(QRectF heroFrame READ heroFrame NOTIFY presentedChanged) // in flight coordinates
    Q_PROPERTY(double heroRadius READ heroRadius NOTIFY presentedChanged)
    Q_PROPERTY(double heroBlur READ heroBlur NOTIFY presentedChanged)

    // The room the introduction gains while the glass notch is pulled.
    Q_PROPERTY(QSizeF introStretch READ introStretch NOTIFY introStretchChanged)

    Q_PROPERTY(tarvik::BubbleWarpSource* warpSource READ warpSource CONSTANT)
    Q_PROPERTY(tarvik::CoverFlight* coverFlight READ coverFlight CONSTANT)
    Q_PROPERTY(tarvik::NotchShapePresenter* shape READ shape CONSTANT)
    Q_PROPERTY(tarvik::LockBadge* badge READ badge CONSTANT)
    // The item the panel is drawn in; its window gives the frames.
    Q_PROPERTY(QQuickItem* view READ view WRITE setView NOTIFY viewChanged)

public:
    struct Collaborators {
        Scheduler* scheduler = nullptr;               // required: the clock of every motion
        QRectF screenFrame;                            // global logical coordinates
        std::function<bool()> isMainScreen;            // none: this is the main screen
        std::function<bool()> isFullScreen;            // none: never
        std::function<bool()> reduceMotion;            // none: motion on
        std::function<bool()> anyLiveActivity;         // the filtered active set is not empty
        std::function<bool()> mediaActivityActive;
        std::function<bool()> trackIsPlaceholder;      // none: nothing plays
        std::function<bool()> introPending;            // the "intro" key; none: false
        // An early file drag began over the closed notch; none: nothing listens.
        std::function<void()> earlyDragEntered;
        // An early file drag ended while dragging: `finishDragging(close)`.
        std::function<void(bool close)> earlyDragFinished;
        std::function<bool()> trayEmpty;               // none: empty
        // The panel's frames; none: its window's, once it has one.
        PanelAnimator::MakePump makePump;
    };

    // `env` is the panel's environment (its notch size is the screen's raw one).
    NotchViewController(NotchViewModel& model, TarvikState& state, PanelEnvironment& env, Collaborators c,
                        QObject* parent = nullptr);
    ~NotchViewController() override;

    const NotchViewInputs& inputs() const { return inputs_; }
    const NotchMetrics& metrics() const { return metrics_; }
    const Composition& composition() const { return composition_; }
    const std::optional<ClosedGlassBead>& closedBead() const { return bead_; }
    // The frame the closed bead is drawn in: its own size, or on a screen without a notch
    // the handle's bloomed by the bead. Empty without a bead.
    QSizeF beadFrame() const { return beadFrame_; }
    std::optional<BeadPathKey> beadPathKey() const;
    // The gesture surface's hit path for its bounds: the bead's footprint, plus the
    // left-wing strip while the pointer holds the wing.
    QPainterPath beadHitPath(const QRectF& bounds) const;
    PanelAnimator& animator() { return *animator_; }

    // Reads every input again and follows what changed; `animation` is the one it came in.
    void recompute(const std::optional<Spring>& animation = std::nullopt);
    // The panel was shown: the hover areas and click-through are reported at once.
    Q_INVOKABLE void appear();
    // The content's frame in global coordinates: reported as the file-drag outline.
    Q_INVOKABLE void reportContentFrame(const QRectF& globalFrame);
    // The introduction's size while it shows (the content frame takes it); an empty size
    // when it went.
    Q_INVOKABLE void reportIntroSize(const QSizeF& size);
    // The introduction's look-morph pose moved: the outline and the content follow it.
    void introPoseChanged();
    // The size the content asks for (the indicator's); empty when it asks for none.
    Q_INVOKABLE void reportIdealSize(const QSizeF& size);
    // The size the fine-tuning guide asks for while it shows; empty when it asks for none.
    Q_INVOKABLE void reportGuideSize(const QSizeF& size);
    // The drop area's size: the content frame holds it while the drop area shows.
    Q_INVOKABLE void reportDropAreaSize(const QSizeF& size);
    // The filtered set of active live activities changed.
    void liveActivitiesChanged();
    // A click on the closed notch opens the Nook, when it is on and no introduction runs.
    Q_INVOKABLE void openNookDirectly();
    // A press shows only over the hovered closed notch; a release always ends it.
    Q_INVOKABLE void pressChanged(bool down);
    // A drop target's frame in the "drop-zone" space.
    Q_INVOKABLE void reportDropTarget(const QString& key, const QRectF& frame);

    int branch() const { return int(composition_.branch); }
    bool glass() const { return inputs_.glass(); }
    bool disabled() const { return disableTarvik(inputs_); }
    bool widthGuide() const { return composition_.widthGuide; }
    bool heightGuide() const { return composition_.heightGuide; }
    bool nookPage() const { return composition_.pages.nook; }
    bool trayPage() const { return composition_.pages.tray; }
    bool dropArea() const { return composition_.pages.dropArea; }
    bool nookTakesHits() const { return composition_.pages.nookTakesHits; }
    bool trayTakesHits() const { return composition_.pages.trayTakesHits; }
    bool pagesSwapping() const { return composition_.pages.identityTransition; }
    PageTransition pageTransition() const { return composition_.pageTransition; }
    bool nookScrubbing() const { return tarvik::nookScrubbing(inputs_); }
    bool nookPrewarming() const { return metrics_.isNookPrewarming; }
    bool glassTopBar() const { return composition_.glassTopBarOverlay; }
    bool glassQuickPeeks() const { return composition_.glassQuickPeeks; }
    bool topBarScrubbing() const;
    bool lockBadge() const;
    bool editPullHint() const;
    double topBarSidePadding() const { return composition_.topBarSidePadding; }
    double glassSpacerWidth() const { return composition_.glassSpacerWidth; }
    QSizeF notchSize() const { return metrics_.notchSize; }
    QSizeF introStretch() const { return metrics_.introStretch; }
    QSizeF trayFrame() const { return composition_.trayFrame; }
    QVariant trayGlassOutline() const;
    QSizeF bead() const { return bead_ ? bead_->size : QSizeF(); }
    bool heroVisible() const { return heroTo_.has_value(); }
    bool coverCanFly() const { return coverCanFly_; }
    bool reduceMotion() const { return inputs_.reduceMotion; }
    bool nookHasMediaWidget() const { return inputs_.mediaWidgetIndex.has_value(); }
    bool fullscreenDisabled() const { return hiddenForFullscreen(inputs_); }
    bool screenFullScreen() const { return inputs_.isFullScreen; }
    QRectF heroFrame() const;
    double heroRadius() const;
    double heroBlur() const;

    double bodyWidth() const;
    double bodyHeight() const;
    double contentWidth() const;
    double contentHeight() const;
    double contentTop() const;
    double offsetX() const;
    double scaleX() const;
    double scaleY() const;
    double contentBlur() const;
    double nookReveal() const;
    // The Nook sharpens out of an 8 pt blur over the last of the reveal.
    double nookRevealBlur() const { return (1.0 - nookReveal()) * 8.0; }
    // The pages' slides while a swipe swaps them: the Nook leaves as the Tray comes.
    PageSlide nookSlide() const;
    PageSlide traySlide() const;
    double topBarReveal() const;
    double stackOffsetX() const;
    double stackSquash() const;
    double swipeProgress() const;
    double trayOffsetY() const;
    double badgeFade() const;
    double badgeScale() const;
    double badgeBlur() const;
    double cornerRadius() const;

    BubbleWarpSource* warpSource() const { return warpSource_; }
    CoverFlight* coverFlight() const { return coverFlight_; }
    NotchShapePresenter* shape() const { return shape_; }
    LockBadge* badge() const { return badge_; }
    QQuickItem* view() const { return view_; }
    void setView(QQuickItem* view);

Q_SIGNALS:
    void trayGlassOutlineChanged();
    void compositionChanged();
    void editPullHintChanged();
    void presentedChanged();
    void introStretchChanged();
    void viewChanged();

private:
    enum Channel { bodyW, bodyH, contentW, contentH, contentY, offset, scaleX_, scaleY_, blur, nook, topBar,
                   stackX, squash, swipe, trayY, badgeFade_, badgeScale_, badgeBlur_, radius, heroP, heroX, heroY, heroW, heroH,
                   channelCount };

    NotchViewInputs gather() const;
    void present(const std::optional<Spring>& animation);
    void report();
    void connectInputs();
    void presentShape(const std::optional<Spring>& animation);
    void makeBadge();
    double presented(Channel c) const;
    // Where the cover flies to now; none: no hero.
    std::optional<QRectF> heroTarget(QRectF* from, double* progress) const;
    double notchCornerRadiusFor(double height) const;

    QPointer<NotchViewModel> model_;
    QPointer<TarvikState> state_;
    QPointer<PanelEnvironment> env_;
    Collaborators c_;
    QPointer<QQuickItem> view_;
    std::unique_ptr<PanelAnimator> animator_;
    BubbleWarpSource* warpSource_;
    CoverFlight* coverFlight_;
    NotchShapePresenter* shape_;
    LockBadge* badge_;
    NotchMode lastMode_ = NotchMode::closed;
    QSizeF shapeGeometry_;
    PanelAnimator::Id channels_[channelCount] = {};

    NotchViewInputs inputs_;
    NotchMetrics metrics_;
    Composition composition_;
    std::optional<ClosedGlassBead> bead_;
    QSizeF beadFrame_; // the frame the bead is drawn in; empty without a bead
    std::optional<QRectF> heroTo_;
    bool coverCanFly_ = false;
    QSizeF idealSize_;
    QSizeF guideSize_;
    QSizeF dropAreaSize_;
    QSizeF introSize_;
    NotchHoverReport hoverReport_;
    bool presentedOnce_ = false;
    double handleKey_ = 0.0;
    bool disabled_ = false;
};

} // namespace tarvik
