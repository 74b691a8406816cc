/*
 * Tests how a note looks outside its editor and how it leaves the program: the card's outline and
 * icon, the cut-down previews, the text export and the expanded window. The shape, icon and
 * preview functions are called directly, many of them from tables of inputs, and a note reopened
 * from a store must preview the same as its whole text. Export is tested in two ways: through
 * NoteDocument::exportTo, whose end is announced by the finished signal, and through the static
 * write, which returns the reason for a failure or an empty string. The last test loads the
 * window's QML and looks its items up by object name.
 */
#include "settings-model/model_container.h"
#include "settings-model/note_models.h"
#include "widgets/notes/note_card_shape.h"
#include "widgets/notes/note_document.h"
#include "widgets/notes/note_symbols.h"

#include <QDir>
#include <QFile>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>

#include <limits>
#include "non_finite.h"

using namespace tarvik;

namespace {
using Padding = std::optional<double>;
using tarvik::testing::kNaN;

QTextDocumentFragment boldAndPlain(const QString& bold, const QString& plain)
{
    QTextDocument doc;
    QTextCursor cursor(&doc);
    QTextCharFormat strong;
    strong.setFontWeight(QFont::Bold);
    cursor.insertText(bold, strong);
    // The empty format is needed: without one, insertText would carry on in bold.
    cursor.insertText(plain, QTextCharFormat());
    return QTextDocumentFragment(&doc);
}
} // namespace

// Lets Padding travel through the test tables as a Qt metatype. It must stand at global scope,
// outside the anonymous namespace, because it specialises a Qt template.
Q_DECLARE_METATYPE(Padding)

