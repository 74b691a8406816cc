/*
 * Holds the state of the note shown in its own window and tells observers when it changes. Setters
 * store the value before they emit, so a receiver reads the new one, and open() passes a request
 * on to the openWindow callback.
 */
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

// The context replaced is not deleted here; the one made in the constructor remains a child of the
// manager.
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

// No origin becomes an invalid QVariant, which QML reads as undefined.
QVariant ExpandedNoteManager::qmlWindowOrigin() const
{
    return windowOrigin_ ? QVariant(*windowOrigin_) : QVariant();
}

void ExpandedNoteManager::setButtonsOrigins(const QHash<QString, QPointF>& origins)
{
    if (buttonsOrigins_ == origins)
        return;
    buttonsOrigins_ = origins;
    Q_EMIT buttonsOriginsChanged();
}

QVariantMap ExpandedNoteManager::qmlButtonsOrigins() const
{
    QVariantMap out;
    for (auto it = buttonsOrigins_.cbegin(); it != buttonsOrigins_.cend(); ++it)
        out.insert(it.key(), it.value());
    return out;
}

// Unlike setButtonsOrigins, this signals even when the point is unchanged.
void ExpandedNoteManager::setButtonOrigin(const QString& key, const QPointF& origin)
{
    // Stored first, so an observer reads the new point.
    buttonsOrigins_.insert(key, origin);
    Q_EMIT buttonsOriginsChanged();
}

// Without a callback or with a null note, nothing happens and nothing is reported.
void ExpandedNoteManager::open(Note* note, const QUuid& displayKitId, bool isCodeMode)
{
    if (openWindow && note)
        openWindow(note, displayKitId, isCodeMode);
}

} // namespace tarvik
