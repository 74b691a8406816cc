// A code note: the language guess from its text, then the highlighter's passes over it in
// that language and in the one the first byte names, and once more after an edit.
#include "fuzz_support.h"

#include "widgets/notes/code_highlighter.h"
#include "widgets/notes/language_detector.h"

#include <QAbstractTextDocumentLayout>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>

using namespace tarvik;

namespace {

void finish(CodeHighlighter& highlighter)
{
    while (highlighter.isHighlighting())
        QCoreApplication::processEvents();
}

// Every format lies inside its line.
void checkFormats(const QTextDocument& document)
{
    for (QTextBlock block = document.firstBlock(); block.isValid(); block = block.next())
        for (const QTextLayout::FormatRange& range : block.layout()->formats())
            FUZZ_CHECK(range.start >= 0 && range.length > 0 && range.start + range.length <= block.length());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::startApplication(fuzz::App::gui);
    if (size == 0)
        return 0;
    const QStringList& languages = LanguageDetector::supportedLanguages();
    const QString named = languages.value(data[0] % (languages.size() + 1), QStringLiteral("unknown"));
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data) + 1, qsizetype(size) - 1);

    LanguageDetector detector(named);
    const QString guessed = detector.detectLanguage(text);
    FUZZ_CHECK(guessed == named || languages.contains(guessed));
    FUZZ_CHECK(detector.lastAnalyzedWords().size() <= LanguageDetector::analysisWindowSize);

    QTextDocument document(text);
    // As in the editor: a document tells of its edits only once it has a layout.
    (void)document.documentLayout();
    CodeHighlighter highlighter;
    highlighter.setSliceBudget(1 << 20);
    highlighter.setDocument(&document);
    for (const QString& language : {guessed, named}) {
        highlighter.setLanguage(language);
        finish(highlighter);
        checkFormats(document);
    }
    // An edit in the middle: the lines after it follow the state it leaves.
    QTextCursor cursor(&document);
    cursor.setPosition(document.characterCount() / 2);
    cursor.insertText(text.left(64));
    finish(highlighter);
    checkFormats(document);
    return 0;
}
