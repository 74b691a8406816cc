/*
 * Checks how a note's rich text is stored as bytes and read back, and what values a new note or
 * to-do item holds. The round-trip tests share one path: a fragment is encoded to HTML bytes,
 * decoded again, and the result compared as plain text or by its formats. Other tests hand the
 * decoder values it must refuse, or markup that refers to outside resources. A function ending in
 * _data fills the rows for the test of the same name, which then runs once per row.
 */
#include "settings-model/note_models.h"

#include <QScopeGuard>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QUrl>

using namespace tarvik;

namespace {

// A failed decode ends the run through qFatal, because QVERIFY returns without a value and so
// cannot be used in a function that returns one.
QTextDocumentFragment roundTrip(const QTextDocumentFragment& in)
{
    const QByteArray stored = NSAttributedStringTransformer::encode(in);
    auto out = NSAttributedStringTransformer::decode(stored);
    if (!out)
        qFatal("stored rich text did not read back");
    return *out;
}

// The character format at the first occurrence of `word` in the document.
QTextCharFormat formatOf(QTextDocument& doc, const QString& word)
{
    // A word that is not found gives a null cursor and so an empty format, which then fails the
    // comparisons with a set colour or size.
    QTextCursor c = doc.find(word);
    if (c.isNull())
        return {};
    // QTextCursor::charFormat() describes the character before the cursor, so the cursor must
    // stand after the word's first letter. In "heavy crimson" the second word starts at 6;
    // position 7 reads the "c", while 6 would read the space.
    c.setPosition(c.selectionStart() + 1);
    return c.charFormat();
}

} // namespace

class TestNoteModels : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void plainTextSurvivesRoundTrip_data();
    void plainTextSurvivesRoundTrip();
    void formattingSurvivesRoundTrip();
    void valuesThatAreNotOurRichTextGiveNone_data();
    void valuesThatAreNotOurRichTextGiveNone();
    void forwardTakesOnlyRichText();
    void markupFromElsewhereReadsAsItWillBeSaved();
    void readingNeverLoadsResources();
    void newModelsHaveTheirDefaults();
};

void TestNoteModels::plainTextSurvivesRoundTrip_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("empty") << QString();
    // HTML collapses plain white space, so this row and the next hold only if the encoder marks
    // spaces as significant.
    QTest::newRow("single space") << QStringLiteral(" ");
    QTest::newRow("spaces and lines") << QStringLiteral("  two  spaces\n\nthird line ");
    // The tags and quotes are literal text here. They must be escaped on writing, or they would
    // come back as bold type.
    QTest::newRow("markup characters") << QStringLiteral("<b>not bold</b> & \"quotes\"");
    // The emoji lies outside the 16-bit range, so it takes two QChars in the string and four bytes
    // in UTF-8.
    QTest::newRow("non-latin") << QStringLiteral("Zürich · 東京 · 🙂");
}

void TestNoteModels::plainTextSurvivesRoundTrip()
{
    QFETCH(QString, text);
    const auto in = QTextDocumentFragment::fromPlainText(text);
    const QByteArray stored = NSAttributedStringTransformer::encode(in);
    QVERIFY(!stored.isEmpty()); // even an empty text is stored as a document
    const auto out = roundTrip(in);
    QCOMPARE(out.toPlainText(), text);
    // An empty text must also come back as an empty fragment, not as one that holds an empty
    // paragraph.
    QCOMPARE(out.isEmpty(), text.isEmpty());
}

