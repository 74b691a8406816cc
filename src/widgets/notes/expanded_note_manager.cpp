#include "expanded_note_manager.h"

#include "rich_text_context.h"
#include "settings-model/note_models.h"

namespace tarvik {

ExpandedNoteManager::ExpandedNoteManager(QObject* parent)
    : QObject(parent), richTextContext_(new RichTextContext(this))
{
}

RichTextContext* ExpandedNoteManager::richTextContext() const
{
    return richTextContext_;
}

void ExpandedNoteManager::setRichTextContext(RichTextContext* context)
{
    if (richTextContext_ == context)
        return;
    richTextContext_ = context;
    Q_EMIT richTextContextChanged();
}

Note* ExpandedNoteManager::activeNote() const
{
    return activeNote_;
}

void ExpandedNoteManager::setActiveNote(Note* note)
{
    if (activeNote_ == note)
        return;
    activeNote_ = note;
    Q_EMIT activeNoteChanged();
}

void ExpandedNoteManager::setIsExpanded(bool expanded)
{
    if (isExpanded_ == expanded)
        return;
    isExpanded_ = expanded;
    Q_EMIT isExpandedChanged();
}

void ExpandedNoteManager::setWindowOrigin(const std::optional<QPointF>& origin)
{
    if (windowOrigin_ == origin)
        return;
    windowOrigin_ = origin;
    Q_EMIT windowOriginChanged();
}

QVariant ExpandedNoteManager::qmlWindowOrigin() const
{
    return windowOrigin_ ? QVariant(*windowOrigin_) : QVariant();
}

} // namespace tarvik
