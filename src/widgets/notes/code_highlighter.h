#pragma once

#include <QHash>
#include <QPointer>
#include <QObject>
#include <QTextBlock>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QtQml/qqmlregistration.h>

#include <algorithm>
#include <memory>

#include <QQuickTextDocument>

namespace tarvik {

class Scheduler;

// Where each code-note language's definition lives; empty for an unknown name.
QString codeLanguageDefinition(const QString& language);

// The "ocean" colours, by the element names of the definitions.
const QHash<QString, QTextCharFormat>& oceanTheme();

// Highlights a code note's document in one of the detector's languages. Each line is
// highlighted on its own with the state the line before left behind; a line the
// definitions cannot handle, or one longer than lineLengthCap, stays plain. An unknown
// language leaves the whole text plain. Definitions load on first use.
//
// Highlighting is sliced so a large note never stalls the GUI thread: each turn of the
// event loop highlights at most sliceBudget characters (plus lineCost per line), and the
// layout hears of a slice's lines once; the rest follows on later turns, counted on the
// scheduler. (A QSyntaxHighlighter tells the layout of every line alone, which costs a
// walk of the whole document per line.) Formats are layout formats: never in the text,
// never in its undo history.
class CodeHighlighter : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QQuickTextDocument* textDocument READ textDocument WRITE setTextDocument NOTIFY textDocumentChanged)
    Q_PROPERTY(QString language READ language WRITE setLanguage NOTIFY languageChanged)
    Q_PROPERTY(QObject* scheduler READ schedulerObject WRITE setSchedulerObject NOTIFY schedulerChanged)
public:
    // What one turn may highlight (about 4 ms here), and what each line costs on top of
    // its characters. A longer line would not fit a turn: it stays plain.
    static constexpr int defaultSliceBudget = 1000;
    static constexpr int lineLengthCap = defaultSliceBudget;
    static constexpr int lineCost = 24;

    explicit CodeHighlighter(QObject* parent = nullptr);
    ~CodeHighlighter() override;

    QQuickTextDocument* textDocument() const { return quickDocument_; }
    void setTextDocument(QQuickTextDocument* document);
    QTextDocument* document() const { return document_; }
    void setDocument(QTextDocument* document);
    QString language() const { return language_; }
    void setLanguage(const QString& language);
    // Turns are counted on this scheduler's next-turn steps; without one, on queued calls.
    Scheduler* scheduler() const;
    void setScheduler(Scheduler* scheduler);
    QObject* schedulerObject() const;
    void setSchedulerObject(QObject* scheduler);
    void setSliceBudget(int characters) { sliceBudget_ = std::max(characters, 1); }
    // Whether lines still wait for a later turn.
    bool isHighlighting() const { return !resume_.isNull(); }
    // Whether the current language has a loaded definition.
    bool hasDefinition() const;
    // Lines left plain because highlighting them failed.
    int failedLines() const { return failedLines_; }

Q_SIGNALS:
    void textDocumentChanged();
    void languageChanged();
    void schedulerChanged();

private:
    void onContentsChange(int position, int removed, int added);
    // Highlights from `block` on while the budget lasts: through `until` (a position), then
    // as long as a line's end state changed, or to the end for a whole pass.
    void highlightFrom(QTextBlock block, int until);
    void highlightLine(QTextBlock& block);
    int lineCostOf(const QTextBlock& block) const;
    void startPass();
    void openTurn();
    void nextTurn();

    struct Engine;
    QPointer<QQuickTextDocument> quickDocument_;
    QPointer<QTextDocument> document_;
    QMetaObject::Connection contentsConnection_;
    QPointer<QObject> scheduler_; // a Scheduler
    QString language_;
    std::unique_ptr<Engine> engine_;
    int failedLines_ = 0;

    int sliceBudget_ = defaultSliceBudget;
    int budget_ = 0;
    bool turnOpen_ = false;
    // The first line still to do, how far it must go regardless of state (a position; the
    // end for a new language), and whether a whole pass is under way.
    QTextCursor resume_;
    QTextCursor resumeUntil_;
    bool passToEnd_ = false;
};

} // namespace tarvik
