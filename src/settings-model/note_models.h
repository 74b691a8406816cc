#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QObject>
#include <QString>
#include <QTextDocumentFragment>
#include <QVariant>

#include <optional>

class QTextDocument;
class QVariant;

namespace tarvik {

class ModelContext;

// What the object store keeps for every model object: its row, assigned at the first
// save (0 before), and whether it changed since it was loaded or last saved. Two model
// objects are the same stored item exactly when they are the same object.
class PersistentModel : public QObject {
    Q_OBJECT
public:
    qint64 persistentId() const { return persistentId_; }

Q_SIGNALS:
    // A stored field changed: the store has something to save.
    void storedValueChanged();

protected:
    using QObject::QObject;
    void markChanged()
    {
        changed_ = true;
        Q_EMIT storedValueChanged();
    }

private:
    friend class ModelContext;
    qint64 persistentId_ = 0;
    bool changed_ = false;
};

class Note : public PersistentModel {
    Q_OBJECT
    Q_PROPERTY(QTextDocumentFragment richText READ richText WRITE setRichText NOTIFY richTextChanged)
    Q_PROPERTY(QString codeText READ codeText WRITE setCodeText NOTIFY codeTextChanged)
    Q_PROPERTY(QString codeLanguage READ codeLanguage WRITE setCodeLanguage NOTIFY codeLanguageChanged)
    Q_PROPERTY(QDateTime createdAt READ createdAt WRITE setCreatedAt NOTIFY createdAtChanged)
    Q_PROPERTY(QDateTime updatedAt READ updatedAt WRITE setUpdatedAt NOTIFY updatedAtChanged)
    Q_PROPERTY(QString icon READ icon WRITE setIcon NOTIFY iconChanged)
    Q_PROPERTY(double scrollPos READ scrollPos WRITE setScrollPos NOTIFY scrollPosChanged)
    Q_PROPERTY(bool isCodeMode READ isCodeMode WRITE setIsCodeMode NOTIFY isCodeModeChanged)
public:
    Note(QString icon, QTextDocumentFragment richText, QString codeText, QDateTime createdAt,
         QDateTime updatedAt, QObject* parent = nullptr);

    // How much of a note's beginning a preview shows at most. It is kept beside the rich
    // text wherever cutting it is cheap: a fragment can only be read whole.
    static constexpr int headCharacters = 1200;
    // The first `characters` characters of `document`, with their formats.
    static QTextDocumentFragment headOf(const QTextDocument& document, int characters = headCharacters);

    QTextDocumentFragment richText() const { return richText_; }
    QString codeText() const { return codeText_; }
    QString codeLanguage() const { return codeLanguage_; }
    QDateTime createdAt() const { return createdAt_; }
    QDateTime updatedAt() const { return updatedAt_; }
    QString icon() const { return icon_; }
    double scrollPos() const { return scrollPos_; }
    bool isCodeMode() const { return isCodeMode_; }

    void setRichText(const QTextDocumentFragment& value);
    // For an editor that knows its characters changed: skips the comparison.
    void setChangedRichText(const QTextDocumentFragment& value);
    // The current rich text's beginning (a fragment, left by whoever read the text whole),
    // or something a view made from it: reading a long text whole is slow. Dropped when the
    // rich text changes.
    QVariant richTextDerived() const { return richTextDerived_; }
    void setRichTextDerived(const QVariant& value) const { richTextDerived_ = value; }
    void setCodeText(const QString& value);
    void setCodeLanguage(const QString& value);
    void setCreatedAt(const QDateTime& value);
    void setUpdatedAt(const QDateTime& value);
    void setIcon(const QString& value);
    void setScrollPos(double value);
    void setIsCodeMode(bool value);

Q_SIGNALS:
    void richTextChanged();
    void codeTextChanged();
    void codeLanguageChanged();
    void createdAtChanged();
    void updatedAtChanged();
    void iconChanged();
    void scrollPosChanged();
    void isCodeModeChanged();

private:
    friend class ModelContext;
    QTextDocumentFragment richText_;
    QString codeText_;
    QString codeLanguage_ = QStringLiteral("markdown");
    QDateTime createdAt_;
    QDateTime updatedAt_;
    QString icon_ = QStringLiteral("circle");
    double scrollPos_ = 0;
    bool isCodeMode_ = false;
    // Stored rich text that could not be read back: shown as empty, but written back
    // untouched until the note gets new rich text.
    std::optional<QByteArray> unreadableRichText_;
    // The stored form of richText_, made when first needed.
    const QByteArray& encodedRichText() const;
    mutable std::optional<QByteArray> encodedRichText_;
    mutable QVariant richTextDerived_;
};

class TodoItem : public PersistentModel {
    Q_OBJECT
    Q_PROPERTY(QString title READ title WRITE setTitle NOTIFY titleChanged)
    Q_PROPERTY(bool isCompleted READ isCompleted WRITE setIsCompleted NOTIFY isCompletedChanged)
    Q_PROPERTY(bool isPriority READ isPriority WRITE setIsPriority NOTIFY isPriorityChanged)
    Q_PROPERTY(QDateTime createdAt READ createdAt WRITE setCreatedAt NOTIFY createdAtChanged)
public:
    // `createdAt` comes from the caller's clock.
    TodoItem(QString title, bool isCompleted, bool isPriority, QDateTime createdAt, QObject* parent = nullptr);

    QString title() const { return title_; }
    bool isCompleted() const { return isCompleted_; }
    bool isPriority() const { return isPriority_; }
    QDateTime createdAt() const { return createdAt_; }

    void setTitle(const QString& value);
    void setIsCompleted(bool value);
    void setIsPriority(bool value);
    void setCreatedAt(const QDateTime& value);

Q_SIGNALS:
    void titleChanged();
    void isCompletedChanged();
    void isPriorityChanged();
    void createdAtChanged();

private:
    QString title_;
    bool isCompleted_ = false;
    bool isPriority_ = false;
    QDateTime createdAt_;
};

// The codec of a note's rich text: stored as the UTF-8 HTML that a QTextDocument writes.
// Reading never loads a resource the HTML names (images, style sheets, backgrounds).
class NSAttributedStringTransformer {
public:
    static constexpr const char* name = "NSAttributedStringTransformer";

    static QByteArray encode(const QTextDocumentFragment& richText);
    // None for bytes that are not our rich text (not UTF-8, not Qt rich-text HTML). `head`,
    // when given, receives the text's beginning (Note::headOf), cut while it is cheap.
    static std::optional<QTextDocumentFragment> decode(const QByteArray& stored, QTextDocumentFragment* head = nullptr);

    // The untyped faces: a value of any other type gives none.
    static std::optional<QByteArray> transformedValue(const QVariant& value);
    static std::optional<QTextDocumentFragment> reverseTransformedValue(const QVariant& value);
};

} // namespace tarvik