// A card's outline and icon, a tile's miniature, and the note window's export.
class TestNoteCardLook : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void outerRadius_data()
    {
        QTest::addColumn<bool>("glass");
        QTest::addColumn<Padding>("lookPadding");
        QTest::addColumn<Padding>("contentPadding");
        QTest::addColumn<double>("expected");
        // The classic rows are 40 less the padding, with 12 used when none is set: 40 - 16 = 24
        // and 40 - 50 = -10.
        QTest::newRow("classic, nothing set") << false << Padding() << Padding() << 28.0;
        QTest::newRow("classic 16") << false << Padding(16) << Padding() << 24.0;
        QTest::newRow("classic 50: square") << false << Padding(50) << Padding() << -10.0;
        QTest::newRow("glass 20: square") << true << Padding(20) << Padding() << 0.0;
        QTest::newRow("glass, legacy 20") << true << Padding() << Padding(20) << 0.0;
        // The legacy padding is used when the look has none, except that 12 reads as not set and
        // gives the same -8 as the NaN row.
        QTest::newRow("glass, legacy 12 is unset") << true << Padding() << Padding(12) << -8.0;
        QTest::newRow("classic, legacy 12 is unset") << false << Padding() << Padding(12) << 28.0;
        QTest::newRow("glass 44") << true << Padding(44) << Padding() << -4.0;
        QTest::newRow("NaN is unset") << true << Padding(kNaN) << Padding() << -8.0;
    }
    void outerRadius()
    {
        QFETCH(bool, glass);
        QFETCH(Padding, lookPadding);
        QFETCH(Padding, contentPadding);
        QFETCH(double, expected);
        QCOMPARE(note_shape::outerRadius(glass, lookPadding, contentPadding), expected);
    }

    // Position 0 puts the outer radius at the bottom left and position 2 at the bottom right; 1
    // and 3 have no corner for it and keep 13 all round. The other corners depend on the two
    // flags: 13 in the card's case, 8 in the tile's.
    void onlyTheNooksOuterCornerTakesTheOuterRadius()
    {
        using note_shape::corners;
        QCOMPARE(corners(false, true, 0, 28).bottomLeft, 28.0); // the first widget's card
        QCOMPARE(corners(false, true, 0, 28).bottomRight, 13.0);
        QCOMPARE(corners(true, false, 2, 28).bottomRight, 28.0); // the last widget's bottom tile
        QCOMPARE(corners(true, false, 2, 28).topLeft, 8.0);
        for (int position : {1, 3}) {
            const auto c = corners(false, true, position, 28);
            QCOMPARE(QList<double>({c.topLeft, c.topRight, c.bottomRight, c.bottomLeft}), QList<double>(4, 13.0));
        }
    }

    // The one path is the card's hit area: a rounded corner misses, a square one hits.
    void theOutlineIsTheHitArea()
    {
        NoteCardOutline outline;
        outline.setSize(QSizeF(200, 100));
        // Set by property name: a misspelt name would not fail but add a dynamic property and
        // leave the outline as it was.
        outline.setProperty("selected", true);
        outline.setProperty("arrayPosition", 0);
        QCOMPARE(outline.outerRadius(), 28.0);
        // With radius 28 the arc's centre is (28, 72); (1, 99) lies about 38 from it, so outside
        // the card, though inside its bounding box.
        QVERIFY(!outline.contains(QPointF(1, 99)));
        QVERIFY(outline.contains(QPointF(100, 50)));
        outline.setProperty("classicContentPadding", 50);
        QCOMPARE(outline.outerRadius(), -10.0);
        QVERIFY(outline.contains(QPointF(1, 99)));
    }

    void unknownIconsFallBack_data()
    {
        QTest::addColumn<QString>("icon");
        QTest::addColumn<QString>("expected");
        QTest::newRow("ours") << "bold" << "bold";
        QTest::newRow("unknown") << "no.such.symbol" << "circle";
        QTest::newRow("empty") << "" << "circle";
        QTest::newRow("a path") << "../symbols/bold" << "circle";
    }
    void unknownIconsFallBack()
    {
        QFETCH(QString, icon);
        QFETCH(QString, expected);
        QCOMPARE(NoteSymbols::symbolFor(icon), expected);
    }

    // A tile lays out only the beginning of a long note and loads nothing it names.
    void miniaturePreviewIsCutAndHasNoImages()
    {
        const QString text = QStringLiteral("word ").repeated(2'000'000); // 10 MB
        Note note("circle", QTextDocumentFragment::fromHtml("<p>" + text + "<img src=\"http://example.invalid/x.png\"></p>"),
                  QStringLiteral("a\nb\n").repeated(1000), {}, {});
        const QString html = NoteSymbols::richPreview(&note);
        QVERIFY(html.size() < 20'000);
        QVERIFY(!html.contains("img"));
        QVERIFY(html.contains("word word"));
        QCOMPARE(NoteSymbols::codePreview(&note).count('\n'), NoteSymbols::previewLines - 1);
    }

    // A note read from the store is previewed from the beginning kept at reading, without
    // reading it whole: what shows is what the whole text would show, and nothing is written.
    void storedNotesPreviewAsTheirWholeText_data()
    {
        QTest::addColumn<QString>("html");
        // The long repeats are there to put the cut inside the element a row names: the list row
        // has about 505 characters before its second item and 1050 in it. A different preview
        // limit may need other counts.
        QTest::newRow("short, formatted") << QStringLiteral("<p><b>Grüße</b> ✓ <i>ok</i></p>");
        QTest::newRow("cut inside a list item")
            << "<h1>Title</h1><ul><li>" + QStringLiteral("item text ").repeated(50) + "</li><li><i>"
                   + QStringLiteral("second ").repeated(150) + "</i></li></ul><p align=\"center\">after</p>";
        QTest::newRow("image in the head")
            << "<p>before <img src=\"x.png\"> after</p><p><b>" + QStringLiteral("word ").repeated(400) + "</b></p>";
        QTest::newRow("cut inside a table")
            << "<p>above</p><table><tr><td>cell</td><td>" + QStringLiteral("x ").repeated(700) + "</td></tr></table><p>end</p>";
        QTest::newRow("empty") << QString();
    }
    void storedNotesPreviewAsTheirWholeText()
    {
        QFETCH(QString, html);
        QTemporaryDir dir;
        const QString path = dir.filePath("notes.sqlite");
        {
            // The container goes out of scope before the file is opened again, so the preview
            // below comes from the store and not from the note just made.
            auto container = ModelContainer::open(path);
            container->mainContext().insert(new Note("circle", QTextDocumentFragment::fromHtml(html), {}, {}, {}));
            QVERIFY(container->mainContext().save());
        }
        auto container = ModelContainer::open(path);
        const auto notes = container->mainContext().fetch<Note>();
        QVERIFY(notes && notes->size() == 1);
        Note* note = notes->first();
        QCOMPARE(NoteSymbols::richPreview(note), NoteSymbols::richPreviewOf(note->richText()));
        QVERIFY(!container->mainContext().hasChanges());
    }

    void exportWritesTheRichTextsCharactersAsUtf8()
    {
        QTemporaryDir dir;
        Note note("circle", boldAndPlain(QStringLiteral("Grüße "), QStringLiteral("✓ ok")), QStringLiteral("code()"), {},
                  {});
        note.setIsCodeMode(true); // still the rich text
        NoteDocument document;
        document.setNote(&note);
        // The spy must exist before the export starts, and wait counts only signals that arrive
        // during the call, so finished has to come from a later turn of the event loop.
        QSignalSpy finished(&document, &NoteDocument::finished);
        const QString path = dir.filePath("Exported Note.txt");
        document.exportTo(QUrl::fromLocalFile(path));
        QVERIFY(finished.wait(5000));
        QCOMPARE(finished.first().at(0).toBool(), true);
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), QStringLiteral("Grüße ✓ ok").toUtf8());
        QCOMPARE(NoteDocument::read(path), QStringLiteral("Import not supported"));
    }

    // The file holds exactly the text's UTF-8, however long; text that UTF-8 cannot carry
    // fails and leaves what was there.
    void exportedBytesAreTheTextsUtf8_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("encodable");
        const QString emoji = QString::fromUtf8("😀");
        // The first pair takes units 65535 and 65536, so a slice of 65536 units would end between
        // its halves.
        QTest::newRow("a pair across slices") << QString(65535, u'a') + emoji.repeated(3) + QString::fromUtf8("é") << true;
        QTest::newRow("many slices") << QString::fromUtf8("Grüße ✓ 😀\n").repeated(30000) << true;
        QTest::newRow("empty") << QString() << true;
        QTest::newRow("a lone low surrogate") << "a" + QString(QChar(0xDC00)) + "b" << false;
        // The bad unit comes at 70000, past the first 65536, so a write that has already handled
        // good text must still leave the old file.
        QTest::newRow("a lone high surrogate far in") << QString(70000, u'a') + QChar(0xD800) + "b" << false;
        QTest::newRow("a lone high surrogate at the end") << "ab" + QString(QChar(0xD800)) << false;
    }
    void exportedBytesAreTheTextsUtf8()
    {
        QFETCH(QString, text);
        QFETCH(bool, encodable);
        QTemporaryDir dir;
        const QString path = dir.filePath("Exported Note.txt");
        QFile old(path);
        QVERIFY(old.open(QIODevice::WriteOnly) && old.write("old") == 3);
        old.close();
        QCOMPARE(NoteDocument::write(path, text).isEmpty(), encodable);
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QVERIFY(file.readAll() == (encodable ? text.toUtf8() : QByteArray("old")));
        // No temporary file may be left beside the target, on failure either.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{"Exported Note.txt"});
    }

    // A failed export says why and leaves what was there.
    void aFailedExportReportsItsReason()
    {
        QTemporaryDir dir;
        Note note("circle", QTextDocumentFragment::fromPlainText("new"), {}, {}, {});
        NoteDocument document;
        document.setNote(&note);
        QSignalSpy finished(&document, &NoteDocument::finished);
        document.exportTo(QUrl::fromLocalFile(dir.filePath("missing/folder/note.txt")));
        QVERIFY(finished.wait(5000));
        QCOMPARE(finished.first().at(0).toBool(), false);
        QVERIFY(!document.error().isEmpty());

        const QString kept = dir.filePath("kept.txt");
        QFile old(kept);
        QVERIFY(old.open(QIODevice::WriteOnly) && old.write("old") == 3);
        old.close();
        // Only the folder becomes read-only; kept.txt itself stays writable. The write must fail
        // all the same, which it does only if it needs a new file in the folder instead of
        // overwriting in place.
        QVERIFY(QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::ExeOwner));
        if (QFile(dir.filePath("probe")).open(QIODevice::WriteOnly))
            QSKIP("running with rights that ignore folder permissions");
        QVERIFY(!NoteDocument::write(kept, QStringLiteral("new")).isEmpty());
        // The folder needs its write permission back before QTemporaryDir can delete what is in
        // it.
        QVERIFY(QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        QFile back(kept);
        QVERIFY(back.open(QIODevice::ReadOnly));
        QCOMPARE(back.readAll(), QByteArray("old"));
    }

    void theWindowHasNoToolbarInCodeMode_data()
    {
        QTest::addColumn<bool>("code");
        QTest::newRow("rich text") << false;
        QTest::newRow("code") << true;
    }
    void theWindowHasNoToolbarInCodeMode()
    {
        QFETCH(bool, code);
        Note note("circle", QTextDocumentFragment::fromPlainText("x"), QStringLiteral("y"), {}, {});
        QQmlEngine engine;
        engine.addImportPath(QStringLiteral("qrc:/"));
        QQmlComponent component(&engine, QUrl("qrc:/Tarvik/Notes/ExpandedNoteView.qml"));
        // The caller owns the created view; declared after the note, the engine and the component,
        // it is destroyed before them.
        std::unique_ptr<QObject> view(component.createWithInitialProperties(
            {{"note", QVariant::fromValue<QObject*>(&note)}, {"isCodeMode", code}}));
        QVERIFY2(view, qPrintable(component.errorString()));
        auto* toolbar = view->findChild<QQuickItem*>("toolbar");
        QVERIFY(toolbar);
        // The toolbar exists in both modes and is merely hidden for code, which is why the lookup
        // above must succeed either way.
        QCOMPARE(toolbar->isVisible(), !code);
        QVERIFY(view->findChild<QQuickItem*>("export"));
        // 840 plus 32 is 872 in both modes: hiding the toolbar does not change the window's width.
        QCOMPARE(view->property("implicitWidth").toDouble(), 840.0 + 32);
    }
};

TARVIK_TEST_MAIN(TestNoteCardLook)
#include "test_note_card_look.moc"
