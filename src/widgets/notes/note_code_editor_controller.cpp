/*
 * Keeps the code editor's text and its guessed language in step with the note. Loading and typing
 * both end in store, which writes the text, lets detector_ guess from it and writes the resulting
 * language. detector_ carries its language from one edit to the next until reload replaces it.
 */
#include "note_code_editor_controller.h"

#include "settings-model/note_models.h"

namespace tarvik {

NoteCodeEditorController::NoteCodeEditorController(QObject* parent)
    : NoteEditorBinding(&Note::codeTextChanged, parent)
{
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
void NoteCodeEditorController::reload()
{
    Note* const note = this->note();
    if (!note)
        return;
    detector_ = LanguageDetector(note->codeLanguage());
    if (language_ != note->codeLanguage()) {
        language_ = note->codeLanguage();
        Q_EMIT languageChanged();
    }
    text_ = note->codeText();
    Q_EMIT textChanged();
    markReloaded();
    store();
}

void NoteCodeEditorController::setText(const QString& text)
{
    if (text_ == text)
        return;
    // Set before the signal, so a handler that writes the same text back stops at the check above.
    text_ = text;
    Q_EMIT textChanged();
    store();
}

void NoteCodeEditorController::store()
{
    writeNote([this](Note& note) {
        note.setCodeText(text_);
        const QString guess = detector_.detectLanguage(text_);
        if (guess != language_) {
            language_ = guess;
            Q_EMIT languageChanged();
        }
        note.setCodeLanguage(language_);
    });
}

QString NoteCodeEditorController::leadingWhitespace(int position) const
{
    position = std::clamp(position, 0, int(text_.size()));
    // Searching from position - 1 finds the nearest line break before the cursor; a miss gives -1
    // + 1 = 0. Position 0 is set apart because a start of -1 would search from the end of the
    // text. In "a\n\tb" at 4 the line starts at 2 and the result is one tab.
    const qsizetype lineStart = position == 0 ? 0 : text_.lastIndexOf(u'\n', position - 1) + 1;
    qsizetype end = lineStart;
    while (end < position && (text_[end] == u' ' || text_[end] == u'\t'))
        ++end;
    return text_.mid(lineStart, end - lineStart);
}

} // namespace tarvik
