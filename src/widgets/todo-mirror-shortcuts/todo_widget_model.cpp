/*
 * Keeps one widget's rows in step with the store and runs the creation of a new task. Edits go
 * into context_ and are saved; didSave then calls reload, which fetches, filters and hands the
 * result to items_, so the edit methods leave the rows alone. A creation runs from startCreating
 * through finishCreating to closingFinished, or ends in one step through endAtOnce. isCreating_
 * guards each ending, so one creation is stored at most once, and wasEmpty_ remembers the last
 * announced empty state.
 */
#include "todo_widget_model.h"

#include "platform/scheduler.h"
#include "settings-model/model_container.h"
#include "settings-model/note_models.h"
#include "widgets/todo-mirror-shortcuts/todo_rules.h"
#include "widgets/todo-mirror-shortcuts/widget_glue.h"

namespace tarvik {

namespace {

QVariantMap rectMap(const QRectF& r)
{
    return {{"x", r.x()}, {"y", r.y()}, {"width", r.width()}, {"height", r.height()}};
}
} // namespace

TodoWidgetModel::TodoWidgetModel(QObject* parent)
    : TodoWidgetModel(nullptr, defaultWidgetScheduler(), defaultWidgetHaptic(), parent)
{
}

TodoWidgetModel::TodoWidgetModel(ModelContext* context, Scheduler* scheduler, std::function<void()> haptic,
                                 QObject* parent)
    : QObject(parent), scheduler_(scheduler), haptic_(std::move(haptic))
{
    // Runs inside setItems, so when a new row count flips the empty state it is announced here and
    // the later check in reload finds nothing new. Connected before setModelContext, whose reload
    // already fills the rows.
    connect(&items_, &TodoListModel::countChanged, this, [this] {
        if (showsEmptyState() != wasEmpty_) {
            wasEmpty_ = showsEmptyState();
            Q_EMIT showsEmptyStateChanged();
        }
    });
    setModelContext(context);
}

ModelContext* TodoWidgetModel::modelContext() const { return context_; }

void TodoWidgetModel::setModelContext(ModelContext* context)
{
    if (context == context_)
        return;
    QObject::disconnect(saveWatch_);
    context_ = context;
    // Nothing of another store is shown, and no "no tasks" before this one is read.
    loaded_ = false;
    // loaded_ has to be false by now: clearing the rows emits countChanged, whose handler would
    // otherwise announce an empty list.
    items_.setItems({});
    if (context_)
        saveWatch_ = connect(context_, &ModelContext::didSave, this, &TodoWidgetModel::reload);
    Q_EMIT modelContextChanged();
    reload();
}

TodoWidgetModel::~TodoWidgetModel()
{
    // Text typed into a widget that goes away is kept, as when the Nook closes.
    if (isCreating_)
        insertNewTask();
}

void TodoWidgetModel::reload()
{
    if (!context_) {
        loaded_ = true;
        items_.setItems({});
    } else if (const auto all = context_->fetch<TodoItem>()) {
        loaded_ = true;
        const QDateTime now = scheduler_ ? scheduler_->wallNow() : QDateTime();
        items_.setItems(todo_rules::visibleItems(*all, in_.prefs, now));
    } // an unreadable store keeps what is shown
    // Needed besides the countChanged handler: the first read of an empty store flips loaded_ but
    // leaves the count at 0.
    if (showsEmptyState() != wasEmpty_) {
        wasEmpty_ = showsEmptyState();
        Q_EMIT showsEmptyStateChanged();
    }
}

void TodoWidgetModel::setPrefs(const TodoListWidgetSettings& prefs)
{
    if (in_.setPrefs(prefs))
        prefsUpdated();
}

void TodoWidgetModel::setQmlPrefs(const QVariant& prefs)
{
    if (in_.setQmlPrefs(prefs))
        prefsUpdated();
}

void TodoWidgetModel::prefsUpdated()
{
    Q_EMIT prefsChanged();
    reload();
}

void TodoWidgetModel::setGeneral(const GeneralSettings& general)
{
    if (in_.setGeneral(general))
        Q_EMIT generalSettingsChanged();
}

void TodoWidgetModel::setQmlGeneralSettings(const QVariant& general)
{
    if (in_.setQmlGeneral(general))
        Q_EMIT generalSettingsChanged();
}

void TodoWidgetModel::setArrayPosition(int position)
{
    if (in_.setPosition(position))
        Q_EMIT arrayPositionChanged();
}

void TodoWidgetModel::setInternalPadding(double padding)
{
    if (padding == internalPadding_)
        return;
    internalPadding_ = padding;
    Q_EMIT internalPaddingChanged();
}

void TodoWidgetModel::setReduceMotion(bool on)
{
    if (on == reduceMotion_)
        return;
    reduceMotion_ = on;
    Q_EMIT reduceMotionChanged();
}

void TodoWidgetModel::setInNook(bool inNook)
{
    if (inNook == inNook_)
        return;
    inNook_ = inNook;
    Q_EMIT inNookChanged();
    if (!inNook_ && isCreating_) {
        // Stored first, since endAtOnce clears the text.
        insertNewTask();
        endAtOnce();
    }
}

void TodoWidgetModel::setNewTaskText(const QString& text)
{
    if (text == newTaskText_)
        return;
    newTaskText_ = text;
    Q_EMIT newTaskTextChanged();
}

void TodoWidgetModel::setShowsRowContent(bool shows)
{
    if (shows == showsRowContent_)
        return;
    showsRowContent_ = shows;
    Q_EMIT showsRowContentChanged();
}

void TodoWidgetModel::setCreating(bool creating, double morph, bool animated)
{
    const bool wasEmpty = showsEmptyState();
    // Told before the morph moves, so the view knows whether to animate that move.
    if (animated != animatesMorph_) {
        animatesMorph_ = animated;
        Q_EMIT animatesMorphChanged();
    }
    // Creating is told before the morph moves: a morph without animation that sees no
    // creation takes itself for a finished closing and drops the new-task row.
    if (creating != isCreating_) {
        isCreating_ = creating;
        Q_EMIT isCreatingChanged();
    }
    if (morph != morph_) {
        morph_ = morph;
        Q_EMIT morphChanged();
    }
    // With no rows, starting a creation hides the empty state and ending one brings it back,
    // without any count change; wasEmpty_ is kept current for the other checks.
    if (showsEmptyState() != wasEmpty) {
        wasEmpty_ = showsEmptyState();
        Q_EMIT showsEmptyStateChanged();
    }
}

// Reads the padding, position and general settings without QML noticing: a binding that calls this
// has to read those properties itself to follow their changes.
QVariantMap TodoWidgetModel::geometry(double w, double h, int count) const
{
    const auto g = todo_rules::morphGeometry(QSizeF(w, h), count, internalPadding_, in_.position,
                                             in_.general.effectiveContentPadding());
    return {{"buttonRect", rectMap(g.buttonRect)}, {"rowRect", rectMap(g.rowRect)}};
}

QVariantMap TodoWidgetModel::pose(double p, const QRectF& buttonRect, const QRectF& rowRect) const
{
    const auto m = todo_rules::morphPose(p, buttonRect, rowRect);
    return {{"width", m.size.width()},
            {"height", m.size.height()},
            {"centerX", m.center.x()},
            {"centerY", m.center.y()},
            {"rotation", m.rotation},
            {"blur", m.blur},
            {"buttonOpacity", m.buttonOpacity},
            {"rowOpacity", m.rowOpacity},
            {"rowLayoutWidth", m.rowLayoutSize.width()},
            {"rowLayoutHeight", m.rowLayoutSize.height()}};
}

double TodoWidgetModel::editingOpacity(double progress) const
{
    return todo_rules::editingOpacity(progress, isCreating_);
}

QString TodoWidgetModel::fieldText(const QString& text) const
{
    return todo_rules::singleLine(text);
}

void TodoWidgetModel::startCreating()
{
    if (isCreating_)
        return;
    if (haptic_)
        haptic_();
    // A closing cut short by this new start skips the clearing in closingFinished, so old text is
    // dropped here.
    setNewTaskText({});
    setShowsRowContent(true);
    setCreating(true, 1, !reduceMotion_);
    if (scheduler_)
        scheduler_->after(0, this, [this] {
            if (isCreating_)
                Q_EMIT scrollToEndRequested();
        });
}

void TodoWidgetModel::finishCreating(bool save)
{
    // Several end reports may arrive for one creation: only the first counts.
    if (!isCreating_)
        return;
    // Stored while isCreating_ is still true, which keeps the empty state hidden until the row can
    // arrive.
    if (save)
        insertNewTask();
    if (reduceMotion_) {
        endAtOnce();
        return;
    }
    // The row and its text stay for the closing morph; closingFinished clears them.
    setCreating(false, 0, true);
}

void TodoWidgetModel::closingFinished()
{
    // A creation started again meanwhile keeps its row and text.
    if (isCreating_)
        return;
    setShowsRowContent(false);
    setNewTaskText({});
}

// Does the work of closingFinished too, as the morph jumps to 0 without an animation. The setters
// ignore equal values, so a later closingFinished changes nothing.
void TodoWidgetModel::endAtOnce()
{
    setCreating(false, 0, false);
    setShowsRowContent(false);
    setNewTaskText({});
}

void TodoWidgetModel::disappeared()
{
    if (!isCreating_)
        return;
    insertNewTask();
    endAtOnce();
}

// Blank text stores nothing: " Milk " becomes "Milk", while three spaces trim to an empty title.
// newTaskText_ is left for the caller to clear.
void TodoWidgetModel::insertNewTask()
{
    const QString title = todo_rules::trimmedTitle(newTaskText_);
    if (title.isEmpty() || !context_)
        return;
    auto* item = new TodoItem(title, false, false, scheduler_ ? scheduler_->wallNow() : QDateTime());
    context_->insert(item);
    save();
}

// Needs a context: insertNewTask and liveItem have checked for one before any caller gets here.
void TodoWidgetModel::save()
{
    // A failed save is reported by the context and kept pending there, retried soon, at
    // the next save and at quit; the rows show the pending state meanwhile.
    context_->save();
}

// Gives null for a null or foreign object, without a context, and when the fetch fails, so the
// callers then change nothing.
TodoItem* TodoWidgetModel::liveItem(QObject* object)
{
    auto* item = qobject_cast<TodoItem*>(object);
    if (!item || !context_)
        return nullptr;
    // An item deleted on another display is not brought back by a late click here.
    const auto all = context_->fetch<TodoItem>();
    return all && all->contains(item) ? item : nullptr;
}

void TodoWidgetModel::deleteItem(QObject* object)
{
    if (TodoItem* item = liveItem(object)) {
        context_->remove(item);
        save();
    }
}

void TodoWidgetModel::toggleCompleted(QObject* object)
{
    if (TodoItem* item = liveItem(object)) {
        // The list follows through reload after the save: with showCompleted off, a newly
        // completed item leaves it.
        item->setIsCompleted(!item->isCompleted());
        save();
    }
}

void TodoWidgetModel::togglePriority(QObject* object)
{
    if (TodoItem* item = liveItem(object)) {
        // The reload after the save moves a newly starred item above the unstarred ones.
        item->setIsPriority(!item->isPriority());
        save();
    }
}

} // namespace tarvik
