/*
 * Tests the code side of a note in two halves: the editor controller that ties a Note's text and
 * language to an editor, and the highlighter that colours a bare QTextDocument. The first four
 * tests edit through NoteCodeEditorController and read the results back from the Note or from a
 * second editor sharing it. The other six set a language on a CodeHighlighter and read the colours
 * out of the blocks' layout formats, mostly comparing them with the theme. Only the last test
 * gives the highlighter a FakeScheduler, so that it can run queued work one turn at a time and
 * look between turns.
 */
#include "fake_scheduler.h"
#include "settings-model/note_models.h"
#include "widgets/notes/code_highlighter.h"
#include "widgets/notes/expanded_note_manager.h"
#include "widgets/notes/language_detector.h"
#include "widgets/notes/note_code_editor_controller.h"

#include <QAbstractTextDocumentLayout>
#include <QSignalSpy>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>

using namespace tarvik;

namespace {

std::unique_ptr<Note> codeNote(const QString& text, const QString& language)
{
    auto note = std::make_unique<Note>("circle", QTextDocumentFragment(), text, QDateTime(), QDateTime());
    note->setCodeLanguage(language);
    return note;
}

// The highlight colour at `position` of a block, or invalid when plain.
QColor colourAt(const QTextBlock& block, int position)
{
    for (const QTextLayout::FormatRange& range : block.layout()->formats())
        if (position >= range.start && position < range.start + range.length)
            return range.format.foreground().color();
    return {};
}

QColor themeColour(const char* element)
{
    return oceanTheme().value(QLatin1String(element)).foreground().color();
}

// Needed before a test edits the document: without a layout the highlighter would hear nothing of
// the edit. Tests that only load text and set a language call setDocument directly.
void attach(CodeHighlighter& highlighter, QTextDocument& document)
{
    document.documentLayout(); // edits are announced only to a laid-out document
    highlighter.setDocument(&document);
}

// Counts blocks with at least one format, so it equals the lines done only where every line has
// something to colour, as the repeated "int value = 1;" has.
int highlightedLines(const QTextDocument& document)
{
    int lines = 0;
    for (QTextBlock block = document.firstBlock(); block.isValid(); block = block.next())
        lines += block.layout()->formats().isEmpty() ? 0 : 1;
    return lines;
}

} // namespace

class TestCodeEditor : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void loadStoresTheGuess();
    void everyChangeWritesTextAndLanguage();
    void twoEditorsOfOneNoteFollowEachOther();
    void closingTheWindowReloadsTheActiveNote();
    void everyLanguageHasADefinition();
    void highlightsWithMultiByteText();
    void stateCarriesAcrossLines();
    void overlongLineStaysPlain();
    void unknownLanguageIsPlain();
    void largeNoteIsHighlightedInSlices();
};

void TestCodeEditor::loadStoresTheGuess()
{
    // The text contradicts the stored language, so loading alone must change the language,
    // announce it once and write it to the note.
    auto note = codeNote("SELECT name FROM users", "markdown");
    NoteCodeEditorController editor;
    QSignalSpy languages(&editor, &NoteCodeEditorController::languageChanged);
    editor.setNote(note.get());
    QCOMPARE(languages.count(), 1);
    QCOMPARE(editor.language(), "sql");
    QCOMPARE(note->codeLanguage(), "sql");
    QCOMPARE(editor.text(), "SELECT name FROM users");
}

void TestCodeEditor::everyChangeWritesTextAndLanguage()
{
    auto note = codeNote("", "ruby");
    NoteCodeEditorController editor;
    editor.setNote(note.get());
    QCOMPARE(editor.language(), "ruby"); // nothing to guess from: the stored language stays
    editor.setFocused(true);
    editor.setText("def");
    QCOMPARE(note->codeText(), "def");
    QCOMPARE(note->codeLanguage(), "ruby"); // ruby ties with python and stays
    editor.setText("def f(x):\n    return x if x else None\n    elif");
    QCOMPARE(note->codeLanguage(), "python");
    editor.setText(editor.text() + " ");
    QCOMPARE(note->codeLanguage(), "python");
    QCOMPARE(note->codeText(), editor.text());
}

