/*
 * Carries a widget drag from the pick-up to the stored order. beginDrag() notes the widgets to
 * drop between, updateDrag() moves the cursor and proposes a slot, and a release hands a commit to
 * releaseDrag(), which may let the cursor fly first and has flushPendingCommit() run the commit
 * and reset the drag. The Nook and catalog commits call holdLayout(), which shows the new order at
 * once and writes it to the settings. The setters note the current animation before they emit, so
 * a listener can read lastAnimation() on the signal.
 */
#include "widget_edit_session.h"

#include "platform/user_defaults.h"
#include "settings-model/settings_keys.h"

#include <QLoggingCategory>
#include <QPointer>
#include <QVariantMap>

#include <cmath>

Q_LOGGING_CATEGORY(lcNookEdit, "tarvik.nook.edit")

namespace tarvik {

WidgetEditCursor::WidgetEditCursor(WidgetEditSession& session) : QObject(&session), session_(session) {}

const AnimationSpec& WidgetEditCursor::lastAnimation() const
{
    return session_.lastAnimation();
}

template <class T>
bool WidgetEditCursor::store(T& field, const T& value, void (WidgetEditCursor::*changed)())
{
    if (field == value)
        return false;
    field = value;
    session_.noteAnimation();
    Q_EMIT(this->*changed)();
    return true;
}

void WidgetEditCursor::setTranslation(QPointF v)
{
    store(translation_, v, &WidgetEditCursor::translationChanged);
}

void WidgetEditCursor::setScale(double v)
{
    store(scale_, v, &WidgetEditCursor::scaleChanged);
}

void WidgetEditCursor::setOpacity(double v)
{
    store(opacity_, v, &WidgetEditCursor::opacityChanged);
}

void WidgetEditCursor::setChrome(double v)
{
    store(chrome_, v, &WidgetEditCursor::chromeChanged);
}

void WidgetEditCursor::toRest()
{
    setTranslation({});
    setScale(1);
    setOpacity(1);
    setChrome(1);
}

WidgetEditSession::WidgetEditSession(Scheduler& scheduler, UserDefaults& store, std::function<void()> levelChange,
                                     QObject* parent)
    : QObject(parent),
      scheduler_(scheduler),
      store_(store),
      levelChange_(std::move(levelChange)),
      cursor_(new WidgetEditCursor(*this))
{
}

WidgetEditSession::~WidgetEditSession()
{
    // The scheduled calls capture `this`, so none may outlive the session.
    scheduler_.cancel(commitWorkItem_);
    scheduler_.cancel(layoutReleaseWorkItem_);
    scheduler_.cancel(committingEnd_);
    scheduler_.cancel(closeWorkItem_);
}

std::vector<NookWidget> WidgetEditSession::storedOrder() const
{
    return nookSettingsKey().read(store_).enabledWidgets;
}

// A drop still pending lands first. Dragging B out of A, B, C then leaves the candidates A and C
// and an ownSlot_ of 1, the gap between them; a drag from outside the Nook leaves all three and no
// own slot.
void WidgetEditSession::beginDrag(NookWidget widget, bool fromNook, const std::vector<NookWidget>& layout, QRectF rect)
{
    flushPendingCommit();
    candidates_.clear();
    ownSlot_.reset();
    for (NookWidget w : layout) {
        if (fromNook && w == widget) {
            if (!ownSlot_)
                ownSlot_ = int(candidates_.size());
            continue;
        }
        candidates_.push_back(w);
    }
    slotWidths_.clear();
    for (NookWidget w : candidates_)
        slotWidths_.push_back(nook::slotWidth(w, store_));
    setDragged(DraggedWidget{widget, fromNook, rect, nook::naturalSize(widget, store_)});
    setProposedNookIndex(std::nullopt);
}

void WidgetEditSession::beginDrag(const QString& widget, bool fromNook, const QStringList& layout, QRectF rect)
{
    if (const auto w = nook::widgetNamed(widget))
        beginDrag(*w, fromNook, nook::widgetsNamed(layout), rect);
}

void WidgetEditSession::updateDrag(QPointF location, QPointF translation, double containerWidth)
{
    // Once released, the cursor belongs to the flight; a late move must not pull it back.
    if (!dragged_ || isReleasing_)
        return;
    if (std::isfinite(translation.x()) && std::isfinite(translation.y()))
        cursor_->setTranslation(translation);
    // Like ownSlot_, the index counts among the widgets left in the row, without the dragged one.
    // A translation that is not a number fails the slop test below, so the proposed index stands.
    std::optional<int> index = nook::proposedIndex(location, containerWidth, slotWidths_);
    // A press that has hardly moved is a click: the widget stays where it is.
    if (index && ownSlot_ && std::hypot(translation.x(), translation.y()) < kClickSlop)
        index = ownSlot_;
    if (index != proposedNookIndex_) {
        animation_.run(indexAnimation(), [&] { setProposedNookIndex(index); });
        if (levelChange_)
            levelChange_();
    }
}

void WidgetEditSession::releaseDrag(std::function<void()> commit)
{
    // Without a drag to land, or with one already landing, the commit runs now and a pending one
    // is left alone.
    if (!dragged_ || isReleasing_) {
        if (commit)
            commit();
        return;
    }
    if (!proposedNookIndex_) {
        // A tile flies home; a Nook widget shrinks and fades where it was dropped.
        const bool fromNook = dragged_->fromNook;
        beginRelease(std::move(commit), fromNook);
        animation_.run(flightAnimation(), [&] {
            if (!fromNook) {
                cursor_->setTranslation({});
                cursor_->setScale(1);
                cursor_->setChrome(0);
            } else {
                cursor_->setScale(0.7);
                cursor_->setOpacity(0);
                cursor_->setChrome(0);
            }
        });
        return;
    }
    if (placeholderRect_.height() > 0) {
        const QRectF from = dragged_->rect, to = placeholderRect_;
        beginRelease(std::move(commit), false);
        animation_.run(flightAnimation(), [&] {
            // The translation counts from where the widget was picked up, not from where it is
            // now, so both rects must be in the same coordinates. A centre at x 100 going to one
            // at x 340 gives 240.
            cursor_->setTranslation(to.center() - from.center());
            // Heights of 200 and 150 give 0.75; 200 and 50 give 0.25, raised to 0.4; a taller
            // placeholder is capped at 1.
            cursor_->setScale(from.height() > 0 ? std::min(1.0, std::max(0.4, to.height() / from.height())) : 1.0);
            cursor_->setChrome(0);
        });
        return;
    }
    // The placeholder has no height, so there is nowhere to fly to: the commit runs at once,
    // animated.
    pendingCommit_ = std::move(commit);
    pendingCommitIsAnimated_ = true;
    flushPendingCommit();
}

void WidgetEditSession::releaseNookDrag()
{
    // Only a held drag is let go: one already on its way lands as it was dropped.
    if (!dragged_ || !dragged_->fromNook || isReleasing_)
        return;
    // The widget and its slot are fixed at the release, but storedOrder() is read when the commit
    // runs, after any flight.
    const NookWidget w = dragged_->widget;
    const std::optional<int> index = proposedNookIndex_;
    QPointer<WidgetEditSession> self(this);
    releaseDrag([self, w, index] {
        if (self)
            self->holdLayout(nook::commitNookDrop(self->storedOrder(), w, index));
    });
}

void WidgetEditSession::releaseCatalogDrag()
{
    if (!dragged_ || dragged_->fromNook || isReleasing_)
        return;
    const NookWidget w = dragged_->widget;
    const std::optional<int> index = proposedNookIndex_;
    QPointer<WidgetEditSession> self(this);
    releaseDrag([self, w, index] {
        if (!self)
            return;
        if (auto order = nook::commitCatalogDrop(self->storedOrder(), w, index))
            self->holdLayout(*order);
    });
}

void WidgetEditSession::beginRelease(std::function<void()> commit, bool animated)
{
    // From here on updateDrag() and setPlaceholderRect() are ignored until the release is over, so
    // the flight keeps its target.
    setIsReleasing(true);
    pendingCommit_ = std::move(commit);
    pendingCommitIsAnimated_ = animated;
    scheduler_.cancel(commitWorkItem_);
    commitWorkItem_ = scheduler_.after(kCommitDelay, this, [this] {
        commitWorkItem_ = Scheduler::kNoHandle;
        flushPendingCommit();
    });
}

void WidgetEditSession::flushPendingCommit()
{
    scheduler_.cancel(commitWorkItem_);
    commitWorkItem_ = Scheduler::kNoHandle;
    // Taken out before it runs, so a call that comes back in here cannot run the same commit
    // twice.
    std::function<void()> commit = std::exchange(pendingCommit_, nullptr);
    const bool animated = std::exchange(pendingCommitIsAnimated_, false);
    // A drag that was not released, as when a close or a new drag cuts in, has no commit but still
    // has to be reset.
    if (!commit && !dragged_)
        return;
    if (animated) {
        animation_.run(commitAnimation(), [&] { completeRelease(commit); });
        return;
    }
    // Dropped onto its slot: the row takes the new order without moving anything.
    animation_.run(AnimationSpec{}, [&] {
        // Set before the commit, as NookRowModel::setEnabledWidgets() reads it to take the new
        // order without a spring.
        setIsCommitting(true);
        completeRelease(commit);
    });
    // The end of an earlier commit is cancelled, or it would clear the flag too soon for this one.
    scheduler_.cancel(committingEnd_);
    committingEnd_ = scheduler_.after(0, this, [this] {
        committingEnd_ = Scheduler::kNoHandle;
        setIsCommitting(false);
    });
}

void WidgetEditSession::completeRelease(const std::function<void()>& commit)
{
    // The order is held before the drag is cleared; the other way round the row could briefly
    // return to the old order.
    if (commit)
        commit();
    reset();
}

void WidgetEditSession::reset()
{
    setDragged(std::nullopt);
    setProposedNookIndex(std::nullopt);
    setIsReleasing(false);
    placeholderRect_ = {};
    slotWidths_.clear();
    candidates_.clear();
    ownSlot_.reset();
    cursor_->toRest();
}

void WidgetEditSession::holdLayout(const std::vector<NookWidget>& layout)
{
    // The order is compared with what the row shows: a stored value that cannot be read
    // shows the defaults, and is left alone until the user changes that order.
    NookSettings settings = nookSettingsKey().read(store_);
    if (settings.enabledWidgets == layout)
        return;
    const QVariant stored = store_.persistentObject(nookSettingsKey().name());
    if (stored.isValid() && !StoredForm<NookSettings>::fromObject(stored))
        qCWarning(lcNookEdit) << "the stored Nook settings could not be read; writing the defaults with the new order";
    // The hold has to be in place before the write, since the row model releases it when the
    // stored order arrives. Only enabledWidgets is replaced; the other settings go back as read.
    heldLayout_ = layout;
    noteAnimation();
    Q_EMIT heldLayoutChanged();
    settings.enabledWidgets = layout;
    nookSettingsKey().write(settings, store_);
    // The timer ends the hold even if no new order arrives; a further drop starts it afresh.
    scheduler_.cancel(layoutReleaseWorkItem_);
    layoutReleaseWorkItem_ = scheduler_.after(kHoldDuration, this, [this] {
        layoutReleaseWorkItem_ = Scheduler::kNoHandle;
        releaseHeldLayout();
    });
}

void WidgetEditSession::releaseHeldLayout()
{
    scheduler_.cancel(layoutReleaseWorkItem_);
    layoutReleaseWorkItem_ = Scheduler::kNoHandle;
    if (heldLayout_) {
        // Cleared before the signal, so listeners rebuild from the stored order. With nothing
        // held, only the timer is cancelled.
        heldLayout_.reset();
        noteAnimation();
        Q_EMIT heldLayoutChanged();
    }
}

void WidgetEditSession::setPlaceholderRect(QRectF rect)
{
    if (!isReleasing_)
        placeholderRect_ = rect;
}

QVariantList WidgetEditSession::catalogRows() const
{
    const std::vector<NookWidget> kinds = nook::catalogWidgets();
    std::vector<double> widths;
    for (NookWidget w : kinds)
        widths.push_back(nook::slotWidth(w, store_));
    QVariantList rows;
    for (const std::vector<int>& row : nook::catalogRows(widths)) {
        QVariantList entries;
        for (int i : row)
            entries << QVariantMap{{"widget", nook::nameOf(kinds[size_t(i)])}, {"index", i}, {"width", widths[size_t(i)]}};
        // Wrapped in a QVariant, the row is added as one element; a bare list would have its
        // entries appended one by one.
        rows << QVariant(entries);
    }
    return rows;
}

QSizeF WidgetEditSession::widgetSize(const QString& widget) const
{
    const auto w = nook::widgetNamed(widget);
    // An unknown name gives an invalid size, -1 by -1.
    return w ? nook::naturalSize(*w, store_) : QSizeF();
}

double WidgetEditSession::previewHeight() const
{
    return nook::nookHeightPoints(nookSettingsKey().read(store_).size.height.value);
}

void WidgetEditSession::requestClose()
{
    if (hidingWidgets_)
        return;
    // A drop in flight is committed before the widgets hide.
    flushPendingCommit();
    hidingWidgets_ = true;
    noteAnimation();
    Q_EMIT hidingWidgetsChanged();
    closeWorkItem_ = scheduler_.after(kCloseDelay, this, [this] {
        closeWorkItem_ = Scheduler::kNoHandle;
        Q_EMIT closeFinished();
    });
}

void WidgetEditSession::noteAnimation()
{
    if (animation_.noteChange())
        Q_EMIT lastAnimationChanged();
}

void WidgetEditSession::setDragged(std::optional<DraggedWidget> d)
{
    if (d != dragged_) {
        dragged_ = std::move(d);
        noteAnimation();
        Q_EMIT draggedChanged();
    }
}

void WidgetEditSession::setProposedNookIndex(std::optional<int> i)
{
    // Going from no slot to the first one is a change too: an empty optional differs from one
    // holding 0.
    if (i != proposedNookIndex_) {
        proposedNookIndex_ = i;
        noteAnimation();
        Q_EMIT proposedNookIndexChanged();
    }
}

void WidgetEditSession::setIsReleasing(bool v)
{
    if (v != isReleasing_) {
        isReleasing_ = v;
        noteAnimation();
        Q_EMIT isReleasingChanged();
    }
}

void WidgetEditSession::setIsCommitting(bool v)
{
    if (v != isCommitting_) {
        isCommitting_ = v;
        noteAnimation();
        Q_EMIT isCommittingChanged();
    }
}

} // namespace tarvik
