/*
 * Keeps the formats, undo steps and content of one editor document in order. Document changes
 * arrive in onContentsChange(), which turns images and links into plain text at once, notes the
 * range typed under a pending format and arms a single deferred flush(). The flush applies that
 * format, removes leftover object characters and emits edited(). Pasted and dropped data is
 * reduced to plain text before insertion, while load() takes a formatted fragment under loading_,
 * which keeps the flush out of it. A format chosen without a selection waits in pending_ until
 * text is typed or the caret moves away.
 */
#include "rich_text_coordinator.h"

#include "platform/scheduler.h"
#include "rich_text_context.h"
#include "settings-model/note_models.h"

#include <QAbstractTextDocumentLayout>
#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QQuickTextDocument>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QUrl>
#include <QVariant>

#include <algorithm>
#include <cmath>
#include <utility>

namespace tarvik {

namespace {

// Qt keeps this character in the document text wherever an inline object such as an image sits.
constexpr QChar objectReplacement(0xFFFC);

// Markup is read here only for its text: nothing it names is ever loaded.
class DetachedDocument final : public QTextDocument {
public:
    DetachedDocument() { setResourceProvider([](const QUrl&) { return QVariant(); }); }

protected:
    QVariant loadResource(int, const QUrl&) override { return {}; }
};

bool isLink(const QTextCharFormat& format)
{
    // Any one of the three marks is enough, since a format can carry a target or a name without
    // the anchor flag.
    return format.isAnchor() || !format.anchorHref().isEmpty() || !format.anchorNames().isEmpty();
}

QTextCharFormat withoutLink(QTextCharFormat format)
{
    format.clearProperty(QTextFormat::IsAnchor);
    format.clearProperty(QTextFormat::AnchorHref);
    format.clearProperty(QTextFormat::AnchorName);
    return format;
}

// The attributes of the character at `position` (not the one before it).
QTextCharFormat charFormatAt(const QTextDocument& document, int position)
{
    const QTextBlock block = document.findBlock(position);
    for (auto it = block.begin(); !it.atEnd(); ++it) {
        const QTextFragment fragment = it.fragment();
        if (fragment.contains(position))
            return fragment.charFormat();
    }
    // Fragments cover a block's text but not its closing separator, so a position on the
    // separator, or in an empty block, ends up here.
    return block.charFormat();
}

// Visits the fragments overlapping [from, to).
template <class Fn>
void forEachFragment(const QTextDocument& document, int from, int to, Fn&& fn)
{
    for (QTextBlock block = document.findBlock(from); block.isValid() && block.position() < to;
         block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            // The fragment is clipped to the range: with [3, 10) and a fragment at 5 of length 8,
            // the callback gets 5 and 10. A callback returning false ends the whole walk, not just
            // the current block.
            const int start = std::max(from, fragment.position());
            const int end = std::min(to, fragment.position() + fragment.length());
            if (start < end && !fn(fragment, start, end))
                return;
        }
    }
}

// Images become plain characters and links plain text, without changing any length, so
// this is safe inside a contentsChange handler before the layout has seen the change.
bool neutralise(QTextDocument& document, int from, int to)
{
    // Edits are collected first and applied after the walk, because changing a format can split or
    // join the fragments being iterated.
    QList<std::pair<std::pair<int, int>, QTextCharFormat>> edits;
    forEachFragment(document, from, to, [&](const QTextFragment& fragment, int start, int end) {
        const QTextCharFormat format = fragment.charFormat();
        // An image loses its whole format and leaves its object character behind for a later
        // removal. A link keeps its other attributes, such as bold.
        if (format.isImageFormat())
            edits.append({{start, end}, withoutLink(QTextCharFormat())});
        else if (isLink(format))
            edits.append({{start, end}, withoutLink(format)});
        return true;
    });
    if (edits.isEmpty())
        return false;
    // One edit block: the layout hears of the changes once, when every image is gone. Each
    // change on its own would lay the block out again with the images still to come, and
    // the layout loads what an image names.
    QTextCursor cursor(&document);
    cursor.beginEditBlock();
    for (const auto& [range, format] : edits) {
        cursor.setPosition(range.first);
        cursor.setPosition(range.second, QTextCursor::KeepAnchor);
        // Replaces the format outright. A merge would leave the image and link properties in
        // place, as it cannot remove any.
        cursor.setCharFormat(format);
    }
    cursor.endEditBlock();
    return true;
}

double sizeOf(const QTextCharFormat& format, double base)
{
    // A pixel size wins over a point size. Points are converted at 96 dpi, so 12 pt gives 12 * 96
    // / 72 = 16, and an unusable result falls back to the base.
    double size = base;
    if (format.hasProperty(QTextFormat::FontPixelSize))
        size = format.intProperty(QTextFormat::FontPixelSize);
    else if (format.hasProperty(QTextFormat::FontPointSize))
        size = std::round(format.doubleProperty(QTextFormat::FontPointSize) * 96.0 / 72.0);
    return std::isfinite(size) && size > 0 ? size : base;
}

bool isBoldFormat(const QTextCharFormat& format)
{
    // Weights above Bold count as bold too, while DemiBold does not.
    return format.fontWeight() >= QFont::Bold;
}

} // namespace

