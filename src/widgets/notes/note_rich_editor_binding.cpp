#include "note_rich_editor_binding.h"

#include "expanded_note_manager.h"
#include "rich_text_coordinator.h"
#include "settings-model/note_models.h"

#include <QTextDocumentFragment>

namespace tarvik {

NoteRichEditorBinding::NoteRichEditorBinding(QObject* parent) : QObject(parent) {}

Note* NoteRichEditorBinding::note() const
{
    return note_;
}

CRichTextCoordinator* NoteRichEditorBinding::coordinator() const
{
    return coordinator_;
}

ExpandedNoteManager* NoteRichEditorBinding::manager() const
{
    return manager_;
}

void NoteRichEditorBinding::setNote(Note* note)
{
    if (note_ == note)
        return;
    if (noteConnection_)
        disconnect(noteConnection_);
    note_ = note;
    if (note_)
        noteConnection_ = connect(note_, &Note::richTextChanged, this, &NoteRichEditorBinding::onNoteRichTextChanged);
    reload();
    Q_EMIT noteChanged();
}

void NoteRichEditorBinding::setCoordinator(CRichTextCoordinator* coordinator)
{
    if (coordinator_ == coordinator)
        return;
    if (editedConnection_)
        disconnect(editedConnection_);
    coordinator_ = coordinator;
    if (coordinator_) {
        editedConnection_ = connect(coordinator_, &CRichTextCoordinator::edited, this, &NoteRichEditorBinding::writeBack);
        // The QML document arrives after the coordinator itself.
        connect(coordinator_, &CRichTextCoordinator::textDocumentChanged, this, &NoteRichEditorBinding::reload,
                Qt::UniqueConnection);
    }
    reload();
    Q_EMIT coordinatorChanged();
}

void NoteRichEditorBinding::setManager(ExpandedNoteManager* manager)
{
    if (manager_ == manager)
        return;
    if (managerConnection_)
        disconnect(managerConnection_);
    manager_ = manager;
    wasExpanded_ = manager_ && manager_->isExpanded();
    if (manager_)
        managerConnection_ = connect(manager_, &ExpandedNoteManager::isExpandedChanged, this,
                                     &NoteRichEditorBinding::onExpandedChanged);
    Q_EMIT managerChanged();
}

void NoteRichEditorBinding::reload()
{
    if (!note_ || !coordinator_ || !coordinator_->document())
        return;
    coordinator_->load(note_->richText());
    ++updateTrigger_;
    Q_EMIT updateTriggerChanged();
}

void NoteRichEditorBinding::writeBack()
{
    if (!note_ || !coordinator_)
        return;
    writing_ = true;
    note_->setRichText(coordinator_->content());
    writing_ = false;
}

void NoteRichEditorBinding::onNoteRichTextChanged()
{
    if (writing_ || !coordinator_ || coordinator_->focused())
        return;
    reload();
}

void NoteRichEditorBinding::onExpandedChanged()
{
    const bool expanded = manager_->isExpanded();
    const bool closed = wasExpanded_ && !expanded;
    wasExpanded_ = expanded;
    if (closed && note_ && manager_->activeNote() == note_)
        reload();
}

} // namespace tarvik
