/*
 * Checks how rich text is inserted, formatted, cleaned and written back to notes, without any QML.
 * An Editor joins a document and its coordinator and imitates what a TextEdit does for a
 * keystroke. Changes wait in a fake scheduler until runPending, so a test can look at the state
 * before and after the deferred turn. Bindings then connect editors to notes, which shows when
 * text is written, when other editors follow and when closing the window reloads one.
 */
#include "fake_scheduler.h"
#include "settings-model/note_models.h"
#include "widgets/notes/expanded_note_manager.h"
#include "widgets/notes/note_rich_editor_binding.h"
#include "widgets/notes/note_symbols.h"
#include "widgets/notes/rich_text_context.h"
#include "widgets/notes/rich_text_coordinator.h"

#include <QAbstractTextDocumentLayout>
#include <QMimeData>
#include <QSignalSpy>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QUrl>

using namespace tarvik;
using tarvik::testing::FakeScheduler;

namespace {

const QColor kNoteWhite(236, 236, 240);

// Records what the document would fetch.
class RecordingDocument final : public QTextDocument {
public:
    QList<QUrl> requested;

protected:
    // The request is noted first and then passed to the base class, so the document behaves as
    // usual while even a failed load leaves a trace.
    QVariant loadResource(int type, const QUrl& url) override
    {
        requested.append(url);
        return QTextDocument::loadResource(type, url);
    }
};

struct Editor {
    // The scheduler and the context are kept as pointers, so tests declare them before the editor
    // and they outlive it. Tests that need no toolbar state leave the context null.
    explicit Editor(FakeScheduler& scheduler, RichTextContext* context = nullptr)
    {
        coordinator.setDocument(&document);
        coordinator.setScheduler(&scheduler);
        coordinator.setInsertionColor(kNoteWhite);
        coordinator.setContext(context);
    }
    // What the TextEdit does for a keystroke: insert at the caret, then move the caret.
    void type(const QString& text)
    {
        // The text goes in at the end of the selection and replaces nothing, so this imitates
        // typing at a caret. insertText moves the cursor behind the new text, which is the
        // position reported to the coordinator.
        QTextCursor cursor(&document);
        cursor.setPosition(coordinator.selectionEnd());
        cursor.insertText(text);
        // QML updates the two ends one after the other.
        coordinator.setSelectionStart(cursor.position());
        // With the caret at 1 and "b" typed, the start is already 2 while the end may still be 1.
        // That passing state must not count as a caret moved by the user, or a pending format
        // would be lost between two keys.
        coordinator.setSelectionEnd(cursor.position());
    }
    QString text() const { return document.toPlainText(); }
    // A cursor's charFormat describes the character before it, hence the + 1. The cast is needed
    // because QTextCursor takes a non-const document; nothing is changed here.
    QTextCharFormat formatAt(int position) const
    {
        QTextCursor cursor(const_cast<RecordingDocument*>(&document));
        cursor.setPosition(position + 1);
        return cursor.charFormat();
    }
    bool hasImageOrLink() const
    {
        // An image is a character that carries an image format, and a link is an ordinary run with
        // an anchor format, so both show up only in the fragments and not in the plain text.
        for (QTextBlock b = document.begin(); b.isValid(); b = b.next())
            for (auto it = b.begin(); !it.atEnd(); ++it) {
                const QTextCharFormat f = it.fragment().charFormat();
                if (f.isImageFormat() || f.isAnchor() || !f.anchorHref().isEmpty())
                    return true;
            }
        return false;
    }

    // Members are destroyed in reverse order, so the coordinator goes before the document it
    // points to.
    RecordingDocument document;
    CRichTextCoordinator coordinator;
};

// Parsing happens in a throwaway document, so the recording document sees only what the
// coordinator puts into it. The fragment keeps its own copy and outlives the parser.
QTextDocumentFragment html(const QString& markup)
{
    QTextDocument doc;
    doc.setHtml(markup);
    return QTextDocumentFragment(&doc);
}

std::unique_ptr<Note> makeNote(const QString& markup)
{
    return std::make_unique<Note>("circle", html(markup), QString(), QDateTime(), QDateTime());
}

} // namespace

