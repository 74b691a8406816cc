#pragma once

#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

namespace tarvik {

class ExpandedNoteManager;
class Note;

// What every note editor shares with its note: it writes the note only for its own edits,
// follows edits other editors of the note made while it does not hold the focus, and
// rebuilds itself from the note when the expanded window closes on it. So two editors of
// one note never overwrite each other.
class NoteEditorBinding : public QObject {
    Q_OBJECT
    QML_ANONYMOUS
    Q_MOC_INCLUDE("settings-model/note_models.h")
    Q_MOC_INCLUDE("widgets/notes/expanded_note_manager.h")
    Q_PROPERTY(tarvik::Note* note READ note WRITE setNote NOTIFY noteChanged)
    Q_PROPERTY(tarvik::ExpandedNoteManager* manager READ manager WRITE setManager NOTIFY managerChanged)
    Q_PROPERTY(int updateTrigger READ updateTrigger NOTIFY updateTriggerChanged)
public:
    Note* note() const;
    void setNote(Note* note);
    ExpandedNoteManager* manager() const;
    void setManager(ExpandedNoteManager* manager);
    // Bumped whenever the editor's content is rebuilt from the note.
    int updateTrigger() const { return updateTrigger_; }

Q_SIGNALS:
    void noteChanged();
    void managerChanged();
    void updateTriggerChanged();

protected:
    // `shown`: the note's change signal for what this editor shows.
    using NoteSignal = void (Note::*)();
    NoteEditorBinding(NoteSignal shown, QObject* parent);

    // Rebuilds the editor from the note.
    virtual void reload() = 0;
    // Whether the editor takes up edits made elsewhere now (it has no focus).
    virtual bool followsNote() const = 0;
    void markReloaded();
    // Runs `write` on the note as this editor's own edit, which it does not follow back.
    template <class Write>
    void writeNote(Write&& write)
    {
        if (!note_)
            return;
        writing_ = true;
        write(*note_);
        writing_ = false;
    }

private:
    void onNoteShownChanged();
    void onExpandedChanged();

    NoteSignal shown_;
    QPointer<Note> note_;
    QPointer<ExpandedNoteManager> manager_;
    QMetaObject::Connection noteConnection_;
    QMetaObject::Connection managerConnection_;
    bool writing_ = false;
    bool wasExpanded_ = false;
    int updateTrigger_ = 0;
};

} // namespace tarvik
