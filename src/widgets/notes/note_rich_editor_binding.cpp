/*
 * Moves rich text both ways between a note and a coordinator. reload() loads the note into the
 * coordinator's document, while the coordinator's edited signal leads to writeBack(), which stores
 * the content through writeNote() so that the resulting change signal does not reload the editor.
 * Both directions end in keepHead(), which leaves the beginning of the text with the note for the
 * tile preview.
 */
#include "note_rich_editor_binding.h"

#include "note_symbols.h"
#include "rich_text_coordinator.h"
#include "settings-model/note_models.h"

#include <QTextDocumentFragment>

namespace tarvik {

NoteRichEditorBinding::NoteRichEditorBinding(QObject* parent) : NoteEditorBinding(&Note::richTextChanged, parent) {}

CRichTextCoordinator* NoteRichEditorBinding::coordinator() const
{
    return coordinator_;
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

void NoteRichEditorBinding::reload()
{
    // Note, coordinator and document may arrive in any order; setNote(), setCoordinator() and
    // textDocumentChanged each call this again, so the last to arrive does the load.
    if (!note() || !coordinator_ || !coordinator_->document())
        return;
    coordinator_->load(note()->richText());
    // After the load, since the head is cut from the coordinator and not from the note.
    keepHead(*note());
    markReloaded();
}

bool NoteRichEditorBinding::followsNote() const
{
    return coordinator_ && !coordinator_->focused();
}

void NoteRichEditorBinding::writeBack()
{
    if (!coordinator_)
        return;
    // Read once before the write; it picks the setter, so a format-only edit goes through
    // setRichText().
    const bool changed = coordinator_->takeCharactersChanged();
    writeNote([this, changed](Note& note) {
        if (changed)
            note.setChangedRichText(coordinator_->content());
        else
            note.setRichText(coordinator_->content());
        keepHead(note);
    });
}

// Fills the derived value only when it is unset, so a preview string already made by
// NoteSymbols::richPreview() is not replaced.
void NoteRichEditorBinding::keepHead(Note& note) const
{
    // What a tile would show, cut here where it is cheap: a long note's fragment can only be
    // read whole.
    if (!note.richTextDerived().isValid())
        note.setRichTextDerived(QVariant::fromValue(coordinator_->head(NoteSymbols::previewCharacters)));
}

} // namespace tarvik