class TestRichTextEditing : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void insertion_data();
    void insertion();
    void largePasteIsOneStep();
    void typingFormatJoinsTheKeystroke_data();
    void typingFormatJoinsTheKeystroke();
    void selectionFlags_data();
    void selectionFlags();
    void outsideMarkupNeverLoadsResources_data();
    void outsideMarkupNeverLoadsResources();
    void typedTextReachesTheNoteOneTurnLater();
    void twoEditorsOfOneNoteKeepEachOthersEdits();
    void closingTheWindowReloadsOnlyTheActiveNote();
};

void TestRichTextEditing::insertion_data()
{
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to");
    QTest::addColumn<QString>("inserted");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<bool>("bold");
    // The text is "hel" + bold "lo".
    QTest::newRow("ab at 3 takes the bold of the character there") << 3 << 3 << "ab" << "helablo" << true;
    QTest::newRow("at the end: the colour only") << 5 << 5 << "ab" << "helloab" << false;
    // The selection covers "ell", whose first character is plain, so the replacement is plain
    // although the last l was bold.
    QTest::newRow("over a selection") << 1 << 4 << "EY" << "hEYo" << false;
    QTest::newRow("a lone surrogate becomes U+FFFD") << 0 << 0 << QString(QChar(0xD800)) + "x"
                                                     << QString(QChar::ReplacementCharacter) + "xhello" << false;
    QTest::newRow("an emoji pair stays whole") << 0 << 0 << QString::fromUtf8("😀") << QString::fromUtf8("😀hello")
                                               << false;
    // CR LF counts as one break and a single CR as another, so six characters go in and five come
    // out.
    QTest::newRow("CR LF becomes one line break") << 5 << 5 << "a\r\nb\rc" << "helloa\nb\nc" << false;
    QTest::newRow("right-to-left text") << 5 << 5 << QString::fromUtf8(" שלום") << QString::fromUtf8("hello שלום")
                                        << false;
}

void TestRichTextEditing::insertion()
{
    QFETCH(int, from);
    QFETCH(int, to);
    QFETCH(QString, inserted);
    QFETCH(QString, expected);
    QFETCH(bool, bold);
    FakeScheduler scheduler;
    Editor editor(scheduler);
    editor.coordinator.load(html("hel<b>lo</b>"));
    editor.coordinator.setSelection(from, to);

    const int caret = editor.coordinator.insertPlainText(inserted);
    QCOMPARE(editor.text(), expected);
    // The length is taken from the result, because cleaning can change it. Over the selection 1 to
    // 4 it is 4 - 5 + 3 = 2, which puts the caret at 1 + 2 = 3. For the CR LF row it is 10 - 5 =
    // 5. An emoji counts as two, since Qt measures UTF-16 units.
    const int insertedLength = int(expected.size() - 5 + (to - from));
    QCOMPARE(caret, std::min(from, to) + insertedLength);
    const QTextCharFormat format = editor.formatAt(std::min(from, to));
    QCOMPARE(format.foreground().color(), kNoteWhite);
    QCOMPARE(format.fontWeight() >= QFont::Bold, bold);
    // One undo step takes the whole insertion back.
    editor.document.undo();
    // The removal of a selection and the insertion have to share one step, and the load before
    // them must not be undone with them.
    QCOMPARE(editor.text(), "hello");
}

void TestRichTextEditing::largePasteIsOneStep()
{
    FakeScheduler scheduler;
    Editor editor(scheduler);
    editor.coordinator.load(html("x"));
    editor.coordinator.setSelection(1, 1);
    QMimeData data;
    const QString line = QString("0123456789").repeated(9) + "\n";
    // A line has 90 digits and a break, 91 characters. The division gives 57614 whole lines, or
    // 5242874 characters, just under 5 Mi.
    data.setText(line.repeated(5 * 1024 * 1024 / int(line.size())));
    editor.coordinator.insertMimeData(&data);
    // The 1 is the "x" that was there before. Line breaks count as one character each in both
    // texts.
    QCOMPARE(editor.text().size(), 1 + data.text().size());
    editor.document.undo();
    QCOMPARE(editor.text(), "x");
}

