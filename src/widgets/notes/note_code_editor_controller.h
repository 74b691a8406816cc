#pragma once

#include "language_detector.h"
#include "note_editor_binding.h"

#include <QString>

namespace tarvik {

// The code editor's working copy of a note: every change of the text stores the text
// and the detector's guess in the note.
class NoteCodeEditorController : public NoteEditorBinding {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString text READ text WRITE setText NOTIFY textChanged)
    Q_PROPERTY(QString language READ language NOTIFY languageChanged)
    Q_PROPERTY(bool focused READ focused WRITE setFocused NOTIFY focusedChanged)
public:
    explicit NoteCodeEditorController(QObject* parent = nullptr);

    QString text() const { return text_; }
    // An edit in this editor.
    void setText(const QString& text);
    QString language() const { return language_; }
    bool focused() const { return focused_; }
    void setFocused(bool focused);
    // The blanks and tabs that start the line holding `position`, up to it: what Enter
    // repeats on the new line.
    Q_INVOKABLE QString leadingWhitespace(int position) const;

Q_SIGNALS:
    void textChanged();
    void languageChanged();
    void focusedChanged();

private:
    void reload() override;
    bool followsNote() const override { return !focused_; }
    void store();

    LanguageDetector detector_;
    QString text_;
    QString language_ = QStringLiteral("markdown");
    bool focused_ = false;
};

} // namespace tarvik