void TestCodeEditor::twoEditorsOfOneNoteFollowEachOther()
{
    auto note = codeNote("a", "markdown");
    NoteCodeEditorController left, right;
    left.setNote(note.get());
    right.setNote(note.get());
    left.setFocused(true);
    left.setText("a b");
    QCOMPARE(right.text(), "a b");
    left.setFocused(false);
    right.setFocused(true);
    right.setText("a b c");
    QCOMPARE(note->codeText(), "a b c");
    QCOMPARE(left.text(), "a b c");
}

void TestCodeEditor::closingTheWindowReloadsTheActiveNote()
{
    ExpandedNoteManager manager;
    auto active = codeNote("one", "markdown");
    auto other = codeNote("two", "markdown");
    NoteCodeEditorController activeEditor, otherEditor;
    activeEditor.setNote(active.get());
    otherEditor.setNote(other.get());
    activeEditor.setManager(&manager);
    otherEditor.setManager(&manager);
    // With focus, both editors keep their text when the note changes elsewhere; an idle one
    // follows, as in twoEditorsOfOneNoteFollowEachOther. So the new text has to arrive through the
    // reload at closing.
    activeEditor.setFocused(true);
    otherEditor.setFocused(true);
    manager.setActiveNote(active.get());
    manager.setIsExpanded(true);
    active->setCodeText("one, from the window");
    other->setCodeText("two, elsewhere");
    // Read after both notes have changed, so a later difference could only come from closing the
    // window.
    const int before = otherEditor.updateTrigger();
    manager.setIsExpanded(false);
    QCOMPARE(activeEditor.text(), "one, from the window");
    QCOMPARE(otherEditor.text(), "two");
    QCOMPARE(otherEditor.updateTrigger(), before);
}

void TestCodeEditor::everyLanguageHasADefinition()
{
    for (const QString& language : LanguageDetector::supportedLanguages()) {
        QTextDocument document("x = 1\n");
        CodeHighlighter highlighter;
        highlighter.setDocument(&document);
        highlighter.setLanguage(language);
        QVERIFY2(highlighter.hasDefinition(), qPrintable(language));
    }
}

void TestCodeEditor::highlightsWithMultiByteText()
{
    // "é" is two bytes and "😀" four in UTF-8, one and two UTF-16 units here.
    QTextDocument document(QString::fromUtf8("/* é😀 */ int x;"));
    CodeHighlighter highlighter;
    highlighter.setDocument(&document);
    highlighter.setLanguage("c");
    const QTextBlock block = document.firstBlock();
    // `int` starts at unit 10 here but at byte 13 in UTF-8; byte offsets used unconverted would
    // colour three places too far right.
    const int type = int(block.text().indexOf("int"));
    QCOMPARE(colourAt(block, 0), themeColour("comment"));
    QCOMPARE(colourAt(block, type - 2), themeColour("comment")); // the "/" closing the comment
    QCOMPARE(colourAt(block, type), themeColour("type"));
    QCOMPARE(colourAt(block, type + 2), themeColour("type"));
    QVERIFY(colourAt(block, type + 3) != themeColour("type"));
}

void TestCodeEditor::stateCarriesAcrossLines()
{
    QTextDocument document("int a;\n/* open\nint b;\n*/ int c;");
    CodeHighlighter highlighter;
    attach(highlighter, document);
    highlighter.setLanguage("cpp");
    QCOMPARE(colourAt(document.findBlockByNumber(2), 0), themeColour("comment"));
    QCOMPARE(colourAt(document.findBlockByNumber(3), 3), themeColour("type"));
    // Closing the comment at the top rehighlights the lines below.
    QTextCursor cursor(document.findBlockByNumber(1));
    cursor.movePosition(QTextCursor::EndOfBlock);
    cursor.insertText(" */");
    QCOMPARE(colourAt(document.findBlockByNumber(2), 0), themeColour("type"));
}

