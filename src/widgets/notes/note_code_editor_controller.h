#pragma once

#include "language_detector.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace tarvik {

class ExpandedNoteManager;
class Note;

// The code editor's working copy of a note: every change of the text stores the text
// and the detector's guess in the note. An editor writes only its own edits and, while
// unfocused, follows edits other editors of the note made.
class NoteCodeEditorController : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_MOC_INCLUDE("settings-model/note_models.h")
    Q_MOC_INCLUDE("widgets/notes/expanded_note_manager.h")
    Q_PROPERTY(tarvik::Note* note READ note WRITE setNote NOTIFY noteChanged)
    Q_PROPERTY(tarvik::ExpandedNoteManager* manager READ manager WRITE setManager NOTIFY managerChanged)
    Q_PROPERTY(QString text READ text WRITE setText NOTIFY textChanged)
    Q_PROPERTY(QString language READ language NOTIFY languageChanged)
    Q_PROPERTY(bool focused READ focused WRITE setFocused NOTIFY focusedChanged)
    Q_PROPERTY(int updateTrigger READ updateTrigger NOTIFY updateTriggerChanged)
public:
    explicit NoteCodeEditorController(QObject* parent = nullptr);

    Note* note() const;
    void setNote(Note* note);
    ExpandedNoteManager* manager() const;
    void setManager(ExpandedNoteManager* manager);

    QString text() const { return text_; }
    // An edit in this editor.
    void setText(const QString& text);
    QString language() const { return language_; }
    bool focused() const { return focused_; }
    void setFocused(bool focused);
    int updateTrigger() const { return updateTrigger_; }
    // The blanks and tabs that start the line holding `position`, up to it: what Enter
    // repeats on the new line.
    Q_INVOKABLE QString leadingWhitespace(int position) const;

Q_SIGNALS:
    void noteChanged();
    void managerChanged();
    void textChanged();
    void languageChanged();
    void focusedChanged();
    void updateTriggerChanged();

private:
    void load();
    void store();
    void onNoteCodeTextChanged();
    void onExpandedChanged();

    QPointer<Note> note_;
    QPointer<ExpandedNoteManager> manager_;
    QMetaObject::Connection noteConnection_;
    QMetaObject::Connection managerConnection_;
    LanguageDetector detector_;
    QString text_;
    QString language_ = QStringLiteral("markdown");
    bool focused_ = false;
    bool writing_ = false;
    bool wasExpanded_ = false;
    int updateTrigger_ = 0;
};

} // namespace tarvik
