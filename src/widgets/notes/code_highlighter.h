#pragma once

#include <QHash>
#include <QPointer>
#include <QSyntaxHighlighter>
#include <QTextCharFormat>
#include <QtQml/qqmlregistration.h>

#include <memory>

#include <QQuickTextDocument>

namespace tarvik {

// Where each code-note language's definition lives; empty for an unknown name.
QString codeLanguageDefinition(const QString& language);

// The "ocean" colours, by the element names of the definitions.
const QHash<QString, QTextCharFormat>& oceanTheme();

// Highlights a code note's document in one of the detector's languages. Each line is
// highlighted on its own with the state the line before left behind; a line the
// definitions cannot handle, or one longer than lineLengthCap, stays plain. An unknown
// language leaves the whole text plain. Definitions load on first use.
class CodeHighlighter : public QSyntaxHighlighter {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QQuickTextDocument* textDocument READ textDocument WRITE setTextDocument NOTIFY textDocumentChanged)
    Q_PROPERTY(QString language READ language WRITE setLanguage NOTIFY languageChanged)
public:
    static constexpr int lineLengthCap = 4000;

    explicit CodeHighlighter(QObject* parent = nullptr);
    ~CodeHighlighter() override;

    QQuickTextDocument* textDocument() const { return quickDocument_; }
    void setTextDocument(QQuickTextDocument* document);
    QString language() const { return language_; }
    void setLanguage(const QString& language);
    // Whether the current language has a loaded definition.
    bool hasDefinition() const;
    // Lines left plain because highlighting them failed.
    int failedLines() const { return failedLines_; }

Q_SIGNALS:
    void textDocumentChanged();
    void languageChanged();

protected:
    void highlightBlock(const QString& text) override;

private:
    struct Engine;
    QPointer<QQuickTextDocument> quickDocument_;
    QString language_;
    std::unique_ptr<Engine> engine_;
    int failedLines_ = 0;
};

} // namespace tarvik