CRichTextCoordinator::CRichTextCoordinator(QObject* parent) : QObject(parent) {}

CRichTextCoordinator::~CRichTextCoordinator() = default;

void CRichTextCoordinator::setTextDocument(QQuickTextDocument* document)
{
    if (quickDocument_ == document)
        return;
    quickDocument_ = document;
    setDocument(document ? document->textDocument() : nullptr);
    Q_EMIT textDocumentChanged();
}

void CRichTextCoordinator::setDocument(QTextDocument* document)
{
    if (document_ == document)
        return;
    if (contentsConnection_)
        disconnect(contentsConnection_);
    document_ = document;
    if (!document_)
        return;
    // The default font serves text whose format names no size, the same text for which sizeOf()
    // reports the base size.
    QFont font = document_->defaultFont();
    font.setPixelSize(int(baseFontSize_));
    document_->setDefaultFont(font);
    document_->documentLayout(); // contentsChange is emitted only once a layout exists
    contentsConnection_ = connect(document_, &QTextDocument::contentsChange, this,
                                  &CRichTextCoordinator::onContentsChange, Qt::DirectConnection);
}

void CRichTextCoordinator::setSelectionStart(int position)
{
    // The two ends can arrive as separate calls: a caret going from 4 to 5 passes through (5, 4).
    // Readers therefore order the ends themselves. The second call finds typedSinceSelection_
    // already cleared and drops pending_, which is why onContentsChange() copies it into
    // typingFormat_.
    setSelection(position, selectionEnd_);
}

void CRichTextCoordinator::setSelectionEnd(int position)
{
    setSelection(selectionStart_, position);
}

void CRichTextCoordinator::setSelection(int start, int end)
{
    if (start == selectionStart_ && end == selectionEnd_)
        return;
    selectionStart_ = start;
    selectionEnd_ = end;
    // A caret moved by typing keeps the typing format; any other move drops it.
    if (!typedSinceSelection_)
        pending_ = QTextCharFormat();
    typedSinceSelection_ = false;
    Q_EMIT selectionChanged();
    Q_EMIT selectionStyleChanged();
}

void CRichTextCoordinator::setFocused(bool focused)
{
    if (focused_ == focused)
        return;
    focused_ = focused;
    // Only gaining focus claims the context. After losing it this editor stays the target, so a
    // toolbar that takes the focus can still act on the selection.
    if (focused_ && context_)
        context_->setTarget(this);
    Q_EMIT focusedChanged();
}

void CRichTextCoordinator::setInsertionColor(const QColor& color)
{
    if (insertionColor_ == color)
        return;
    insertionColor_ = color;
    Q_EMIT insertionColorChanged();
}

void CRichTextCoordinator::setBaseFontSize(double size)
{
    // Written as a negation so that NaN is refused as well; a test for size <= 0 would let it
    // pass.
    if (baseFontSize_ == size || !(size > 0))
        return;
    baseFontSize_ = size;
    if (document_) {
        QFont font = document_->defaultFont();
        font.setPixelSize(int(size));
        document_->setDefaultFont(font);
    }
    Q_EMIT baseFontSizeChanged();
}

RichTextContext* CRichTextCoordinator::context() const
{
    return context_;
}

void CRichTextCoordinator::setContext(RichTextContext* context)
{
    if (context_ == context)
        return;
    context_ = context;
    // Covers a context that is assigned after the editor already has focus.
    if (focused_ && context_)
        context_->setTarget(this);
    Q_EMIT contextChanged();
}