void TestRichTextEditing::typingFormatJoinsTheKeystroke_data()
{
    // On a busy machine keys queue up and arrive in one turn, before the flush of the
    // keystroke ahead of them.
    QTest::addColumn<bool>("turnBetweenKeys");
    QTest::newRow("a turn after each key") << true;
    QTest::newRow("keys in one turn") << false;
}

// Bold is requested at a caret between b and c, so it has to wait for the next character. Whether
// b has been flushed by then must make no difference: b stays plain, c takes the pending format
// and d continues it.
void TestRichTextEditing::typingFormatJoinsTheKeystroke()
{
    QFETCH(bool, turnBetweenKeys);
    FakeScheduler scheduler;
    RichTextContext context;
    Editor editor(scheduler, &context);
    // Focus makes this coordinator the target of the context; toolbar calls such as setBold go to
    // that target.
    editor.coordinator.setFocused(true);
    editor.coordinator.load(html("a"));
    editor.coordinator.setSelection(1, 1);
    QCOMPARE(context.target(), &editor.coordinator);

    editor.type("b");
    if (turnBetweenKeys)
        scheduler.runPending();
    context.setBold(true);
    QVERIFY(context.isBold()); // the toolbar shows the pending format at once
    editor.type("c");
    if (turnBetweenKeys)
        scheduler.runPending();
    // No format is set again before d, so its bold can only come from c, even when c itself has
    // not been flushed yet.
    editor.type("d");
    scheduler.runPending();
    QCOMPARE(editor.text(), "abcd");
    QVERIFY(editor.formatAt(1).fontWeight() < QFont::Bold);
    QVERIFY(editor.formatAt(2).fontWeight() >= QFont::Bold);
    QVERIFY(editor.formatAt(3).fontWeight() >= QFont::Bold);

    // A caret moved by the user drops a pending format.
    context.setItalic(true);
    // Moving the caret away after setItalic has to cancel the pending italic, so the z typed at
    // the new place stays upright.
    editor.coordinator.setSelection(0, 0);
    editor.type("z");
    scheduler.runPending();
    QVERIFY(!editor.formatAt(0).fontItalic());

    // The format went in with its keystroke: one undo removes the character.
    if (turnBetweenKeys) {
        // The text is "zabcd" here. The first undo takes the z and the second the d. Were a format
        // a step of its own, the two undos would not get as far as "abc".
        editor.document.undo();
        editor.document.undo();
        QCOMPARE(editor.text(), "abc");
    }
}

void TestRichTextEditing::selectionFlags_data()
{
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to");
    QTest::addColumn<bool>("bold");
    QTest::addColumn<bool>("italic");
    QTest::addColumn<double>("size");
    // "ab" plain, "cd" bold italic at 16 px, "ef" bold.
    QTest::newRow("all of the bold italic run") << 2 << 4 << true << true << 16.0;
    // All of "cdef" is bold but only "cd" is italic, so bold is on and italic off. The size is
    // that of the first character, 16.
    QTest::newRow("bold across two runs") << 2 << 6 << true << false << 16.0;
    // The selection is "bc". Only c is bold, so the flag is off, and the size comes from the plain
    // b, 14.
    QTest::newRow("mixed is off") << 1 << 3 << false << false << 14.0;
    QTest::newRow("a caret reads the character before it") << 4 << 4 << true << true << 16.0;
    QTest::newRow("a caret at the start reads the default") << 0 << 0 << false << false << 14.0;
    // From 6 back to 4 must read the same as 4 to 6, which is the bold "ef" at the default size.
    QTest::newRow("a reversed selection") << 6 << 4 << true << false << 14.0;
}

void TestRichTextEditing::selectionFlags()
{
    QFETCH(int, from);
    QFETCH(int, to);
    QFETCH(bool, bold);
    QFETCH(bool, italic);
    QFETCH(double, size);
    FakeScheduler scheduler;
    RichTextContext context;
    Editor editor(scheduler, &context);
    editor.coordinator.load(html("ab<b><i><span style=\"font-size:16px\">cd</span></i>ef</b>"));
    // The context reports on the focused editor, so without this step the flags below would not
    // describe this selection.
    editor.coordinator.setFocused(true);
    editor.coordinator.setSelection(from, to);
    QCOMPARE(context.isBold(), bold);
    QCOMPARE(context.isItalic(), italic);
    QCOMPARE(context.fontSize(), size);
}

