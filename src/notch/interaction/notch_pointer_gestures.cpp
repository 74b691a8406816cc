/*
 * Turns pointer events on the notch into panel actions: opening, closing, hover growth and the
 * pressed look. Pointer enter and leave go to the model's hover tracker, and its reconciled answer
 * comes back through the handler set by install(), which must run before hover has any effect
 * here. Entering opens a page or grows the closed notch; leaving passes a chain of checks, where
 * the first match can keep the notch open, look again later or settle a running scrub. Taps and
 * presses act directly, without the tracker.
 */
#include "notch_pointer_gestures.h"

#include "notch/interaction/notch_view_model.h"
#include "platform/scheduler.h"
#include "settings-model/general_settings.h"

#include <cmath>

namespace tarvik {

NotchPointerGestures::NotchPointerGestures(NotchViewModel& model, Panel panel, Scheduler& scheduler,
                                             QObject* parent)
    : QObject(parent), model_(&model), panel_(std::move(panel)), scheduler_(scheduler)
{
    connect(&model, &NotchViewModel::localPointerMoved, this, &NotchPointerGestures::pointerMoved);
}

NotchPointerGestures::~NotchPointerGestures() = default;

void NotchPointerGestures::install()
{
    if (!model_)
        return;
    // The tracker keeps this handler, so it holds a guarded pointer: a hover change arriving after
    // this object is gone does nothing.
    const QPointer<NotchPointerGestures> self(this);
    model_->hover().setHoverHandler([self](bool hovered) {
        if (self)
            self->applyHover(hovered);
    });
}

// Without a panel animator the change still happens, at once and unanimated, so callers can put
// real state changes in it.
void NotchPointerGestures::animate(Animation animation, const std::function<void()>& change)
{
    if (panel_.animate)
        panel_.animate(animation, change);
    else
        change();
}

void NotchPointerGestures::applyHover(bool hovered)
{
    NotchViewModel* m = model_;
    if (!m)
        return;
    const GeneralSettings settings = panel_.generalSettings ? panel_.generalSettings() : GeneralSettings{};
    // Set ahead of every early return, so the warmth follows the pointer even when the leave below
    // is ignored and the page stays open.
    m->setGlassWarm(hovered);

    if (hovered) {
        if (panel_.makeKeyWindow)
            panel_.makeKeyWindow();
        if (m->showIntro() || !flag(panel_.notchClosed))
            return;
        const bool trayHasFiles = flag(panel_.trayHasFiles);
        // Files in the tray open it on hover whatever the setting says, and they win over the Nook
        // page when both conditions hold.
        if (trayHasFiles || settings.alwaysOpenNotchOnHover) {
            if (panel_.openNotch)
                panel_.openNotch(trayHasFiles ? Page::tray : Page::nook);
            return;
        }
        const bool glass = settings.transluscent;
        animate(glass ? Animation::hoverInGlass : Animation::hoverInClassic, [m, glass] {
            m->setHovering(true);
            // A released scrub still settling springs to the hover height instead.
            if (glass && m->scrubExpansion() && m->gestures().scrubCommitting())
                m->gestures().endScrub(0.45);
        });
        return;
    }

    if (settings.preventUnhoverCloseWhenTyping && flag(panel_.isEditingText))
        return;
    // A drag over the notch ends with its own leave or drop, and a drop fetches its data
    // from the dragging program: a pointer leave seen late must not close the page under it.
    if (flag(panel_.showsDropArea))
        return;
    if (flag(panel_.locked))
        return;
    if (flag(panel_.keyRecentlyHandedBack)) {
        // Handing the keyboard back can make the pointer look as if it left; look again.
        scheduler_.after(kLeaveRetryDelay, this, [this] {
            if (model_ && !model_->hover().hoverUnionActive())
                applyHover(false);
        });
        return;
    }
    if (m->gestures().isPanning())
        return;
    // The hover sources may report a leave while the pointer is still within the glass outline.
    // The close is then handed to the tracker, which waits until the pointer is really out.
    if (settings.transluscent && flag(panel_.notchOnNook) && m->hover().pointerInOpenArea()) {
        m->hover().watchDeferredLeave();
        return;
    }
    if (m->editPullArmed())
        animate(Animation::disarmEditPull, [m] { m->setEditPullArmed(false); });
    // A released scrub still settling is sent to the resting size first, and the close then
    // follows below.
    if (m->scrubExpansion() && m->gestures().scrubCommitting()) {
        const double resting = restingExpansion();
        animate(Animation::closeScrub, [m, resting] { m->gestures().endScrub(resting); });
    }
    if (!m->scrubExpansion() || m->gestures().scrubCommitting()) {
        if (panel_.closeNotch)
            panel_.closeNotch(false, true);
        return;
    }
    leaveDuringScrub(*m);
}

// The pointer left while the fingers still scrub: decide as a release with no speed would.
void NotchPointerGestures::leaveDuringScrub(NotchViewModel& m)
{
    const bool closing = m.scrubClosing();
    const bool commit = m.gestures().scrubShouldCommit(0);
    NotchViewModel* model = &m;
    if (closing && commit) {
        if (panel_.haptic)
            panel_.haptic();
        if (panel_.closeNotch)
            panel_.closeNotch(false, false);
        const double resting = restingExpansion();
        animate(Animation::settleScrub, [model, resting] { model->gestures().endScrub(resting); });
        if (panel_.closeNotch)
            panel_.closeNotch(false, true);
        m.setCancelPan(false);
    } else if (closing) {
        // Not far enough to close: the notch stays open.
        animate(Animation::completeScrub, [model] { model->gestures().finishScrub(); });
    } else if (commit) {
        if (panel_.haptic)
            panel_.haptic();
        if (panel_.openNotch)
            panel_.openNotch(Page::nook);
        animate(Animation::completeScrub, [model] { model->gestures().endScrub(1.0); });
        m.setCancelPan(false);
    } else {
        animate(Animation::settleScrub, [model] { model->gestures().finishScrub(); });
        if (panel_.closeNotch)
            panel_.closeNotch(false, true);
    }
}

void NotchPointerGestures::tap()
{
    // Text focus is dropped on every tap, even one that opens nothing.
    if (panel_.resignFirstResponder)
        panel_.resignFirstResponder();
    if (!flag(panel_.nookEnabled) || !flag(panel_.notchClosed) || !model_ || model_->showIntro())
        return;
    if (panel_.openNotch)
        panel_.openNotch(Page::nook);
}

void NotchPointerGestures::pressChanged(bool down)
{
    // The start point doubles as the mark of a live press. Once travel has cleared it, the later
    // release finds none and does not end the press twice.
    if (down) {
        pressedAt_ = model_ ? std::optional<QPointF>(model_->pointerLocation()) : std::nullopt;
        press(true);
    } else if (pressedAt_) {
        pressedAt_.reset();
        press(false);
    }
}

void NotchPointerGestures::pointerMoved()
{
    if (!pressedAt_ || !model_)
        return;
    // Straight-line distance from the press point, not the length of the path: 3 right and 4 down
    // counts as 5. Travel exactly at the limit still keeps the press.
    const QPointF travel = model_->pointerLocation() - *pressedAt_;
    if (std::hypot(travel.x(), travel.y()) <= kLongPressTravel)
        return;
    // Moved too far for a long press: the press ends here, not at the release.
    pressedAt_.reset();
    press(false);
}

void NotchPointerGestures::press(bool pressing)
{
    NotchViewModel* m = model_;
    if (!m || !m->hovering())
        return;
    animate(Animation::press, [m, pressing] { m->setPressing(pressing); });
}

void NotchPointerGestures::hoverChanged(bool over)
{
    // Only the notch source is given; the empty second value leaves the band source as it was, so
    // leaving the notch while over the band does not end the hover.
    if (model_)
        model_->hover().updatePointer(over, std::nullopt);
}

} // namespace tarvik