void CRichTextCoordinator::setScheduler(Scheduler* scheduler)
{
    if (scheduler_ == scheduler)
        return;
    scheduler_ = scheduler;
    schedulerGuard_ = scheduler;
    Q_EMIT schedulerChanged();
}

QObject* CRichTextCoordinator::schedulerObject() const
{
    return schedulerGuard_.data();
}

void CRichTextCoordinator::setSchedulerObject(QObject* scheduler)
{
    // An object of another type casts to null, and scheduleFlush() then uses the event queue
    // instead.
    setScheduler(qobject_cast<Scheduler*>(scheduler));
}

// The stored text goes straight into the editor's document, without a copy: the
// contents-change guard neutralises images and links before the layout sees them, and the
// object characters they leave are removed before anything is shown.
void CRichTextCoordinator::load(const QTextDocumentFragment& richText)
{
    if (!document_)
        return;
    // Must be set before clear(): onContentsChange() still neutralises while loading, but records
    // no typing and arms no flush.
    loading_ = true;
    charactersChanged_ = false;
    document_->clear();
    QTextCursor(document_).insertFragment(richText);
    // A document without a layout hears of no change (and fetches nothing until it has one).
    neutralise(*document_, 0, document_->characterCount());
    const QString text = document_->toRawText();
    if (text.contains(objectReplacement)) {
        QTextCursor cursor(document_);
        // Walks backwards so that a removal does not shift the positions still to be visited. With
        // objects at 2 and 5, removing 5 first leaves 2 valid.
        for (qsizetype i = text.size() - 1; i >= 0; --i) {
            if (text[i] != objectReplacement)
                continue;
            cursor.setPosition(int(i));
            cursor.setPosition(int(i) + 1, QTextCursor::KeepAnchor);
            cursor.removeSelectedText();
        }
    }
    // Undo must not be able to step back into the clean-up and bring the removed images or links
    // back.
    document_->clearUndoRedoStacks();
    document_->setModified(false);
    loading_ = false;
    pending_ = QTextCharFormat();
    Q_EMIT selectionStyleChanged();
}

QTextDocumentFragment CRichTextCoordinator::content() const
{
    return document_ ? QTextDocumentFragment(document_.data()) : QTextDocumentFragment();
}

QTextDocumentFragment CRichTextCoordinator::head(int characters) const
{
    if (!document_)
        return {};
    return Note::headOf(*document_, characters);
}

bool CRichTextCoordinator::takeCharactersChanged()
{
    // Reads and clears the mark in one step, so a second call without an edit in between returns
    // false.
    return std::exchange(charactersChanged_, false);
}

void CRichTextCoordinator::onContentsChange(int position, int removed, int added)
{
    if (removed == 0 && added == 0)
        return;
    // Before the layout has seen the change: it would fetch what an image names.
    const bool neutralised = added > 0 && neutralise(*document_, position, position + added);
    if (loading_)
        return;
    if (neutralised)
        hasNeutralised_ = true;
    if (flushing_) // the flush's own merge is no keystroke
        return;
    // Keys queue up on a busy machine and land before the flush of the one ahead: they
    // take the pending format too, and those typed on after a formatted key join its range
    // (they would copy the key's format, which is not applied yet).
    const bool typingOn = pendingFrom_ >= 0 && removed == 0 && position == pendingTo_;
    // Text typed while no format is pending and no range is open is left alone, as it already
    // inherits its format.
    if (added > 0 && (!pending_.properties().isEmpty() || typingOn)) {
        typingFormat_.merge(pending_);
        // The range starts at -1. A key at 4 makes it 4 to 5, and the next key at 5 meets its end
        // and extends it to 4 to 6.
        pendingFrom_ = pendingFrom_ < 0 ? position : std::min(pendingFrom_, position);
        pendingTo_ = std::max(pendingTo_, position + added);
    }
    typedSinceSelection_ = true;
    // A pure format change is reported with equal counts, so only unequal counts prove that the
    // characters changed.
    if (removed != added)
        charactersChanged_ = true;
    scheduleFlush();
}