void TestRichTextEditing::outsideMarkupNeverLoadsResources_data()
{
    QTest::addColumn<QString>("markup");
    QTest::addColumn<QString>("text");
    QTest::newRow("an image and a link") << "a<img src=\"http://127.0.0.1:9/x.png\"><a href=\"http://127.0.0.1:9/\">b</a>"
                                         << "ab";
    // Neutralising the first must not lay out the line while the second is still an image.
    QTest::newRow("two images on one line")
        << "a<img src=\"http://127.0.0.1:9/x.png\">b<img src=\"http://127.0.0.1:9/y.png\">c" << "abc";
    QTest::newRow("a link before an image")
        << "<a href=\"http://127.0.0.1:9/\">a</a><img src=\"http://127.0.0.1:9/x.png\">b" << "ab";
}

// Markup arrives by three routes: a loaded note, a direct insertion into the document and a paste.
// Each time the text must stay, the images and links must go, and no resource may be requested.
void TestRichTextEditing::outsideMarkupNeverLoadsResources()
{
    QFETCH(QString, markup);
    QFETCH(QString, text);
    FakeScheduler scheduler;
    Editor editor(scheduler);
    // A stored note naming an image.
    editor.coordinator.load(html(markup));
    QCOMPARE(editor.text(), text);
    QVERIFY(!editor.hasImageOrLink());
    // Markup that reached the document some other way is neutralised before layout.
    QTextCursor cursor(&editor.document);
    cursor.movePosition(QTextCursor::End);
    // This goes through a plain cursor and so past the coordinator's own methods; the coordinator
    // can learn of it only from the document.
    cursor.insertHtml(markup);
    // Asking for the size forces a layout before the deferred work has run. An image that was
    // still in place now would be requested from the document.
    editor.document.documentLayout()->documentSize();
    scheduler.runPending();
    QCOMPARE(editor.text(), text.repeated(2));
    QVERIFY(!editor.hasImageOrLink());
    // A paste of markup only gives its text.
    QMimeData data;
    data.setHtml(markup);
    // The document holds the text twice by now, so twice its length is the end: 4 for "ab" and 6
    // for "abc".
    editor.coordinator.setSelection(int(text.size()) * 2, int(text.size()) * 2);
    editor.coordinator.insertMimeData(&data);
    editor.document.documentLayout()->documentSize();
    QCOMPARE(editor.text(), text.repeated(3));
    QVERIFY(!editor.hasImageOrLink());
    // Checked last, so the list covers the loading, the insertion and the paste together. On
    // failure the first requested URL is printed.
    QVERIFY2(editor.document.requested.isEmpty(), qPrintable(editor.document.requested.value(0).toString()));
}

void TestRichTextEditing::typedTextReachesTheNoteOneTurnLater()
{
    FakeScheduler scheduler;
    RichTextContext context;
    Editor editor(scheduler, &context);
    auto note = makeNote("hi");
    NoteRichEditorBinding binding;
    binding.setCoordinator(&editor.coordinator);
    binding.setNote(note.get());
    // The spy starts after the note has been bound, so its count covers only what happens once the
    // editor is open.
    QSignalSpy writes(note.get(), &Note::richTextChanged);
    scheduler.runPending();
    QCOMPARE(writes.count(), 0); // opening writes nothing
    QVERIFY(NoteSymbols::richPreview(note.get()).contains(">hi<"));

    editor.coordinator.setFocused(true);
    editor.coordinator.setSelection(2, 2);
    context.setBold(true);
    editor.type("!");
    // The text is in the document but not yet in the note; the write waits for the scheduler's
    // turn.
    QCOMPARE(writes.count(), 0);
    scheduler.runPending();
    QCOMPARE(writes.count(), 1);
    QCOMPARE(note->richText().toPlainText(), "hi!");
    QVERIFY(note->richText().toHtml().contains("font-weight:700"));
    // A tile's preview follows the new text, and so does what the store writes.
    QVERIFY(NoteSymbols::richPreview(note.get()).contains("!<"));
    // The text is encoded as for the store and decoded again, which shows that bold survives the
    // stored form and not just the note in memory.
    QVERIFY(NSAttributedStringTransformer::decode(*NSAttributedStringTransformer::transformedValue(
                                                      QVariant::fromValue(note->richText())))
                ->toHtml()
                .contains("font-weight:700"));

    // Caret moves and selections change no text: nothing is written.
    editor.coordinator.setSelection(0, 0);
    // This selection of the whole "hi!" also serves the format edit below, which needs a range to
    // apply to at once.
    editor.coordinator.setSelection(0, 3);
    scheduler.runPending();
    QCOMPARE(writes.count(), 1);

    // A format edit keeps the characters and is written; one that changes nothing is not.
    context.setItalic(true);
    scheduler.runPending();
    QCOMPARE(writes.count(), 2);
    QVERIFY(note->richText().toHtml().contains("italic"));
    context.setItalic(true);
    scheduler.runPending();
    // The text was already italic, so the second call leaves the document as it was and the count
    // stays at 2.
    QCOMPARE(writes.count(), 2);
}

