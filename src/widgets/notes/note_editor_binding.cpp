/*
 * Connects an editor to one note and one expanded-window manager, and decides when the subclass's
 * reload() runs: on a new note, on the note's change signal while the editor follows it, and when
 * the expanded window closes on that same note.
 */
#include "note_editor_binding.h"

#include "expanded_note_manager.h"
#include "notes_services.h"
#include "notes_widget_model.h"
#include "settings-model/note_models.h"

namespace tarvik {

NoteEditorBinding::NoteEditorBinding(NoteSignal shown, QObject* parent) : QObject(parent), shown_(shown) {}

Note* NoteEditorBinding::note() const
{
    return note_;
}

ExpandedNoteManager* NoteEditorBinding::manager() const
{
    return manager_;
}

void NoteEditorBinding::setNote(Note* note)
{
    if (note_ == note)
        return;
    if (noteConnection_)
        disconnect(noteConnection_);
    note_ = note;
    if (note_)
        noteConnection_ = connect(note_, shown_, this, &NoteEditorBinding::onNoteShownChanged);
    // Runs for a null note too, so each reload() must cope with having none, and runs before
    // noteChanged so listeners find the editor already rebuilt.
    reload();
    Q_EMIT noteChanged();
}

void NoteEditorBinding::setManager(ExpandedNoteManager* manager)
{
    if (manager_ == manager)
        return;
    if (managerConnection_)
        disconnect(managerConnection_);
    manager_ = manager;
    // Seeded from the manager's present state, so one attached while expanded still counts its
    // next collapse as a close.
    wasExpanded_ = manager_ && manager_->isExpanded();
    if (manager_)
        managerConnection_ = connect(manager_, &ExpandedNoteManager::isExpandedChanged, this,
                                     &NoteEditorBinding::onExpandedChanged);
    Q_EMIT managerChanged();
}

void NoteEditorBinding::markReloaded()
{
    ++updateTrigger_;
    Q_EMIT updateTriggerChanged();
}

void NoteEditorBinding::onNoteShownChanged()
{
    // writing_ is set only while writeNote() runs, so this skips just the signals that arrive
    // during the editor's own write.
    if (writing_ || !followsNote())
        return;
    reload();
}

void NoteEditorBinding::onExpandedChanged()
{
    const bool expanded = manager_->isExpanded();
    const bool closed = wasExpanded_ && !expanded;
    wasExpanded_ = expanded;
    // followsNote() is not asked here: even a focused editor is rebuilt.
    if (closed && note_ && manager_->activeNote() == note_) {
        reload();
        qCDebug(lcNotes).noquote() << "reloaded" << NotesWidgetModel::identifierOf(note_);
    }
}

} // namespace tarvik
