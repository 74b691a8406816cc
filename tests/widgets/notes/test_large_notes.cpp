// A 10 MB note, rich and code, opens in its editors, takes an edit and is stored and read
// back without losing a character or a format; a tile previews it unopened.
#include "fake_scheduler.h"
#include "settings-model/model_container.h"
#include "settings-model/note_models.h"
#include "widgets/notes/note_code_editor_controller.h"
#include "widgets/notes/note_rich_editor_binding.h"
#include "widgets/notes/note_symbols.h"
#include "widgets/notes/rich_text_coordinator.h"

#include <QTemporaryDir>
#include <QTest>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>

using namespace tarvik;
using tarvik::testing::FakeScheduler;

namespace {

// Counted in UTF-16 units, 10,485,760 of them, which make 160 runs of 65,536; even runs are plain,
// odd ones bold.
constexpr qsizetype kSize = 10 << 20;
constexpr qsizetype kRun = 64 << 10;

// Multi-byte and surrogate-pair characters on every line; long lines, as pasted text has.
QString largeText()
{
    // 38 units repeated 25 times plus the newline make 951. The cut leaves 11,026 whole lines and
    // 34 units of the next one, past the emoji at units 12 and 13, so no surrogate pair is split
    // at the end.
    const QString line = QString::fromUtf8("let café = \"😀\" // naïve ünïcode text ").repeated(25) + u'\n';
    return line.repeated(kSize / line.size() + 1).left(kSize);
}

bool isBold(const QTextDocument& document, int position)
{
    // A cursor's charFormat is that of the character before it, hence position + 1. The cast is
    // only there to get a cursor; nothing is changed.
    QTextCursor cursor(const_cast<QTextDocument*>(&document));
    cursor.setPosition(position + 1);
    return cursor.charFormat().fontWeight() == QFont::Bold;
}

Note* onlyNote(ModelContainer& container)
{
    // Null when the fetch fails or the store holds more or fewer than one note.
    const auto notes = container.mainContext().fetch<Note>();
    return notes && notes->size() == 1 ? notes->first() : nullptr;
}

} // namespace

class TestLargeNotes : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void tenMegabyteNoteOpensEditsAndSaves();
};

void TestLargeNotes::tenMegabyteNoteOpensEditsAndSaves()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("notes.sqlite");
    const QString text = largeText();
    {
        // Bold and plain runs alternate.
        QTextDocument source;
        QTextCursor cursor(&source);
        QTextCharFormat bold;
        bold.setFontWeight(QFont::Bold);
        for (qsizetype at = 0; at < text.size(); at += kRun)
            cursor.insertText(text.mid(at, kRun), (at / kRun) % 2 ? bold : QTextCharFormat());
        // This scope and the next close the container at their end, so each reopening reads the
        // note from the file rather than from memory.
        auto container = ModelContainer::open(path);
        container->mainContext().insert(new Note("circle", QTextDocumentFragment(&source), text, QDateTime(), QDateTime()));
        QVERIFY(container->mainContext().save());
    }
    {
        FakeScheduler scheduler;
        auto container = ModelContainer::open(path);
        Note* note = onlyNote(*container);
        QVERIFY(note);
        // A tile shows the never-opened note's first lines, and showing them writes nothing.
        const QString preview = NoteSymbols::richPreview(note);
        QVERIFY(preview.size() < 100'000);
        QVERIFY(preview.contains(QString::fromUtf8("naïve ünïcode text let café")));
        QVERIFY(!container->mainContext().hasChanges());

        QTextDocument document;
        CRichTextCoordinator coordinator;
        coordinator.setDocument(&document);
        coordinator.setScheduler(&scheduler);
        NoteRichEditorBinding rich;
        rich.setCoordinator(&coordinator);
        rich.setNote(note);
        // The document counts one final separator more than the text; each newline is one block
        // break and so still counts one.
        QCOMPARE(document.characterCount() - 1, text.size());
        QTextCursor end(&document);
        end.movePosition(QTextCursor::End);
        end.insertText("!");
        // Runs the work the edit has queued before the note is saved below.
        scheduler.runPending();

        NoteCodeEditorController code;
        code.setNote(note);
        QCOMPARE(code.text(), text);
        // Ends in "?" where the rich text ends in "!", so a mix-up of the two would show on
        // reading back.
        code.setText(text + "?");
        QVERIFY(container->mainContext().save());
    }
    auto container = ModelContainer::open(path);
    Note* note = onlyNote(*container);
    QVERIFY(note);
    QVERIFY(note->codeText() == text + "?");
    QTextDocument stored;
    QTextCursor(&stored).insertFragment(note->richText());
    QVERIFY(stored.toPlainText() == text + "!");
    QVERIFY(!isBold(stored, 0));
    QVERIFY(isBold(stored, int(kRun)));
    QVERIFY(!isBold(stored, int(2 * kRun)));
    // The last character is in run 159, an odd one, so it must be bold.
    QVERIFY(isBold(stored, int(kSize) - 1) == ((kSize - 1) / kRun) % 2);
}

TARVIK_TEST_MAIN(TestLargeNotes)
#include "test_large_notes.moc"