// Focus decides the direction: the focused editor writes to the note, and the unfocused one takes
// up what was written. Focus is therefore moved between the two edits.
void TestRichTextEditing::twoEditorsOfOneNoteKeepEachOthersEdits()
{
    FakeScheduler scheduler;
    auto note = makeNote("note");
    Editor card(scheduler), window(scheduler);
    // Bindings are declared after the note and the editors, so they are destroyed first, while
    // everything they point to still exists.
    NoteRichEditorBinding cardBinding, windowBinding;
    for (auto [editor, binding] : {std::pair{&card, &cardBinding}, std::pair{&window, &windowBinding}}) {
        binding->setCoordinator(&editor->coordinator);
        binding->setNote(note.get());
    }
    window.coordinator.setFocused(true);
    window.coordinator.setSelection(4, 4);
    window.type(" one");
    scheduler.runPending();
    QCOMPARE(card.text(), "note one"); // the unfocused editor follows

    window.coordinator.setFocused(false);
    card.coordinator.setFocused(true);
    // Position 8 is the end of "note one" and exists only because the card took over the window's
    // edit. Had it kept "note", its own write would have dropped " one".
    card.coordinator.setSelection(8, 8);
    card.type(" two");
    scheduler.runPending();
    QCOMPARE(note->richText().toPlainText(), "note one two");
    QCOMPARE(window.text(), "note one two");
}

void TestRichTextEditing::closingTheWindowReloadsOnlyTheActiveNote()
{
    FakeScheduler scheduler;
    ExpandedNoteManager manager;
    auto active = makeNote("active");
    auto other = makeNote("other");
    Editor activeEditor(scheduler), otherEditor(scheduler);
    NoteRichEditorBinding activeBinding, otherBinding;
    activeBinding.setCoordinator(&activeEditor.coordinator);
    activeBinding.setNote(active.get());
    otherBinding.setCoordinator(&otherEditor.coordinator);
    otherBinding.setNote(other.get());
    // Both bindings listen to the same manager, so the closing reaches both and each has to decide
    // whether its note is the active one.
    for (auto* binding : {&activeBinding, &otherBinding})
        binding->setManager(&manager);
    // Focused editors do not follow the store; only the window's closing reloads them.
    activeEditor.coordinator.setFocused(true);
    otherEditor.coordinator.setFocused(true);
    manager.setActiveNote(active.get());
    manager.setIsExpanded(true);
    // The notes are changed directly and not through an editor, so both editors now show older
    // text than their notes hold.
    active->setRichText(html("active, edited in the window"));
    other->setRichText(html("other, changed elsewhere"));

    manager.setIsExpanded(false);
    QCOMPARE(activeEditor.text(), "active, edited in the window");
    // The other editor keeps its old text although its note has changed, because a reload here
    // could overwrite what is being typed in it.
    QCOMPARE(otherEditor.text(), "other");
    manager.setIsExpanded(false); // already closed: nothing happens
    QCOMPARE(otherEditor.text(), "other");
}

TARVIK_TEST_MAIN(TestRichTextEditing)
#include "test_rich_text_editing.moc"
