#pragma once

#include <QColor>
#include <QObject>
#include <QPointer>
#include <QTextCharFormat>
#include <QtQml/qqmlregistration.h>

#include <QQuickTextDocument>
class QTextDocument;
class QTextDocumentFragment;
class QMimeData;

namespace tarvik {

class RichTextContext;
class Scheduler;

// What a selection shows in the toolbar: a style is on only when the whole selection has
// it; an empty selection reads the typing format at the caret.
struct SelectionStyle {
    double fontSize = 0;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool operator==(const SelectionStyle&) const = default;
};

// Drives one rich TextEdit's document. Text from outside (paste, drop, stored notes)
// enters only as plain text or through a resource-free copy, never as markup the
// editor's document would load from; typing and composition pass untouched.
class CRichTextCoordinator : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QQuickTextDocument* textDocument READ textDocument WRITE setTextDocument NOTIFY textDocumentChanged)
    Q_PROPERTY(int selectionStart READ selectionStart WRITE setSelectionStart NOTIFY selectionChanged)
    Q_PROPERTY(int selectionEnd READ selectionEnd WRITE setSelectionEnd NOTIFY selectionChanged)
    Q_PROPERTY(bool focused READ focused WRITE setFocused NOTIFY focusedChanged)
    Q_PROPERTY(QColor insertionColor READ insertionColor WRITE setInsertionColor NOTIFY insertionColorChanged)
    Q_PROPERTY(double baseFontSize READ baseFontSize WRITE setBaseFontSize NOTIFY baseFontSizeChanged)
    Q_PROPERTY(tarvik::RichTextContext* context READ context WRITE setContext NOTIFY contextChanged)
    Q_PROPERTY(QObject* scheduler READ schedulerObject WRITE setSchedulerObject NOTIFY schedulerChanged)
public:
    explicit CRichTextCoordinator(QObject* parent = nullptr);
    ~CRichTextCoordinator() override;

    QQuickTextDocument* textDocument() const { return quickDocument_; }
    void setTextDocument(QQuickTextDocument* document);
    // The document driven; tests give a plain QTextDocument.
    QTextDocument* document() const { return document_; }
    void setDocument(QTextDocument* document);

    int selectionStart() const { return selectionStart_; }
    int selectionEnd() const { return selectionEnd_; }
    void setSelectionStart(int position);
    void setSelectionEnd(int position);
    void setSelection(int start, int end);

    bool focused() const { return focused_; }
    void setFocused(bool focused);

    QColor insertionColor() const { return insertionColor_; }
    void setInsertionColor(const QColor& color);
    double baseFontSize() const { return baseFontSize_; }
    void setBaseFontSize(double size);

    RichTextContext* context() const;
    void setContext(RichTextContext* context);
    Scheduler* scheduler() const { return scheduler_; }
    void setScheduler(Scheduler* scheduler);
    QObject* schedulerObject() const;
    void setSchedulerObject(QObject* scheduler);

    // Replaces the content with `richText`, without images or links, as the start of a
    // fresh undo history. Writes nothing back.
    void load(const QTextDocumentFragment& richText);
    QTextDocumentFragment content() const;
    // The first `characters` characters with their formats.
    QTextDocumentFragment head(int characters) const;
    // Whether the edits since the last call surely changed the characters (a format edit
    // or an equal-length replacement may not have); clears the mark.
    bool takeCharactersChanged();

    // Inserts `text` over the selection as one undoable step, with the attributes of the
    // character at the insertion point and the insertion colour. The caret position after it.
    Q_INVOKABLE int insertPlainText(const QString& text);
    // Paste from the clipboard (`selection` true: X11's primary selection) or a drop:
    // only the plain text of the data is used.
    Q_INVOKABLE int paste(bool selection = false);
    Q_INVOKABLE int insertDropped(const QString& text, const QString& html);
    int insertMimeData(const QMimeData* data);

    SelectionStyle selectionStyle() const;
    // Applies to the selection, or with none to the next typed text.
    void mergeFormat(const QTextCharFormat& format);
    bool hasPendingFormat() const { return !pending_.properties().isEmpty(); }

    // Plain text of markup, read without loading anything it names.
    static QString plainTextOfHtml(const QString& html);
    // Unpaired surrogates become U+FFFD; CR LF and CR become LF.
    static QString sanitizedText(QString text);

Q_SIGNALS:
    void textDocumentChanged();
    void selectionChanged();
    void focusedChanged();
    void insertionColorChanged();
    void baseFontSizeChanged();
    void contextChanged();
    void schedulerChanged();
    // One turn after the text or its formatting changed by an edit in this editor.
    void edited();
    // The caret or selection moved, or the content changed: the toolbar state may differ.
    void selectionStyleChanged();

private:
    void onContentsChange(int position, int removed, int added);
    void flush();
    void neutraliseResources(int position, int length);
    void removeNeutralisedObjects();
    void scheduleFlush();

    QPointer<QQuickTextDocument> quickDocument_;
    QPointer<QTextDocument> document_;
    QMetaObject::Connection contentsConnection_;
    QPointer<RichTextContext> context_;
    Scheduler* scheduler_ = nullptr;
    QPointer<QObject> schedulerGuard_;
    int selectionStart_ = 0;
    int selectionEnd_ = 0;
    bool focused_ = false;
    QColor insertionColor_;
    double baseFontSize_ = 14;
    bool loading_ = false;
    bool flushArmed_ = false;
    bool flushing_ = false;
    bool typedSinceSelection_ = false;
    QTextCharFormat pending_;
    // The pending format as it was when the typed range began; the caret moves that
    // follow the keystroke do not drop it.
    QTextCharFormat typingFormat_;
    int pendingFrom_ = -1;
    int pendingTo_ = -1;
    bool hasNeutralised_ = false;
    bool charactersChanged_ = false;
};

} // namespace tarvik
