/*
 * Feeds the notes widget: it fetches the notes from the model context, sorts them, keeps one
 * selected and hands the others to a list model that turns a new order into row changes. reload()
 * is the hub: it runs on a new context, on didSave, when a note's updatedAt changes and when the
 * widget becomes shown. select() republishes the tiles as well, so they leave out the selected
 * note. A scheduler, if there is one, times the end of a switch and the repeating autosave.
 */
#include "notes_widget_model.h"

#include "notes_services.h"
#include "platform/scheduler.h"
#include "settings-model/model_container.h"
#include "settings-model/model_enums.h"
#include "settings-model/note_models.h"

#include <algorithm>
#include <cmath>

namespace tarvik {

// ---- tiles ----------------------------------------------------------------------------

QVariant NoteTilesModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= notes_.size())
        return {};
    Note* note = notes_.at(index.row());
    switch (role) {
    case NoteRole:
        return QVariant::fromValue(static_cast<QObject*>(note));
    case KeyRole:
        return NotesWidgetModel::identifierOf(note);
    default:
        return {};
    }
}

QHash<int, QByteArray> NoteTilesModel::roleNames() const
{
    return {{NoteRole, "note"}, {KeyRole, "key"}};
}

// Turns the current rows into `target` with single-row steps. From [A, B, C] to [C, A, D]: B is
// removed, C moves from row 1 to row 0, A already fits, and D is inserted at row 2. Notes are only
// compared by pointer here, never dereferenced.
void NoteTilesModel::apply(const QList<Note*>& target)
{
    const qsizetype before = notes_.size();
    // Gone first, from the back so the rows before keep their places.
    for (qsizetype i = notes_.size() - 1; i >= 0; --i) {
        if (!target.contains(notes_.at(i))) {
            beginRemoveRows({}, int(i), int(i));
            notes_.removeAt(i);
            endRemoveRows();
        }
    }
    for (qsizetype i = 0; i < target.size(); ++i) {
        Note* wanted = target.at(i);
        if (i < notes_.size() && notes_.at(i) == wanted)
            continue;
        // Rows before i already match the target, so the search starts at i; a hit is always
        // further back, and the move goes towards the front.
        const qsizetype at = notes_.indexOf(wanted, i);
        if (at > i) {
            beginMoveRows({}, int(at), int(at), {}, int(i));
            notes_.move(at, i);
            endMoveRows();
        } else {
            beginInsertRows({}, int(i), int(i));
            notes_.insert(i, wanted);
            endInsertRows();
        }
    }
    // Compares sizes only: swapping one note for another changes rows but not the count.
    if (notes_.size() != before)
        Q_EMIT countChanged();
}

// ---- widget ---------------------------------------------------------------------------

NotesWidgetModel::NotesWidgetModel(QObject* parent) : NotesWidgetModel(notesScheduler(), parent) {}

NotesWidgetModel::NotesWidgetModel(Scheduler* scheduler, QObject* parent) : QObject(parent), scheduler_(scheduler) {}

NotesWidgetModel::~NotesWidgetModel()
{
    // The pending tick must not outlive the model. scheduler_ is a plain pointer, so the scheduler
    // has to live at least as long as a model with a tick pending.
    if (scheduler_ && autosaveHandle_)
        scheduler_->cancel(autosaveHandle_);
}

double NotesWidgetModel::cardWidthFor(double widthCells, int arrayPosition, double internalPadding)
{
    // Clamped before the cast because the position arrives as a plain int. With 4 cells and a
    // padding of 12, single gives 200 - 0 - 6 - 29 = 165, first or last 153, and middle 141.
    const auto position = ArrayPosition(std::clamp(arrayPosition, 0, 3));
    const int sides = position == ArrayPosition::single ? 0 : position == ArrayPosition::middle ? 2 : 1;
    const double width = gridCell * widthCells - sides * internalPadding - spacing - columnWidth;
    // NaN from an unreadable size or padding gives no card width rather than a NaN layout.
    return std::isfinite(width) ? std::max(0.0, width) : 0.0;
}

QString NotesWidgetModel::identifierOf(Note* note)
{
    // Built from the object's address, which exists before the first save and does not change with
    // it. It identifies a note only while that object lives, so it must not be stored.
    return note ? QStringLiteral("note-%1").arg(quintptr(note), 0, 16) : QString();
}

ModelContext* NotesWidgetModel::modelContext() const
{
    return context_;
}

void NotesWidgetModel::setModelContext(ModelContext* context)
{
    if (context_ == context)
        return;
    if (saveWatch_)
        disconnect(saveWatch_);
    context_ = context;
    if (context_)
        saveWatch_ = connect(context_, &ModelContext::didSave, this, &NotesWidgetModel::reload);
    // No list has size -1, so the next successful reload() resets the selection even if the new
    // store holds as many notes as the old one. If the fetch fails, the -1 stays and the reset
    // happens later.
    lastCount_ = -1;
    reload();
    Q_EMIT modelContextChanged();
}

void NotesWidgetModel::setArrayPosition(int position)
{
    if (arrayPosition_ == position)
        return;
    arrayPosition_ = position;
    Q_EMIT layoutChanged();
}

