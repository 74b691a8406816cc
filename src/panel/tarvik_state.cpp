/*
 * Holds the state behind a panel's views (page, lock, hidden flag, indicator, quick peeks, widget
 * editing) and announces changes through Qt signals. Its setters write fields through store(),
 * which drops equal values and notes the current animation for changes that views track; the edit
 * session is swapped separately. Setters also drive one another: editing opens the Nook page and
 * owns the session, while the lock, the page and two rectangles feed one derived drag outline.
 * Timed changes go through the Scheduler, whose handles are kept so that a newer change or
 * tearDown() can cancel them. Tear-down depends on its order: flag first, callbacks next, then
 * editing, then the page.
 */
#include "tarvik_state.h"

#include "panel/haptic_feedback.h"
#include "nook/widget_edit_session.h"
#include "settings-model/settings_keys.h"

#include <QHashFunctions>
#include <QVariantMap>

#include <algorithm>
#include <memory>
#include <utility>

namespace tarvik {

namespace {

// Delays in seconds, as passed to the scheduler.
constexpr double kUnhideAfter = 10.0;
constexpr double kIndicatorClearAfter = 1.0;
constexpr double kEditorDismissGlass = 0.75;
constexpr double kEditorDismissClassic = 0.45;

// The page-swap direction is held until a spring of this kind has settled.
constexpr Spring kTabSwapSettleSpring{0.6, 0.6};

// A zero-size rectangle still counts with its position, which QRectF::united would drop.
QRectF unite(const QRectF& a, const QRectF& b)
{
    // Normalizing first turns a negative width or height into a positive one, so left and top
    // really are the smaller edges. For example, an empty rectangle at (10, 10) and a 5 by 5 one
    // at (20, 20) give (10, 10) to (25, 25).
    const QRectF r = a.normalized(), s = b.normalized();
    const double left = std::min(r.left(), s.left());
    const double top = std::min(r.top(), s.top());
    const double right = std::max(r.right(), s.right());
    const double bottom = std::max(r.bottom(), s.bottom());
    return QRectF(QPointF(left, top), QPointF(right, bottom));
}

// No rectangle becomes an invalid QVariant, which QML sees as undefined; rectFromVariant turns
// that back into nullopt.
QVariant rectVariant(const std::optional<QRectF>& rect)
{
    return rect ? QVariant(*rect) : QVariant();
}

std::optional<QRectF> rectFromVariant(const QVariant& value)
{
    switch (value.typeId()) {
    case QMetaType::QRectF:
        return value.toRectF();
    // The conversion keeps the width and height: a QRect of width 10 at 0 gets right edge 10,
    // although QRect::right() itself says 9.
    case QMetaType::QRect:
        return QRectF(value.toRect());
    default:
        return std::nullopt; // null, undefined or anything that is not a rectangle
    }
}

} // namespace

// ---- Indicator --------------------------------------------------------------------------

Indicator::Indicator(Kind kind, double value, std::optional<QString> icon)
    : kind(kind), icon(std::move(icon)), value(value)
{
}

// The switch has no default, so compilers that check enum switches can point out an added kind. A
// value outside the enum falls through to a null string.
QString Indicator::rawValue(Kind kind)
{
    switch (kind) {
    case Kind::brightness:
        return QStringLiteral("brightness");
    case Kind::volume:
        return QStringLiteral("volume");
    }
    return {};
}

// Matches the exact spelling, case included, against rawValue(), so both directions share one set
// of names. A new kind must also be added to this list or it can't be read back.
std::optional<Indicator::Kind> Indicator::kindFromRawValue(const QString& raw)
{
    for (Kind k : {Kind::brightness, Kind::volume})
        if (raw == rawValue(k))
            return k;
    return std::nullopt;
}

QVariant Indicator::iconVariant() const
{
    return icon ? QVariant(*icon) : QVariant();
}

size_t qHash(const Indicator& indicator, size_t seed) noexcept
{
    // Hashing has_value() beside the text keeps a missing icon apart from an empty icon name,
    // since value_or() gives an empty string for both.
    return qHashMulti(seed, indicator.id, Indicator::rawValue(indicator.kind), indicator.icon.has_value(),
                      indicator.icon.value_or(QString()), indicator.value);
}

size_t qHash(const TarvikState::QuickPeek& peek, size_t seed) noexcept
{
    // A missing colour is hashed as an invalid QColor along with its own has_value() flag. The
    // spec is mixed in because colours of different specs can share the same RGBA value.
    const QColor color = peek.iconColor.value_or(QColor());
    return qHashMulti(seed, peek.id, peek.icon.has_value(), peek.icon.value_or(QString()), peek.text,
                      peek.iconColor.has_value(), int(color.spec()), quint64(color.rgba64()), peek.anchor.x(),
                      peek.anchor.y());
}

// ---- TarvikState ------------------------------------------------------------------------

// Changes made while a scope is alive carry its animation to the views.
void TarvikState::withAnimation(const AnimationSpec& animation, const std::function<void()>& changes)
{
    animation_.run(animation, changes);
}

// Editing must end before the page closes: while isEditing_ is true, setMode() puts the page
// straight back to nook.
void TarvikState::endWidgetEditing()
{
    setIsEditing(false);
    setLocked(false);
    setMode(NotchMode::closed);
}

// Leaves the page as it is, unlike endWidgetEditing(). The scope gives the changes made here the
// closing animation; the delayed end of the editor's presentation runs later, outside it.
void TarvikState::closeWidgetEditor()
{
    AnimationScope scope(animation_, editorCloseAnimation(generalSettingsKey().read(store_).transluscent));
    setIsEditing(false);
    setLocked(false);
}

QString TarvikState::rawValue(NotchMode mode)
{
    switch (mode) {
    case NotchMode::closed:
        return QStringLiteral("closed");
    case NotchMode::nook:
        return QStringLiteral("nook");
    case NotchMode::tray:
        return QStringLiteral("tray");
    case NotchMode::dragging:
        return QStringLiteral("dragging");
    }
    return {};
}

std::optional<TarvikState::NotchMode> TarvikState::notchModeFromRawValue(const QString& raw)
{
    for (NotchMode m : {NotchMode::closed, NotchMode::nook, NotchMode::tray, NotchMode::dragging})
        if (raw == rawValue(m))
            return m;
    return std::nullopt;
}

AnimationSpec TarvikState::unhideAnimation()
{
    return AnimationSpec::of({0.5, 1.0});
}

AnimationSpec TarvikState::indicatorClearAnimation()
{
    return AnimationSpec::of({0.3, 0.7});
}

AnimationSpec TarvikState::quickPeekAnimation(bool transluscent)
{
    return transluscent ? AnimationSpec::of({0.6, 0.6}) : AnimationSpec::of({0.5, 0.85});
}

AnimationSpec TarvikState::editorCloseAnimation(bool transluscent)
{
    return transluscent ? AnimationSpec::of({0.66, 0.78}) : AnimationSpec::of({0.4, 1.0});
}

TarvikState::TarvikState(Scheduler& scheduler, UserDefaults& store, const HapticFeedback* haptics, QObject* parent)
    : QObject(parent), scheduler_(scheduler), store_(store), haptics_(haptics)
{
}

TarvikState::~TarvikState()
{
    TarvikState::tearDown();
}

// Returns true only if the value changed. The field is written before any signal, so handlers read
// the new value, and the animation is noted before `changed` fires. Handlers may call back into
// setters, so callers that act afterwards should read the field again instead of trusting their
// argument.
template <class T>
bool TarvikState::store(T& field, const T& value, void (TarvikState::*changed)(), bool observed)
{
    if (field == value)
        return false;
    field = value;
    // Values the views do not track leave the animation of the last visible change alone.
    if (observed)
        noteAnimation();
    Q_EMIT(this->*changed)();
    return true;
}

void TarvikState::noteAnimation()
{
    if (animation_.noteChange())
        Q_EMIT lastAnimationChanged();
}

// The outline is computed, not stored, so the setters of its four inputs (lock, page and both
// rectangles) call this. It compares with the last announced outline and signals only a real
// difference.
void TarvikState::updateLockedDragOutline()
{
    const std::optional<QRectF> outline = lockedDragOutline();
    if (outline == announcedLockedDragOutline_)
        return;
    // Recorded before the signal, so a handler that changes an input is compared with the new
    // outline.
    announcedLockedDragOutline_ = outline;
    Q_EMIT lockedDragOutlineChanged();
}

// Runs a step later and keeps it cancellable by tearDown(). The scheduler must not run the step
// before `after` returns, even for 0 seconds: the erase would then find nothing and the insert
// would keep a spent handle.
void TarvikState::defer(double seconds, std::function<void()> step)
{
    // The handle is known only after `after` returns; the step looks it up through a
    // shared slot so that it can drop itself from the pending set.
    auto handle = std::make_shared<Scheduler::Handle>(Scheduler::kNoHandle);
    *handle = scheduler_.after(seconds, this, [this, handle, step = std::move(step)] {
        pendingSteps_.erase(*handle);
        step();
    });
    pendingSteps_.insert(*handle);
}

// ---- hidden -----------------------------------------------------------------------------

void TarvikState::setHidden(bool hidden)
{
    // Feedback is given only on the change from shown to hidden, not on a repeated hide.
    if (!hidden_ && hidden && haptics_)
        haptics_->perform();
    if (!hidden) {
        scheduler_.cancel(hiddenTimer_);
        setHiddenTimer(Scheduler::kNoHandle);
    }
    store(hidden_, hidden, &TarvikState::hiddenChanged);

    // Tests the field, not the argument, as a handler of hiddenChanged may already have shown the
    // panel again. Hiding again while hidden restarts the wait: hides at 0 s and 4 s unhide at 14
    // s.
    if (hidden_ && liveActivitiesSettingsKey().read(store_).unhideAutomatically) {
        scheduler_.cancel(hiddenTimer_);
        setHiddenTimer(scheduler_.after(kUnhideAfter, this, [this] {
            AnimationScope scope(animation_, unhideAnimation());
            setHidden(false);
        }));
    }
}

void TarvikState::setHiddenTimer(Scheduler::Handle timer)
{
    store(hiddenTimer_, timer, &TarvikState::hiddenTimerChanged);
}

// ---- indicator --------------------------------------------------------------------------

void TarvikState::setIndicator(const std::optional<Indicator>& indicator)
{
    // Every assignment, equal or not, restarts the clearing.
    scheduler_.cancel(indicatorTimer_);
    // An equal indicator emits nothing here but still gets a fresh timer below. Shown at 0 s and
    // set again at 0.8 s, it clears at 1.8 s.
    store(indicator_, indicator, &TarvikState::indicatorChanged);

    Scheduler::Handle timer = Scheduler::kNoHandle;
    if (indicator_) {
        timer = scheduler_.after(kIndicatorClearAfter, this, [this] {
            AnimationScope scope(animation_, indicatorClearAnimation());
            setIndicator(std::nullopt);
        });
    }
    setIndicatorTimer(timer);
}

void TarvikState::setIndicatorTimer(Scheduler::Handle timer)
{
    store(indicatorTimer_, timer, &TarvikState::indicatorTimerChanged);
}

QVariant TarvikState::qmlIndicator() const
{
    return indicator_ ? QVariant::fromValue(*indicator_) : QVariant();
}

// ---- plain values -----------------------------------------------------------------------

void TarvikState::setLocked(bool locked)
{
    store(locked_, locked, &TarvikState::lockedChanged);
    updateLockedDragOutline();
}

void TarvikState::setEarlyFileDragBeginCount(int count)
{
    store(earlyFileDragBeginCount_, count, &TarvikState::earlyFileDragBeginCountChanged);
}

void TarvikState::setEarlyFileDragEndCount(int count)
{
    store(earlyFileDragEndCount_, count, &TarvikState::earlyFileDragEndCountChanged);
}

// Passed to store() as not observed, so a moving drag outline doesn't replace the animation noted
// for the last visible change.
void TarvikState::setFileDragOutline(const std::optional<QRectF>& rect)
{
    store(fileDragOutline_, rect, &TarvikState::fileDragOutlineChanged, false);
    updateLockedDragOutline();
}

void TarvikState::setOpenGlassScreenRect(const std::optional<QRectF>& rect)
{
    store(openGlassScreenRect_, rect, &TarvikState::openGlassScreenRectChanged, false);
    updateLockedDragOutline();
}

QVariant TarvikState::qmlFileDragOutline() const
{
    return rectVariant(fileDragOutline_);
}

void TarvikState::setQmlFileDragOutline(const QVariant& rect)
{
    setFileDragOutline(rectFromVariant(rect));
}

QVariant TarvikState::qmlOpenGlassScreenRect() const
{
    return rectVariant(openGlassScreenRect_);
}

void TarvikState::setQmlOpenGlassScreenRect(const QVariant& rect)
{
    setOpenGlassScreenRect(rectFromVariant(rect));
}

// Exists only while locked on the nook or tray page with a file drag outline; the glass rectangle
// alone gives nothing. A 200 by 50 outline at (100, 0) and 240 by 100 glass at (80, 10) unite to
// 240 by 110 at (80, 0).
std::optional<QRectF> TarvikState::lockedDragOutline() const
{
    if (!locked_ || (mode_ != NotchMode::nook && mode_ != NotchMode::tray))
        return std::nullopt;
    if (!fileDragOutline_)
        return std::nullopt;
    if (!openGlassScreenRect_)
        return fileDragOutline_;
    return unite(*fileDragOutline_, *openGlassScreenRect_);
}

QVariant TarvikState::qmlLockedDragOutline() const
{
    return rectVariant(lockedDragOutline());
}

void TarvikState::setPointerOverLeftWing(bool over)
{
    store(pointerOverLeftWing_, over, &TarvikState::pointerOverLeftWingChanged);
}

// ---- widget editing ---------------------------------------------------------------------

void TarvikState::setIsEditing(bool editing)
{
    // The old value is taken before the store, so only a real switch begins or ends editing.
    // isEditingChanged fires first: its handlers run before the new session is made, or before the
    // old one is released.
    const bool was = isEditing_;
    store(isEditing_, editing, &TarvikState::isEditingChanged);
    if (!was && editing)
        beginEditing();
    else if (was && !editing)
        endEditing();
}

void TarvikState::beginEditing()
{
    // A dismissal left over from an editor closed moments ago would otherwise switch off the
    // presentation of this new one.
    cancelDismissal();
    // The session's callback holds this pointer rather than `this`, so the feedback object must
    // outlive the session.
    const HapticFeedback* haptics = haptics_;
    setEditSession(new WidgetEditSession(scheduler_, store_, [haptics] {
        if (haptics)
            haptics->perform();
    }, this));
    setEditorPresentationActive(true);
    // isEditing_ is already true here, so from now on other pages are turned back to nook.
    setMode(NotchMode::nook);
    // Calls a copy, so a handler may replace or clear editingChanged without destroying the
    // function that is running.
    if (auto changed = editingChanged)
        changed(true);
}

void TarvikState::endEditing()
{
    // A drop the user saw land is written before its session goes, however editing ends.
    if (editSession_)
        editSession_->flushPendingCommit();
    setEditSession(nullptr);
    // The edit request locked the notch open; leaving editing must let it close again.
    setLocked(false);
    cancelDismissal();

    // During tear-down the presentation ends at once, with no timer that could fire on a discarded
    // state.
    if (isTearingDown_) {
        setEditorPresentationActive(false);
        return;
    }

    // The presentation stays active for 0.75 s with the translucent setting, otherwise 0.45 s, and
    // editingChanged(false) comes only then. Editing again within that time cancels both, so the
    // callback gets true twice with no false between.
    const double delay = generalSettingsKey().read(store_).transluscent ? kEditorDismissGlass : kEditorDismissClassic;
    setEditorDismissWorkItem(scheduler_.after(delay, this, [this] {
        setEditorPresentationActive(false);
        if (auto changed = editingChanged)
            changed(false);
        setEditorDismissWorkItem(Scheduler::kNoHandle);
    }));
}

void TarvikState::cancelDismissal()
{
    scheduler_.cancel(editorDismissWorkItem_);
    setEditorDismissWorkItem(Scheduler::kNoHandle);
}

void TarvikState::setEditorDismissWorkItem(Scheduler::Handle item)
{
    store(editorDismissWorkItem_, item, &TarvikState::editorDismissWorkItemChanged, false);
}

void TarvikState::setEditorPresentationActive(bool active)
{
    store(editorPresentationActive_, active, &TarvikState::editorPresentationActiveChanged);
}

void TarvikState::setEditSession(WidgetEditSession* session)
{
    // Announced on every assignment, also of none over none.
    WidgetEditSession* old = std::exchange(editSession_, session);
    // The new session is already in place, so handlers of the signal below never read the old one,
    // which is released only after they have run.
    noteAnimation();
    Q_EMIT editSessionChanged();
    if (old && old != session)
        old->deleteLater(); // a view may still be inside one of its handlers
}

// ---- quick peeks ------------------------------------------------------------------------

void TarvikState::showQuickPeeks(const std::optional<QuickPeeks>& peeks)
{
    // Non-empty peeks give feedback even when they equal those already shown; clearing them is
    // silent.
    if (peeks && !peeks->isEmpty() && haptics_)
        haptics_->perform();
    AnimationScope scope(animation_, quickPeekAnimation(generalSettingsKey().read(store_).transluscent));
    setQuickPeek(peeks);
}

void TarvikState::setQuickPeek(const std::optional<QuickPeeks>& peeks)
{
    store(quickPeek_, peeks, &TarvikState::_quickPeekChanged);
}

QVariant TarvikState::qmlQuickPeek() const
{
    // No peeks gives an invalid value, while a present but empty set gives an empty list, so QML
    // can tell them apart.
    if (!quickPeek_)
        return {};
    QVariantList list;
    list.reserve(quickPeek_->size());
    for (const QuickPeek& p : *quickPeek_) {
        list.append(QVariantMap{
            {QStringLiteral("id"), p.id},
            {QStringLiteral("icon"), p.icon ? QVariant(*p.icon) : QVariant()},
            {QStringLiteral("text"), p.text},
            {QStringLiteral("iconColor"), p.iconColor ? QVariant(*p.iconColor) : QVariant()},
            {QStringLiteral("anchor"), p.anchor},
        });
    }
    return list;
}

// ---- pages ------------------------------------------------------------------------------

void TarvikState::setMode(NotchMode mode)
{
    // While editing, setMode(closed) announces closed and then, through the nested call below,
    // nook. That call ends the recursion, since the page is then nook.
    store(mode_, mode, &TarvikState::modeChanged);
    updateLockedDragOutline();
    // The widget edit mode keeps the Nook open.
    if (isEditing_ && mode_ != NotchMode::nook)
        setMode(NotchMode::nook);
}

void TarvikState::setTabSwapDir(double direction)
{
    store(tabSwapDir_, direction, &TarvikState::tabSwapDirChanged);
}

void TarvikState::setTabSwapToken(int token)
{
    store(tabSwapToken_, token, &TarvikState::tabSwapTokenChanged, false);
}

void TarvikState::swapTab(NotchMode to, const AnimationSpec& animation)
{
    // Only nook and tray are pages to swap between; closed and dragging are ignored, as is the
    // current page.
    if (to != NotchMode::nook && to != NotchMode::tray)
        return;
    if (to == mode_)
        return;
    // The direction is announced now and the page changes in a deferred step, so views know which
    // way to move before the swap starts. `animation` is captured by value because the caller's
    // reference may be gone by then.
    setTabSwapDir(to == NotchMode::nook ? 1.0 : -1.0);
    defer(0.0, [this, to, animation] {
        {
            AnimationScope scope(animation_, animation);
            setMode(to);
        }
        clearTabSwapDirectionAfterSettle();
    });
}

void TarvikState::clearTabSwapDirectionAfterSettle()
{
    // Each swap takes a new token so that only the latest one clears the direction. If a swap with
    // token 5 is followed by one with token 6, the first settle step finds 6, not 5, and leaves
    // the direction to the second.
    setTabSwapToken(tabSwapToken_ + 1);
    const int token = tabSwapToken_;
    defer(kTabSwapSettleSpring.settlingDuration(), [this, token] {
        if (tabSwapToken_ == token)
            setTabSwapDir(0.0);
    });
}

// ---- tear-down --------------------------------------------------------------------------

void TarvikState::tearDown()
{
    // Covers the changes below with one default spec, so they don't pick up an animation from an
    // enclosing scope.
    AnimationScope scope(animation_, AnimationSpec{});
    // Must precede setIsEditing(false): endEditing() reads this flag to skip its delayed
    // dismissal.
    store(isTearingDown_, true, &TarvikState::isTearingDownChanged, false);
    scheduler_.cancel(hiddenTimer_);
    setHiddenTimer(Scheduler::kNoHandle);
    scheduler_.cancel(indicatorTimer_);
    setIndicatorTimer(Scheduler::kNoHandle);
    // Cleared before editing ends, so the owner's callbacks aren't called during tear-down.
    editingChanged = nullptr;
    mousePassthroughChanged = nullptr;
    // Still writes a pending widget drop, because endEditing() flushes the session before
    // releasing it.
    setIsEditing(false);
    cancelDismissal();
    setEditorPresentationActive(false);
    setEditSession(nullptr);
    setHidden(false);
    setIndicator(std::nullopt);
    setLocked(false);
    if (quickPeek_)
        setQuickPeek(std::nullopt);
    // Works only after editing has ended; earlier, the page would return to nook.
    setMode(NotchMode::closed);

    // A swap or settle still pending would reopen a page or move the direction of a
    // state that is being discarded.
    for (Scheduler::Handle step : std::exchange(pendingSteps_, {}))
        scheduler_.cancel(step);
    // The settle step that would have reset the direction may just have been cancelled, so it is
    // reset here.
    setTabSwapDir(0.0);
}

} // namespace tarvik

#include "moc_tarvik_state.cpp"
