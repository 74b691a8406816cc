#include "note_code_editor_controller.h"

#include "expanded_note_manager.h"
#include "settings-model/note_models.h"

namespace tarvik {

NoteCodeEditorController::NoteCodeEditorController(QObject* parent) : QObject(parent) {}

Note* NoteCodeEditorController::note() const
{
    return note_;
}

ExpandedNoteManager* NoteCodeEditorController::manager() const
{
    return manager_;
}

void NoteCodeEditorController::setNote(Note* note)
{
    if (note_ == note)
        return;
    if (noteConnection_)
        disconnect(noteConnection_);
    note_ = note;
    if (note_)
        noteConnection_ = connect(note_, &Note::codeTextChanged, this, &NoteCodeEditorController::onNoteCodeTextChanged);
    load();
    Q_EMIT noteChanged();
}

void NoteCodeEditorController::setManager(ExpandedNoteManager* manager)
{
    if (manager_ == manager)
        return;
    if (managerConnection_)
        disconnect(managerConnection_);
    manager_ = manager;
    wasExpanded_ = manager_ && manager_->isExpanded();
    if (manager_)
        managerConnection_ = connect(manager_, &ExpandedNoteManager::isExpandedChanged, this,
                                     &NoteCodeEditorController::onExpandedChanged);
    Q_EMIT managerChanged();
}

void NoteCodeEditorController::setFocused(bool focused)
{
    if (focused_ == focused)
        return;
    focused_ = focused;
    Q_EMIT focusedChanged();
}

// The stored language shows first; the load then counts as a change, so the guess for
// the stored text replaces it.
void NoteCodeEditorController::load()
{
    if (!note_)
        return;
    detector_ = LanguageDetector(note_->codeLanguage());
    if (language_ != note_->codeLanguage()) {
        language_ = note_->codeLanguage();
        Q_EMIT languageChanged();
    }
    text_ = note_->codeText();
    ++updateTrigger_;
    Q_EMIT textChanged();
    Q_EMIT updateTriggerChanged();
    store();
}

void NoteCodeEditorController::setText(const QString& text)
{
    if (text_ == text)
        return;
    text_ = text;
    Q_EMIT textChanged();
    store();
}

void NoteCodeEditorController::store()
{
    if (!note_)
        return;
    writing_ = true;
    note_->setCodeText(text_);
    const QString guess = detector_.detectLanguage(text_);
    if (guess != language_) {
        language_ = guess;
        Q_EMIT languageChanged();
    }
    note_->setCodeLanguage(language_);
    writing_ = false;
}

QString NoteCodeEditorController::leadingWhitespace(int position) const
{
    position = std::clamp(position, 0, int(text_.size()));
    const qsizetype lineStart = position == 0 ? 0 : text_.lastIndexOf(u'\n', position - 1) + 1;
    qsizetype end = lineStart;
    while (end < position && (text_[end] == u' ' || text_[end] == u'\t'))
        ++end;
    return text_.mid(lineStart, end - lineStart);
}

void NoteCodeEditorController::onNoteCodeTextChanged()
{
    if (writing_ || focused_)
        return;
    load();
}

void NoteCodeEditorController::onExpandedChanged()
{
    const bool expanded = manager_->isExpanded();
    const bool closed = wasExpanded_ && !expanded;
    wasExpanded_ = expanded;
    if (closed && note_ && manager_->activeNote() == note_)
        load();
}

} // namespace tarvik
