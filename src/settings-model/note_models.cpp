#include "note_models.h"

#include <QStringDecoder>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFrame>
#include <QUrl>
#include <QVariant>

#include <algorithm>
#include <utility>

namespace tarvik {

namespace {

// Stored and pasted HTML may name remote images or style sheets; a note never fetches
// or reads them. QTextDocument asks its resource provider (or the process-wide default
// one) whenever loadResource finds nothing, so both are closed.
class DetachedDocument final : public QTextDocument {
public:
    DetachedDocument()
    {
        setResourceProvider([](const QUrl&) { return QVariant(); });
    }

protected:
    QVariant loadResource(int, const QUrl&) override { return {}; }
};

// Deeper nesting is not our rich text (our editor makes no tables), and would stall the
// editor: laying out a table lays out each table inside it again, so the time grows
// exponentially with the depth.
constexpr int kMaxFrameNesting = 6;
// Qt's own markup settles within a save or two; the bound only keeps a pathological note
// from costing more than a few parses.
constexpr int kMaxTidyRounds = 4;

int frameNesting(const QTextFrame* root)
{
    int deepest = 0;
    QList<std::pair<const QTextFrame*, int>> todo{{root, 0}};
    while (!todo.isEmpty()) {
        const auto [frame, depth] = todo.takeLast();
        deepest = std::max(deepest, depth);
        for (const QTextFrame* child : frame->childFrames())
            todo.append({child, depth + 1});
    }
    return deepest;
}

// Every document QTextDocument::toHtml writes carries this in its head.
constexpr QStringView richTextMarker = u"<meta name=\"qrichtext\" content=\"1\" />";

template <class T>
bool assign(T& field, const T& value)
{
    if (field == value)
        return false;
    field = value;
    return true;
}

} // namespace

Note::Note(QString icon, QTextDocumentFragment richText, QString codeText, QDateTime createdAt,
           QDateTime updatedAt, QObject* parent)
    : PersistentModel(parent),
      richText_(std::move(richText)),
      codeText_(std::move(codeText)),
      createdAt_(std::move(createdAt)),
      updatedAt_(std::move(updatedAt)),
      icon_(std::move(icon))
{
}

QTextDocumentFragment Note::headOf(const QTextDocument& document, int characters)
{
    QTextCursor cursor(const_cast<QTextDocument*>(&document));
    cursor.setPosition(std::clamp(characters, 0, document.characterCount() - 1), QTextCursor::KeepAnchor);
    return QTextDocumentFragment(cursor);
}

const QByteArray& Note::encodedRichText() const
{
    if (!encodedRichText_)
        encodedRichText_ = NSAttributedStringTransformer::encode(richText_);
    return *encodedRichText_;
}

void Note::setRichText(const QTextDocumentFragment& value)
{
    // Called on every keystroke: the stored form is made only when the characters alone
    // cannot tell a change (a format edit), else when the store next writes.
    const bool wasUnreadable = unreadableRichText_.has_value();
    unreadableRichText_.reset();
    std::optional<QByteArray> encoded;
    if (!wasUnreadable && value.toRawText() == richText_.toRawText()) {
        encoded = NSAttributedStringTransformer::encode(value);
        if (*encoded == encodedRichText())
            return;
    }
    richText_ = value;
    richTextDerived_.clear();
    encodedRichText_ = std::move(encoded);
    markChanged();
    Q_EMIT richTextChanged();
}

void Note::setChangedRichText(const QTextDocumentFragment& value)
{
    unreadableRichText_.reset();
    richText_ = value;
    richTextDerived_.clear();
    encodedRichText_.reset();
    markChanged();
    Q_EMIT richTextChanged();
}

// Every setter: store, mark the object changed and notify, only on a real change.
#define TARVIK_MODEL_SETTER(Class, Setter, field, Type, signal) \
    void Class::Setter(Type value)                              \
    {                                                           \
        if (!assign(field, value))                              \
            return;                                             \
        markChanged();                                          \
        Q_EMIT signal();                                        \
    }

TARVIK_MODEL_SETTER(Note, setCodeText, codeText_, const QString&, codeTextChanged)
TARVIK_MODEL_SETTER(Note, setCodeLanguage, codeLanguage_, const QString&, codeLanguageChanged)
TARVIK_MODEL_SETTER(Note, setCreatedAt, createdAt_, const QDateTime&, createdAtChanged)
TARVIK_MODEL_SETTER(Note, setUpdatedAt, updatedAt_, const QDateTime&, updatedAtChanged)
TARVIK_MODEL_SETTER(Note, setIcon, icon_, const QString&, iconChanged)
TARVIK_MODEL_SETTER(Note, setScrollPos, scrollPos_, double, scrollPosChanged)
TARVIK_MODEL_SETTER(Note, setIsCodeMode, isCodeMode_, bool, isCodeModeChanged)

TodoItem::TodoItem(QString title, bool isCompleted, bool isPriority, QDateTime createdAt, QObject* parent)
    : PersistentModel(parent),
      title_(std::move(title)),
      isCompleted_(isCompleted),
      isPriority_(isPriority),
      createdAt_(std::move(createdAt))
{
}

TARVIK_MODEL_SETTER(TodoItem, setTitle, title_, const QString&, titleChanged)
TARVIK_MODEL_SETTER(TodoItem, setIsCompleted, isCompleted_, bool, isCompletedChanged)
TARVIK_MODEL_SETTER(TodoItem, setIsPriority, isPriority_, bool, isPriorityChanged)
TARVIK_MODEL_SETTER(TodoItem, setCreatedAt, createdAt_, const QDateTime&, createdAtChanged)

#undef TARVIK_MODEL_SETTER

QByteArray NSAttributedStringTransformer::encode(const QTextDocumentFragment& richText)
{
    DetachedDocument doc;
    QTextCursor cursor(&doc);
    cursor.insertFragment(richText);
    return doc.toHtml().toUtf8();
}

std::optional<QTextDocumentFragment> NSAttributedStringTransformer::decode(const QByteArray& stored,
                                                                           QTextDocumentFragment* head)
{
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString html = utf8.decode(stored);
    if (utf8.hasError() || !html.startsWith(u"<!DOCTYPE HTML", Qt::CaseInsensitive))
        return std::nullopt;
    const qsizetype headEnd = html.indexOf(u"</head>", 0, Qt::CaseInsensitive);
    const qsizetype marker = html.indexOf(richTextMarker);
    if (headEnd < 0 || marker < 0 || marker > headEnd)
        return std::nullopt;

    DetachedDocument doc;
    doc.setHtml(html);
    if (frameNesting(doc.rootFrame()) > kMaxFrameNesting)
        return std::nullopt;
    // Markup we did not write (deeply nested tables, say) can lose an empty paragraph on
    // each of its first saves. Read as it will be saved, the note reads the same from its
    // first save on. Our own notes come back unchanged at the first comparison.
    QTextDocumentFragment fragment(&doc);
    QByteArray previous = stored;
    for (int round = 0; round < kMaxTidyRounds; ++round) {
        QByteArray saved = encode(fragment);
        if (saved == previous)
            break;
        doc.setHtml(QString::fromUtf8(saved));
        fragment = QTextDocumentFragment(&doc);
        previous = std::move(saved);
    }
    if (head)
        *head = Note::headOf(doc);
    return fragment;
}

std::optional<QByteArray> NSAttributedStringTransformer::transformedValue(const QVariant& value)
{
    if (value.metaType() != QMetaType::fromType<QTextDocumentFragment>())
        return std::nullopt;
    return encode(value.value<QTextDocumentFragment>());
}

std::optional<QTextDocumentFragment> NSAttributedStringTransformer::reverseTransformedValue(const QVariant& value)
{
    if (value.metaType() != QMetaType::fromType<QByteArray>())
        return std::nullopt;
    return decode(value.toByteArray());
}

} // namespace tarvik
