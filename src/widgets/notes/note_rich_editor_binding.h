#pragma once

#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

namespace tarvik {

class CRichTextCoordinator;
class ExpandedNoteManager;
class Note;

// Keeps one rich editor and its note in step. The editor writes the note only for its
// own text or format edits (never for caret moves, never on load), and while it has no
// focus it follows edits other editors of the same note made; so two editors of one
// note never overwrite each other.
class NoteRichEditorBinding : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_MOC_INCLUDE("settings-model/note_models.h")
    Q_MOC_INCLUDE("widgets/notes/rich_text_coordinator.h")
    Q_MOC_INCLUDE("widgets/notes/expanded_note_manager.h")
    Q_PROPERTY(tarvik::Note* note READ note WRITE setNote NOTIFY noteChanged)
    Q_PROPERTY(tarvik::CRichTextCoordinator* coordinator READ coordinator WRITE setCoordinator NOTIFY coordinatorChanged)
    Q_PROPERTY(tarvik::ExpandedNoteManager* manager READ manager WRITE setManager NOTIFY managerChanged)
    Q_PROPERTY(int updateTrigger READ updateTrigger NOTIFY updateTriggerChanged)
public:
    explicit NoteRichEditorBinding(QObject* parent = nullptr);

    Note* note() const;
    void setNote(Note* note);
    CRichTextCoordinator* coordinator() const;
    void setCoordinator(CRichTextCoordinator* coordinator);
    ExpandedNoteManager* manager() const;
    void setManager(ExpandedNoteManager* manager);
    // Bumped whenever the editor's content is rebuilt from the note.
    int updateTrigger() const { return updateTrigger_; }

Q_SIGNALS:
    void noteChanged();
    void coordinatorChanged();
    void managerChanged();
    void updateTriggerChanged();

private:
    void reload();
    void writeBack();
    void onNoteRichTextChanged();
    void onExpandedChanged();

    QPointer<Note> note_;
    QPointer<CRichTextCoordinator> coordinator_;
    QPointer<ExpandedNoteManager> manager_;
    QMetaObject::Connection noteConnection_;
    QMetaObject::Connection editedConnection_;
    QMetaObject::Connection managerConnection_;
    bool writing_ = false;
    bool wasExpanded_ = false;
    int updateTrigger_ = 0;
};

} // namespace tarvik