void TestNoteModels::formattingSurvivesRoundTrip()
{
    QTextDocument source;
    QTextCursor c(&source);
    QTextBlockFormat centred;
    centred.setAlignment(Qt::AlignHCenter);
    // This formats the document's first block, which already exists in a new QTextDocument.
    c.setBlockFormat(centred);
    QTextCharFormat bold;
    bold.setFontWeight(QFont::Bold);
    c.insertText(QStringLiteral("heavy"), bold);
    // The explicit empty format keeps the space from taking over the bold of the word before it.
    c.insertText(QStringLiteral(" "), {});
    QTextCharFormat red;
    red.setForeground(QColor(200, 10, 20));
    c.insertText(QStringLiteral("crimson"), red);
    // A block inserted without a format would inherit the centring. Passing a default one makes
    // the two paragraphs differ, so the last check can tell whether alignment leaked.
    c.insertBlock(QTextBlockFormat());
    QTextCharFormat big;
    big.setFontPointSize(21);
    big.setFontFamilies({QStringLiteral("Serif")});
    c.insertText(QStringLiteral("large"), big);

    QTextDocument back;
    QTextCursor(&back).insertFragment(roundTrip(QTextDocumentFragment(&source)));

    QCOMPARE(back.toPlainText(), source.toPlainText());
    QCOMPARE(formatOf(back, QStringLiteral("heavy")).fontWeight(), int(QFont::Bold));
    QCOMPARE(formatOf(back, QStringLiteral("crimson")).foreground().color(), QColor(200, 10, 20));
    // Bold must stay with "heavy" and not spread to its neighbour. The colour check above has
    // already shown that the word was found.
    QCOMPARE(formatOf(back, QStringLiteral("crimson")).fontWeight() == QFont::Bold, false);
    QCOMPARE(formatOf(back, QStringLiteral("large")).fontPointSize(), 21.0);
    QCOMPARE(formatOf(back, QStringLiteral("large")).fontFamilies().toStringList(), QStringList{QStringLiteral("Serif")});
    QCOMPARE(back.begin().blockFormat().alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
    // Only the centre bit is tested, so an unset alignment and an explicit left one both pass.
    QCOMPARE(back.lastBlock().blockFormat().alignment() & Qt::AlignHCenter, Qt::Alignment());
}

void TestNoteModels::valuesThatAreNotOurRichTextGiveNone_data()
{
    QTest::addColumn<QVariant>("stored");
    QTest::newRow("nothing") << QVariant();
    // The characters are those of a valid stored document; only the variant's type differs, and
    // that alone must lead to refusal.
    QTest::newRow("text instead of bytes") << QVariant(QString::fromUtf8(NSAttributedStringTransformer::encode({})));
    QTest::newRow("empty bytes") << QVariant(QByteArray());
    QTest::newRow("garbage bytes") << QVariant(QByteArray::fromHex("00ff13bb7a0000c3289f"));
    // The explicit length covers the 8 characters of the signature and the 4 bytes after it.
    QTest::newRow("binary property list") << QVariant(QByteArray("bplist00\xd4\x01\x02\x03", 12));
    // Being well-formed HTML is not enough to be taken for a stored note.
    QTest::newRow("ordinary html") << QVariant(QByteArray("<!DOCTYPE HTML><html><head></head><body>hi</body></html>"));
    QByteArray badUtf8 = NSAttributedStringTransformer::encode(QTextDocumentFragment::fromPlainText(QStringLiteral("ok")));
    // 0xC3 opens a two-byte UTF-8 sequence, but 0x28 cannot continue one. The bytes before it are
    // a complete stored document, so only the encoding error can cause the refusal.
    badUtf8.append("\xc3\x28");
    QTest::newRow("our html with invalid UTF-8") << QVariant(badUtf8);
    // Laid out in the editor, these would take minutes.
    const QByteArray ours = NSAttributedStringTransformer::encode({});
    // Keeping the encoder's own head means that only the nesting in the new body can make the
    // decoder refuse this row.
    const QByteArray body = ours.left(ours.indexOf("<body"));
    QTest::newRow("tables seven deep") << QVariant(body + "<body>" + QByteArray("<table><tr><td>").repeated(7) + "x"
                                                   + QByteArray("</td></tr></table>").repeated(7) + "</body></html>");
}

void TestNoteModels::valuesThatAreNotOurRichTextGiveNone()
{
    QFETCH(QVariant, stored);
    // The answer must be none, not an empty fragment, so that a caller can tell an unreadable
    // value from an empty note.
    QVERIFY(!NSAttributedStringTransformer::reverseTransformedValue(stored));
}

void TestNoteModels::forwardTakesOnlyRichText()
{
    QVERIFY(!NSAttributedStringTransformer::transformedValue(QVariant()));
    QVERIFY(!NSAttributedStringTransformer::transformedValue(QVariant(QStringLiteral("plain"))));
    // A fragment without text is still rich text and gives bytes, unlike the null value and the
    // plain string above.
    const auto stored = NSAttributedStringTransformer::transformedValue(QVariant::fromValue(QTextDocumentFragment()));
    QVERIFY(stored && !stored->isEmpty());
}

// A note of tables nested deep, as another program may write it: Qt drops an empty
// paragraph on each of its first saves. Each time the note is opened and saved again it
// must read the same, or the note would change under the user's hands.
void TestNoteModels::markupFromElsewhereReadsAsItWillBeSaved()
{
    const QByteArray ours = NSAttributedStringTransformer::encode({});
    const QByteArray head = ours.left(ours.indexOf("<body"));
    const QByteArray stored = head + "<body>"
        "<table><tr><td><table><tr><td><table><tr><td><table><tr>dt><<table><tr><td>"
        "<table><tr><g</span><hr width=\"-1\"><e.invalid/c.png\">cell</td><.eet\" type=\"text/css\" href=\"http://example.invali<tr><td>"
        "<table><tr><td><table><tr><td><table><tr><td><table><tr><td><table><tr><td>"
        "<table><tr><td><table><tr><td><table><tr><td><table><tr><td>"
        "<table><tr><t></table></td><>r/t</table></td></tr></tad><table><tr><td>"
        "<table><tr><t></table></td></tr></table></td></tr></table></td></tr></table></td></tr>"
        "</body></html>";
    // Compares the text as it stands after insertion into a document, which is where paragraphs
    // may be added or dropped.
    const auto text = [](const QTextDocumentFragment& fragment) {
        QTextDocument doc;
        QTextCursor(&doc).insertFragment(fragment);
        return doc.toPlainText();
    };
    auto read = NSAttributedStringTransformer::decode(stored);
    QVERIFY(read);
    const QString first = text(*read);
    // Without this, a read that lost the cell's text could still pass the loop by staying the same
    // each time.
    QVERIFY(first.contains(QStringLiteral("cell")));
    // Each pass stores the result of the pass before, so small changes would add up. The
    // comparison is with the first read, not the previous one, and so catches slow drift as well.
    for (int save = 1; save <= 3; ++save) {
        read = roundTrip(*read);
        QCOMPARE(text(*read), first);
    }
}

void TestNoteModels::readingNeverLoadsResources()
{
    QStringList requested;
    // The provider is static and serves documents that have none of their own. It records each
    // address asked for and answers with a null value, so nothing is fetched.
    QTextDocument::setDefaultResourceProvider([&requested](const QUrl& url) {
        requested << url.toString();
        return QVariant();
    });
    // Runs on an early return from a failed check too. It is declared after the list, so the
    // provider that refers to the list is removed before the list is destroyed.
    const auto restore = qScopeGuard([] { QTextDocument::setDefaultResourceProvider({}); });
    const QString html = QStringLiteral(
        "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.0//EN\" \"http://www.w3.org/TR/REC-html40/strict.dtd\">\n"
        "<html><head><meta name=\"qrichtext\" content=\"1\" />"
        "<link rel=\"stylesheet\" type=\"text/css\" href=\"http://example.invalid/track.css\" /></head>"
        "<body background=\"http://example.invalid/bg.png\"><p>see <img src=\"http://example.invalid/pixel.png\" /> here</p>"
        "<table background=\"file:///nonexistent/tarvik/bg.png\"><tr><td>cell</td></tr></table></body></html>");

    // Without care the parse alone asks for the style sheet and the backgrounds.
    QTextDocument careless;
    // A control: it shows that the provider does see requests for this markup, so an empty list
    // later on means something.
    careless.setHtml(html);
    QVERIFY(!requested.isEmpty());
    // Drops the control's requests, so that the list then holds only what the decoder causes.
    requested.clear();

    const auto read = NSAttributedStringTransformer::reverseTransformedValue(QVariant(html.toUtf8()));
    QVERIFY(read);
    // Refusing the document or losing its text would also lead to no requests, so the text must
    // have been read.
    QVERIFY(read->toPlainText().contains(QStringLiteral("here")));
    QCOMPARE(requested, QStringList());
}

void TestNoteModels::newModelsHaveTheirDefaults()
{
    const QDateTime created(QDate(2024, 3, 1), QTime(9, 30));
    // The two times differ by a minute so that a mix-up of created and updated would show.
    const QDateTime updated = created.addSecs(60);
    Note note(QStringLiteral("star"), QTextDocumentFragment::fromPlainText(QStringLiteral("hi")), QStringLiteral("code"),
              created, updated);
    QCOMPARE(note.icon(), QStringLiteral("star"));
    QCOMPARE(note.richText().toPlainText(), QStringLiteral("hi"));
    QCOMPARE(note.codeText(), QStringLiteral("code"));
    QCOMPARE(note.createdAt(), created);
    QCOMPARE(note.updatedAt(), updated);
    QCOMPARE(note.codeLanguage(), QStringLiteral("markdown"));
    QCOMPARE(note.scrollPos(), 0.0);
    QCOMPARE(note.isCodeMode(), false);

    // The two flags have opposite values so that swapped arguments would fail.
    TodoItem item(QStringLiteral("milk"), true, false, created);
    QCOMPARE(item.title(), QStringLiteral("milk"));
    QCOMPARE(item.isCompleted(), true);
    QCOMPARE(item.isPriority(), false);
    QCOMPARE(item.createdAt(), created);
}

TARVIK_TEST_MAIN(TestNoteModels)
#include "test_note_models.moc"