void NotesWidgetModel::setInternalPadding(double padding)
{
    // NaN or absurd paddings from a hand-edited settings file: unset or clamped.
    padding = std::isfinite(padding) ? std::clamp(padding, 0.0, 200.0) : 12.0;
    if (internalPadding_ == padding)
        return;
    internalPadding_ = padding;
    Q_EMIT layoutChanged();
}

void NotesWidgetModel::setWidthCells(double cells)
{
    cells = std::isfinite(cells) ? std::clamp(cells, 0.0, 100.0) : 0.0;
    if (widthCells_ == cells)
        return;
    widthCells_ = cells;
    Q_EMIT layoutChanged();
}

double NotesWidgetModel::leadingPadding() const
{
    return ArrayPosition(arrayPosition_) == ArrayPosition::first ? 0 : internalPadding_;
}

double NotesWidgetModel::trailingPadding() const
{
    return ArrayPosition(arrayPosition_) == ArrayPosition::last ? 0 : internalPadding_;
}

Note* NotesWidgetModel::selectedNote() const
{
    return selected_;
}

QObject* NotesWidgetModel::schedulerObject() const
{
    return scheduler_;
}

void NotesWidgetModel::setShown(bool shown)
{
    if (shown_ == shown)
        return;
    shown_ = shown;
    if (shown_) {
        // Reloaded first so the reset picks from the current order; reload() by itself resets the
        // selection only when the number of notes changed.
        reload();
        resetSelection();
        armAutosave();
    } else if (scheduler_ && autosaveHandle_) {
        scheduler_->cancel(autosaveHandle_);
        autosaveHandle_ = 0;
    }
    Q_EMIT shownChanged();
}

void NotesWidgetModel::reload()
{
    // Without a context the list stays empty, which clears both the selection and the tiles.
    QList<Note*> all;
    if (context_) {
        const auto fetched = context_->fetch<Note>();
        if (!fetched)
            return; // unreadable just now: keep what is shown
        all = *fetched;
    }
    // Most recent first; equal dates keep the order the store gave.
    std::stable_sort(all.begin(), all.end(), [](const Note* a, const Note* b) { return a->updatedAt() > b->updatedAt(); });
    // The watches are rebuilt with the list; otherwise each reload would add another connection
    // per note and one change would reload many times.
    for (const auto& c : std::as_const(noteWatches_))
        disconnect(c);
    noteWatches_.clear();
    // Queued, so the list is not refetched and rewired in the middle of the note's own setter.
    for (Note* note : std::as_const(all))
        noteWatches_ << connect(note, &Note::updatedAtChanged, this, &NotesWidgetModel::reload, Qt::QueuedConnection);
    notes_ = all;
    // An edit that only reorders the notes keeps the selection; a changed count moves it to the
    // most recent note.
    if (notes_.size() != lastCount_) {
        lastCount_ = notes_.size();
        resetSelection();
    }
    publishTiles();
}

void NotesWidgetModel::resetSelection()
{
    select(notes_.isEmpty() ? nullptr : notes_.first());
}

void NotesWidgetModel::select(Note* note)
{
    if (selected_ == note)
        return;
    selected_ = note;
    qCDebug(lcNotes).noquote() << "selected" << (note ? identifierOf(note) : QStringLiteral("none"))
                               << (note ? note->persistentId() : 0);
    // Published before the signal, so a listener no longer finds the newly selected note among the
    // tiles.
    publishTiles();
    Q_EMIT selectedNoteChanged();
}

void NotesWidgetModel::publishTiles()
{
    QList<Note*> others;
    others.reserve(notes_.size());
    for (Note* note : std::as_const(notes_))
        if (note != selected_)
            others << note;
    tiles_.apply(others);
}

void NotesWidgetModel::switchTo(Note* note)
{
    // Membership is tested by pointer, so a note that has left the list is ignored.
    if (!note || !notes_.contains(note))
        return;
    switchedNote_ = true;
    // Each switch gets its own number. If switch 1 starts at 0 s and switch 2 at 0.3 s, the
    // callback at 0.5 s sees 2 active and returns, and the one at 0.8 s clears it.
    const int generation = ++switchGeneration_;
    activeSwitch_ = generation;
    Q_EMIT switchChanged();
    select(note);
    // With nothing to time the end, the switch finishes at once; listeners still see it begin and
    // end.
    if (!scheduler_) {
        activeSwitch_ = 0;
        Q_EMIT switchChanged();
        return;
    }
    // Only the latest switch's end lets the tiles have their shared chrome back.
    scheduler_->after(switchDuration, this, [this, generation] {
        if (activeSwitch_ != generation)
            return;
        activeSwitch_ = 0;
        Q_EMIT switchChanged();
    });
}

void NotesWidgetModel::armAutosave()
{
    if (!scheduler_ || !shown_)
        return;
    autosaveHandle_ = scheduler_->after(autosaveInterval, this, [this] {
        // This tick has fired, so its handle is cleared before saving; hiding the widget during
        // the save then has nothing stale to cancel. armAutosave() checks shown_ again, which ends
        // the chain once the widget is hidden.
        autosaveHandle_ = 0;
        autosave();
        armAutosave();
    });
}

void NotesWidgetModel::autosave()
{
    // Nothing pending writes nothing; a failed save waits for the next tick.
    if (!context_ || !context_->hasChanges())
        return;
    const bool saved = context_->save();
    qCDebug(lcNotes) << "autosave" << (saved ? "saved" : "failed");
}

} // namespace tarvik