void TestCodeEditor::overlongLineStaysPlain()
{
    const QString line = "/* " + QString(200000, 'x');
    QTextDocument document(line + "\nint y;");
    CodeHighlighter highlighter;
    highlighter.setDocument(&document);
    highlighter.setLanguage("c");
    QVERIFY(document.firstBlock().layout()->formats().isEmpty());
    // The line after it starts where the long line did.
    QCOMPARE(colourAt(document.lastBlock(), 0), themeColour("type"));
}

void TestCodeEditor::unknownLanguageIsPlain()
{
    QTextDocument document("int x;");
    CodeHighlighter highlighter;
    highlighter.setDocument(&document);
    highlighter.setLanguage("cobol");
    QVERIFY(!highlighter.hasDefinition());
    QVERIFY(document.firstBlock().layout()->formats().isEmpty());
    highlighter.setLanguage("c");
    QCOMPARE(colourAt(document.firstBlock(), 0), themeColour("type"));
}

void TestCodeEditor::largeNoteIsHighlightedInSlices()
{
    const QString line = QStringLiteral("int value = 1;\n");
    QTextDocument document(line.repeated(7000)); // ~100 KB
    testing::FakeScheduler scheduler;
    CodeHighlighter highlighter;
    highlighter.setScheduler(&scheduler);
    attach(highlighter, document);
    // A block's text lacks its newline, hence size 15 less 1; each line costs its 14 characters
    // plus lineCost against the budget, and the division rounds down to whole lines.
    const int linesPerTurn = CodeHighlighter::defaultSliceBudget / int(line.size() - 1 + CodeHighlighter::lineCost);

    // With `sliceCheck`, fails (-1) when a turn highlighted more than a slice's lines.
    const auto runTurns = [&](bool sliceCheck = false) {
        int turns = 0;
        // The first slice may already be done before the first turn, so counting starts from what
        // is coloured now, not from zero.
        int done = sliceCheck ? highlightedLines(document) : 0;
        while (scheduler.runNext()) {
            ++turns;
            if (!sliceCheck)
                continue;
            const int now = highlightedLines(document);
            if (now - done > linesPerTurn)
                return -1;
            done = now;
        }
        return turns;
    };
    // The text ends in a newline, so the last block is empty; the 7000th line is the one before
    // it.
    const auto lastColour = [&] { return colourAt(document.lastBlock().previous(), 0); };

    // Clears whatever attaching queued, so that the turns counted below belong to the language
    // change.
    QVERIFY(runTurns() >= 0);

    // A new language: the top at once, the rest turn by turn.
    highlighter.setLanguage("c");
    QCOMPARE(highlightedLines(document), linesPerTurn);
    QVERIFY(highlighter.isHighlighting());
    QVERIFY(!lastColour().isValid());
    const int turns = runTurns(true);
    // If a turn took 300 lines, the first slice would leave 6700, which need 23 turns, and 7000 /
    // 300 is also 23.
    QVERIFY2(turns >= 7000 / linesPerTurn, qPrintable(QString::number(turns)));
    QVERIFY(!highlighter.isHighlighting());
    QCOMPARE(lastColour(), themeColour("type"));

    // "/*" typed at the top comments out the whole note, slice by slice, and back.
    QTextCursor top(&document);
    top.insertText("/*");
    // The second line changes at once, the last only after the queue has run: the edit too is
    // worked off in slices.
    QCOMPARE(colourAt(document.findBlockByNumber(1), 0), themeColour("comment"));
    QCOMPARE(lastColour(), themeColour("type"));
    QVERIFY(runTurns() > 1);
    QCOMPARE(lastColour(), themeColour("comment"));
    top.deletePreviousChar();
    top.deletePreviousChar();
    QVERIFY(runTurns() > 1);
    QCOMPARE(lastColour(), themeColour("type"));
    QCOMPARE(highlighter.failedLines(), 0);
}

// The .moc file holds the meta-object code for the Q_OBJECT class above; a class declared in a
// .cpp must include it to link.
TARVIK_TEST_MAIN(TestCodeEditor)
#include "test_code_editor.moc"