void CRichTextCoordinator::scheduleFlush()
{
    if (flushArmed_)
        return;
    // Further changes before the flush share it, so a burst of keys leads to one edited() signal.
    flushArmed_ = true;
    if (!scheduler_) {
        // Queued, so that the flush edits the document after the current change signal has
        // returned and not from inside it.
        QMetaObject::invokeMethod(this, &CRichTextCoordinator::flush, Qt::QueuedConnection);
        return;
    }
    scheduler_->after(0, this, [this] { flush(); });
}

void CRichTextCoordinator::flush()
{
    if (!document_) {
        // Disarmed here as well, or scheduleFlush() would return early for every later edit.
        flushArmed_ = false;
        return;
    }
    flushing_ = true;
    // The typing format joins the keystroke's own undo step.
    if (pendingFrom_ >= 0 && !typingFormat_.properties().isEmpty()) {
        // The character count includes the final paragraph separator: "abc" counts 4, and its last
        // cursor position is 3. The clamp also covers text deleted since the range was noted.
        const int end = std::min(pendingTo_, document_->characterCount() - 1);
        if (pendingFrom_ < end) {
            QTextCursor cursor(document_);
            cursor.setPosition(pendingFrom_);
            cursor.setPosition(end, QTextCursor::KeepAnchor);
            cursor.joinPreviousEditBlock();
            cursor.mergeCharFormat(typingFormat_);
            cursor.endEditBlock();
        }
        // The typed characters now carry the format themselves, so the caret picks it up from
        // them.
        pending_ = QTextCharFormat();
    }
    typingFormat_ = QTextCharFormat();
    pendingFrom_ = pendingTo_ = -1;
    if (hasNeutralised_) {
        // What was added may be all that went away again.
        removeNeutralisedObjects();
        charactersChanged_ = false;
    }
    // Both flags are cleared before the signals, so a slot that edits the document in response
    // arms a flush of its own.
    flushing_ = false;
    flushArmed_ = false;
    Q_EMIT edited();
    Q_EMIT selectionStyleChanged();
}

void CRichTextCoordinator::removeNeutralisedObjects()
{
    hasNeutralised_ = false;
    const QString text = document_->toRawText();
    QTextCursor cursor(document_);
    bool open = false;
    for (qsizetype i = text.size() - 1; i >= 0; --i) {
        // An object character that still has an image format is skipped; those reduced to a plain
        // format are the ones to remove. Going backwards keeps the remaining indices valid.
        if (text[i] != objectReplacement || charFormatAt(*document_, int(i)).isImageFormat())
            continue;
        if (!open) {
            // The block is joined at the first hit only, so a pass that finds nothing leaves the
            // undo history alone. Joining makes one undo revert both the insertion and this
            // removal.
            cursor.joinPreviousEditBlock();
            open = true;
        }
        cursor.setPosition(int(i));
        cursor.setPosition(int(i) + 1, QTextCursor::KeepAnchor);
        cursor.removeSelectedText();
    }
    if (open)
        cursor.endEditBlock();
}

QString CRichTextCoordinator::sanitizedText(QString text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        // A valid pair is stepped over as a whole, so characters outside the basic plane survive.
        // Only a half without its partner reaches the replacement below.
        if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            ++i;
            continue;
        }
        if (c.isSurrogate())
            text[i] = QChar::ReplacementCharacter;
    }
    // Must come before the lone CR rule, or "a\r\nb" would end up with two line breaks instead of
    // one.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QChar('\r'), QChar('\n'));
    text.remove(objectReplacement);
    return text;
}

QString CRichTextCoordinator::plainTextOfHtml(const QString& html)
{
    DetachedDocument detached;
    detached.setHtml(html);
    // Images in the markup turn into object characters in the plain text, so they are stripped
    // here.
    return detached.toPlainText().remove(objectReplacement);
}

