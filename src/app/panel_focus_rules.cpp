/*
 * Reacts to events from one panel's window, its state and the input monitor by moving the
 * keyboard, resizing the window and closing the notch. The constructor stores callbacks in the
 * window and the state and connects to signals; tearDown() takes them out again. Text focus
 * arrives through firstResponderChanged and is mirrored into the root view's editing flag. Two
 * observers close the notch: panelResignedKey when the panel loses the keyboard, and mouseDown
 * when it does not have it.
 */
#include "panel_focus_rules.h"

#include "app/force_focusable_window.h"
#include "panel/tarvik_state.h"
#include "platform/global_input_monitor.h"
#include "platform/scheduler.h"
#include "platform/services.h"
#include "settings-model/settings_keys.h"

#include <QGuiApplication>
#include <QQuickItem>
#include <QUuid>

namespace tarvik {

namespace {

// Losing the keyboard this soon after giving it away is the hand-off's own echo.
constexpr double kHandOffEcho = 0.5;

// The input monitor reports presses on every window, ours included; only presses in other
// programs count as working elsewhere.
bool landsInOurWindows(const QPoint& globalPos)
{
    for (QWindow* window : QGuiApplication::topLevelWindows()) {
        if (!window->isVisible())
            continue;
        // A panel of ours is asked whether it takes input at the point. When it says no, its frame
        // is not consulted, so a press inside the frame can still count as outside.
        if (auto* panel = qobject_cast<ForceFocusableWindow*>(window)) {
            if (panel->takesInputAt(globalPos))
                return true;
        } else if (window->frameGeometry().contains(globalPos)) {
            return true;
        }
    }
    return false;
}

} // namespace

PanelFocusRules::PanelFocusRules(ForceFocusableWindow* window, TarvikState* state, const QRectF& screenFrame,
                                 std::function<bool()> isTrackingContextMenu, GlobalInputMonitor* monitor,
                                 Scheduler& scheduler, std::function<bool()> isEditingText,
                                 std::function<void(bool)> setEditingText, QObject* parent)
    : QObject(parent),
      window_(window),
      state_(state),
      screenFrame_(screenFrame),
      isTrackingContextMenu_(std::move(isTrackingContextMenu)),
      scheduler_(scheduler),
      isEditingText_(std::move(isEditingText)),
      setEditingText_(std::move(setEditingText))
{
    // The window and the state may outlive this object, so the callbacks stored in them hold it
    // weakly and do nothing once it is gone or torn down.
    const QPointer<PanelFocusRules> self(this);
    if (state_) {
        state_->editingChanged = [self](bool editing) {
            if (self && !self->tornDown_)
                self->editingChanged(editing);
        };
        state_->mousePassthroughChanged = [self](bool passthrough) {
            if (self && !self->tornDown_)
                self->mousePassthroughChanged(passthrough);
        };
    }
    if (window_) {
        window_->cancelOperationCb = [self] { return self && !self->tornDown_ && self->cancelOperation(); };
        window_->firstResponderCb = [self](QQuickItem* item) {
            if (self && !self->tornDown_)
                self->firstResponderChanged(item);
        };
        resignKeyObserver_ =
            connect(window_, &ForceFocusableWindow::resignedKey, this, &PanelFocusRules::panelResignedKey);
    }
    if (monitor) {
        outsideClickMonitor_ = connect(monitor, &GlobalInputMonitor::mouseDown, this, &PanelFocusRules::mouseDown);
        monitor->setWatchingButtons(true);
    }
}

PanelFocusRules::~PanelFocusRules()
{
    tearDown();
}

void PanelFocusRules::tearDown()
{
    if (tornDown_)
        return;
    // Set before anything is removed, so a second call, such as the destructor's after an explicit
    // tearDown(), returns at once.
    tornDown_ = true;
    disconnect(resignKeyObserver_);
    disconnect(outsideClickMonitor_);
    if (window_) {
        window_->cancelOperationCb = nullptr;
        window_->firstResponderCb = nullptr;
    }
    if (state_) {
        state_->editingChanged = nullptr;
        state_->mousePassthroughChanged = nullptr;
    }
}

AnimationSpec PanelFocusRules::closeAnimation()
{
    return generalSettingsKey().read(userDefaults()).transluscent ? AnimationSpec::of(Spring{0.66, 0.78}, 0.0)
                                                    : AnimationSpec::of(Spring{0.4, 1.0}, 0.0);
}

bool PanelFocusRules::hasHostingView() const
{
    // Calling an empty std::function throws, so the methods here check this before they use either
    // one.
    return isEditingText_ && setEditingText_;
}

bool PanelFocusRules::trackingContextMenu() const
{
    return isTrackingContextMenu_ && isTrackingContextMenu_();
}

void PanelFocusRules::closeNotch()
{
    // state_ must not be null here; both callers check it just before.
    TarvikState* state = state_;
    state->withAnimation(closeAnimation(), [state] { state->setMode(TarvikState::NotchMode::closed); });
}

// ---- root-view actions ------------------------------------------------------------------

void PanelFocusRules::enableTextEditingForWindowWith(const QUuid&)
{
    if (tornDown_)
        return;
    if (window_)
        window_->claimKeyForText();
    if (hasHostingView() && !isEditingText_())
        setEditingText_(true);
}

void PanelFocusRules::updateEditingTextStateFor(const QUuid&, bool editing)
{
    if (tornDown_)
        return;
    if (window_) {
        if (editing)
            window_->claimKeyForText();
        else
            window_->scheduleKeyRelinquish(false);
    }
    if (hasHostingView() && isEditingText_() != editing)
        setEditingText_(editing);
}

void PanelFocusRules::resignFirstResponder()
{
    if (tornDown_ || !window_)
        return;
    // Read before the focus item is cleared, since clearing it can set off other code; window_ is
    // tested again afterwards for the same reason.
    const bool wasKey = window_->isKey();
    window_->makeFirstResponder(nullptr);
    if (wasKey && window_)
        window_->scheduleKeyRelinquish(true);
}

// ---- panel callbacks --------------------------------------------------------------------

void PanelFocusRules::firstResponderChanged(QQuickItem* item)
{
    if (!window_)
        return;
    const bool editable = ForceFocusableWindow::isEditableText(item);
    if (!editable && window_->isKey())
        window_->scheduleKeyRelinquish(false);
    if (!hasHostingView())
        return;
    // Read-only text is no typing: "the user is typing" rules must not fire for it.
    const bool dropsEditing = ForceFocusableWindow::isTextItem(item) || !item || item == window_->contentItem();
    // Three cases: editable text turns the flag on; read-only text, no item or the content item
    // turns it off; any other item leaves it as it was. Moving from a text field to a button
    // therefore keeps the flag true.
    if (editable) {
        if (!isEditingText_())
            setEditingText_(true);
    } else if (dropsEditing) {
        if (isEditingText_())
            setEditingText_(false);
    }
}

bool PanelFocusRules::cancelOperation()
{
    if (!state_ || !state_->isEditing())
        return false;
    TarvikState* state = state_;
    state->withAnimation(closeAnimation(), [state] { state->endWidgetEditing(); });
    return true;
}

// ---- state callbacks --------------------------------------------------------------------

void PanelFocusRules::editingChanged(bool editing)
{
    if (!window_)
        return;
    ForceFocusableWindow* window = window_;
    if (editing) {
        window->applyPassthroughTags(false);
        // A second begin keeps the first frame, so the end always restores the original.
        if (!savedFrame_)
            savedFrame_ = window->geometry();
        // Rounds outwards to whole pixels: a screen 1706.5 wide starting at 0 gives a window 1707
        // wide, so no strip at the edge stays uncovered.
        window->setGeometry(screenFrame_.toAlignedRect());
        window->show();
        window->raise();
        window->holdKey(ForceFocusableWindow::kEditorHold);
        window->makeFirstResponder(window->contentItem());
    } else {
        // An end without a begin leaves the geometry alone. The reset lets the next begin save the
        // frame anew.
        if (savedFrame_) {
            window->setGeometry(*savedFrame_);
            savedFrame_.reset();
        }
        window->show();
        window->raise();
        window->releaseKeyHold(ForceFocusableWindow::kEditorHold);
    }
}

void PanelFocusRules::mousePassthroughChanged(bool passthrough)
{
    if (!window_)
        return;
    // The editor takes clicks all over the screen until it has gone.
    const bool editorShown = state_ && state_->editorPresentationActive();
    window_->applyPassthroughTags(passthrough && !editorShown);
}

// ---- observers --------------------------------------------------------------------------

void PanelFocusRules::panelResignedKey()
{
    if (tornDown_ || !window_ || !hasHostingView())
        return;
    // Given back at 10.0 and lost at 10.3 is 0.3 apart and ignored; a loss at 10.5 is no longer
    // below the limit and goes on to the checks below.
    if (scheduler_.now() - window_->relinquishedAt() < kHandOffEcho)
        return;
    if (trackingContextMenu())
        return;
    if (!state_ || state_->locked())
        return;
    // Text focus goes first, while the notch is still open. The call can set off other code, so
    // state_ is tested again before closing.
    if (isEditingText_())
        window_->makeFirstResponder(nullptr);
    if (state_)
        closeNotch();
}

void PanelFocusRules::mouseDown(QPoint globalPos, Qt::MouseButton button)
{
    if (tornDown_ || (button != Qt::LeftButton && button != Qt::RightButton))
        return;
    if (!window_ || !hasHostingView())
        return;
    // While the panel has the keyboard, a press elsewhere is left to panelResignedKey; this path
    // serves a notch that is open without it.
    if (window_->isKey() || landsInOurWindows(globalPos))
        return;
    if (trackingContextMenu())
        return;
    // A locked or editing notch stays open whatever is pressed, and a closed one has nothing to
    // close.
    if (!state_ || state_->locked() || state_->isEditing() || state_->mode() == TarvikState::NotchMode::closed)
        return;
    closeNotch();
}

} // namespace tarvik
