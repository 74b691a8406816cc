#include "notes_tidy.h"

#include "settings-model/model_container.h"
#include "platform/scheduler.h"
#include "settings-model/note_models.h"

#include <QDateTime>
#include <QSet>

namespace tarvik {

void tidyNotesStore(ModelContext& context, const Scheduler& clock)
{
    const auto notes = context.fetch<Note>(ModelContext::SortBy::createdAtAscending);
    if (!notes)
        return;

    QSet<QString> seenIcons;
    for (Note* note : *notes) {
        if (!seenIcons.contains(note->icon())) {
            seenIcons.insert(note->icon());
            continue;
        }
        if (note->richText().toPlainText().isEmpty() && note->codeText().isEmpty())
            context.remove(note);
    }

    const auto remaining = context.fetch<Note>();
    if (!remaining)
        return; // the deletions stay pending for a later save

    if (remaining->isEmpty()) {
        // One millisecond apart, so sorting by creation gives back the icon order after a reload.
        QDateTime at = clock.wallNow();
        for (const char* icon : {"diamond.fill", "triangle.fill", "circle.fill", "app.fill"}) {
            context.insert(new Note(QString::fromLatin1(icon), QTextDocumentFragment(), QString(), at, at));
            at = at.addMSecs(1);
        }
    }

    if (context.hasChanges())
        context.save();
}

} // namespace tarvik