int CRichTextCoordinator::insertPlainText(const QString& rawText)
{
    if (!document_)
        return selectionEnd_;
    const QString text = sanitizedText(rawText);
    // The recorded ends may be reversed or lie beyond a document that has shrunk, so they are
    // ordered and clamped to valid cursor positions.
    const int from = std::clamp(std::min(selectionStart_, selectionEnd_), 0, document_->characterCount() - 1);
    const int to = std::clamp(std::max(selectionStart_, selectionEnd_), 0, document_->characterCount() - 1);
    QTextCharFormat format;
    // At the very end there is no character to take attributes from, so the format stays blank.
    // Elsewhere the link is stripped, so that the new text does not extend it.
    if (from < document_->characterCount() - 1) {
        format = withoutLink(charFormatAt(*document_, from));
        if (format.isImageFormat())
            format = QTextCharFormat();
    }
    if (insertionColor_.isValid())
        format.setForeground(insertionColor_);
    // Dropped before the insertion, because onContentsChange() would otherwise treat the inserted
    // text as typing and give it the pending format.
    pending_ = QTextCharFormat();
    QTextCursor cursor(document_);
    cursor.setPosition(from);
    cursor.setPosition(to, QTextCursor::KeepAnchor);
    cursor.beginEditBlock();
    cursor.insertText(text, format);
    cursor.endEditBlock();
    const int caret = cursor.position();
    typedSinceSelection_ = true;
    setSelection(caret, caret);
    return caret;
}

int CRichTextCoordinator::paste(bool selection)
{
    const QClipboard* clipboard = QGuiApplication::clipboard();
    if (!clipboard)
        return selectionEnd_;
    return insertMimeData(clipboard->mimeData(selection ? QClipboard::Selection : QClipboard::Clipboard));
}

int CRichTextCoordinator::insertDropped(const QString& text, const QString& html)
{
    // Markup is only a fallback for data without plain text.
    const QString plain = !text.isEmpty() ? text : plainTextOfHtml(html);
    // Empty data returns early, since inserting an empty string would delete the selection.
    return plain.isEmpty() ? selectionEnd_ : insertPlainText(plain);
}

int CRichTextCoordinator::insertMimeData(const QMimeData* data)
{
    if (!data)
        return selectionEnd_;
    return insertDropped(data->hasText() ? data->text() : QString(), data->hasHtml() ? data->html() : QString());
}

SelectionStyle CRichTextCoordinator::selectionStyle() const
{
    SelectionStyle style{baseFontSize_, false, false, false};
    if (!document_)
        return style;
    const int last = document_->characterCount() - 1;
    const int from = std::clamp(std::min(selectionStart_, selectionEnd_), 0, last);
    const int to = std::clamp(std::max(selectionStart_, selectionEnd_), 0, last);
    // Without a selection the style is what the next key would get: the format at the caret with
    // the pending one laid over it.
    if (from == to) {
        QTextCursor cursor(document_);
        cursor.setPosition(from);
        QTextCharFormat format = cursor.charFormat();
        format.merge(pending_);
        return {sizeOf(format, baseFontSize_), isBoldFormat(format), format.fontItalic(), format.fontUnderline()};
    }
    bool first = true;
    // Each style starts as on, and one fragment lacking it turns it off for good. A bold word
    // followed by a plain one therefore reports bold as off.
    style.bold = style.italic = style.underline = true;
    forEachFragment(*document_, from, to, [&](const QTextFragment& fragment, int, int) {
        const QTextCharFormat format = fragment.charFormat();
        // A selection of mixed sizes reports the size of its first fragment.
        if (first)
            style.fontSize = sizeOf(format, baseFontSize_);
        first = false;
        style.bold = style.bold && isBoldFormat(format);
        style.italic = style.italic && format.fontItalic();
        style.underline = style.underline && format.fontUnderline();
        // Once the three styles are off, later fragments cannot change the result, so the walk
        // stops.
        return style.bold || style.italic || style.underline;
    });
    if (first) // only paragraph breaks selected
        style.bold = style.italic = style.underline = false;
    return style;
}

void CRichTextCoordinator::mergeFormat(const QTextCharFormat& format)
{
    if (!document_)
        return;
    if (selectionStart_ == selectionEnd_) {
        // Merging lets choices add up: bold and then italic leaves both pending, while a repeated
        // property takes its latest value.
        pending_.merge(format);
        Q_EMIT selectionStyleChanged();
        return;
    }
    QTextCursor cursor(document_);
    cursor.setPosition(std::clamp(selectionStart_, 0, document_->characterCount() - 1));
    cursor.setPosition(std::clamp(selectionEnd_, 0, document_->characterCount() - 1), QTextCursor::KeepAnchor);
    // Only the properties set in the given format are changed, so making a mixed selection bold
    // keeps its different sizes and colours.
    cursor.mergeCharFormat(format);
    Q_EMIT selectionStyleChanged();
}

} // namespace tarvik
