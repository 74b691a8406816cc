#pragma once

#include "note_editor_binding.h"

namespace tarvik {

class CRichTextCoordinator;

// Keeps one rich editor and its note in step: the editor writes the note only for its own
// text or format edits (never for caret moves, never on load).
class NoteRichEditorBinding : public NoteEditorBinding {
    Q_OBJECT
    QML_ELEMENT
    Q_MOC_INCLUDE("widgets/notes/rich_text_coordinator.h")
    Q_PROPERTY(tarvik::CRichTextCoordinator* coordinator READ coordinator WRITE setCoordinator NOTIFY coordinatorChanged)
public:
    explicit NoteRichEditorBinding(QObject* parent = nullptr);

    CRichTextCoordinator* coordinator() const;
    void setCoordinator(CRichTextCoordinator* coordinator);

Q_SIGNALS:
    void coordinatorChanged();

private:
    void reload() override;
    bool followsNote() const override;
    void writeBack();
    void keepHead(Note& note) const;

    QPointer<CRichTextCoordinator> coordinator_;
    QMetaObject::Connection editedConnection_;
};

} // namespace tarvik
