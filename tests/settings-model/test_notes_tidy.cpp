/*
 * Tests the pass that tidies the notes store at launch: empty repeats of an icon are removed and
 * an empty store is filled with four default notes. The main test seeds an SQLite file, tidies it
 * through a second container and reads it through a third, so it compares what was really saved.
 * The others use an in-memory store to look at the seeded notes, and a store whose table has been
 * dropped to see that a failed read changes nothing.
 */
#include "settings-model/model_container.h"
#include "settings-model/notes_tidy.h"
#include "settings-model/note_models.h"
#include "settings-model/sqlite_db.h"
#include "fake_scheduler.h"

#include <QTemporaryDir>
#include <QTest>

using namespace tarvik;

namespace {

// One stored note: icon, rich text (as plain text), code text, minutes after a base time.
struct Seed {
    QString icon;
    QString rich;
    QString code;
    // Serves as both the created and the updated time, and decides which note of an icon is the
    // earliest.
    int minute;
};

// What a kept note looks like afterwards: "icon|rich|code".
using Kept = QStringList;

// Fixed in UTC, so that the sums of minutes do not depend on the machine's time zone.
const QDateTime base(QDate(2024, 1, 2), QTime(8, 0), Qt::UTC);

// White space is kept as it is, so a code text of one space shows as "b|| " and differs from the
// empty "b||".
QString describe(const Note* n)
{
    return n->icon() + u'|' + n->richText().toPlainText() + u'|' + n->codeText();
}

// Opens its own container to read from the file, and returns only strings, which outlive that
// container. Sorting by creation time gives the rows a fixed order to compare with.
Kept storedNotes(const QString& path)
{
    auto container = ModelContainer::open(path);
    auto notes = container->mainContext().fetch<Note>(ModelContext::SortBy::createdAtAscending);
    Kept out;
    for (const Note* n : notes.value())
        out << describe(n);
    return out;
}

} // namespace

// Lets the list serve as a test data column. The macro specialises a Qt template and so must stand
// outside any namespace.
Q_DECLARE_METATYPE(QList<Seed>)

class TestNotesTidy : public QObject {
    Q_OBJECT
    tarvik::testing::FakeScheduler clock_;

private Q_SLOTS:
    void tidiesAtLaunch_data();
    void tidiesAtLaunch();
    void seededNotesHaveDefaults();
    void failedFetchChangesNothing();
};

void TestNotesTidy::tidiesAtLaunch_data()
{
    QTest::addColumn<QList<Seed>>("stored");
    QTest::addColumn<Kept>("kept");

    const QString A = QStringLiteral("a"), B = QStringLiteral("b");
    // The note of minute 1 is empty and its icon is already held by minute 0, so it goes. The "b"
    // note is just as empty but is the first of its icon, so it stays.
    QTest::newRow("empty later duplicate goes")
        << QList<Seed>{{A, "first", "", 0}, {A, "", "", 1}, {B, "", "", 2}} << Kept{"a|first|", "b||"};
    QTest::newRow("duplicate with code text only stays")
        << QList<Seed>{{A, "", "", 0}, {A, "", "x = 1", 1}, {B, "", "", 2}} << Kept{"a||", "a||x = 1", "b||"};
    QTest::newRow("duplicate with rich text only stays")
        << QList<Seed>{{A, "", "", 0}, {A, "words", "", 1}} << Kept{"a||", "a|words|"};
    // The texts are not trimmed: minute 1 stays for one space of rich text, minute 2 is the first
    // "b", and only the empty minute 3 goes.
    QTest::newRow("a single space counts as content")
        << QList<Seed>{{A, "", "", 0}, {A, " ", "", 1}, {B, "", " ", 2}, {B, "", "", 3}} << Kept{"a||", "a| |", "b|| "};
    // The note of minute 5 is stored first but created later than the one of minute 1. It counts
    // as the repeat and, being empty, is removed.
    QTest::newRow("earliest created survives, not first stored")
        << QList<Seed>{{A, "", "", 5}, {A, "older", "", 1}} << Kept{"a|older|"};
    QTest::newRow("an empty earliest note survives, all empty repeats go")
        << QList<Seed>{{A, "", "", 0}, {A, "", "", 1}, {A, "", "", 2}} << Kept{"a||"};
    QTest::newRow("empty store gets the four defaults in order")
        << QList<Seed>{}
        << Kept{"diamond.fill||", "triangle.fill||", "circle.fill||", "app.fill||"};
}

void TestNotesTidy::tidiesAtLaunch()
{
    QFETCH(QList<Seed>, stored);
    QFETCH(Kept, kept);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("notes.sqlite"));
    {
        // The inner block closes this container before the next one opens the same file.
        auto container = ModelContainer::open(path);
        for (const Seed& s : stored) {
            const QDateTime at = base.addSecs(60 * s.minute);
            container->mainContext().insert(
                new Note(s.icon, QTextDocumentFragment::fromPlainText(s.rich), s.code, at, at));
        }
        // The later containers see only what has been saved, so without this they would find an
        // empty store and seed it.
        QVERIFY(container->mainContext().save());
    }

    {
        auto container = ModelContainer::open(path);
        tidyNotesStore(container->mainContext(), clock_);
        QVERIFY(!container->mainContext().hasChanges()); // saved
    }
    QCOMPARE(storedNotes(path), kept);
}

void TestNotesTidy::seededNotesHaveDefaults()
{
    // QTest reuses one object for its slots, so clock_ is shared; this test sets the time it
    // relies on. The origin 05:06:00 plus 1.5 seconds gives the reading 05:06:01.500.
    clock_.setWallOrigin(QDateTime(QDate(2026, 3, 4), QTime(5, 6)));
    clock_.advance(1.5);
    auto container = ModelContainer::openInMemory();
    tidyNotesStore(container->mainContext(), clock_);
    const auto notes = container->mainContext().fetch<Note>(ModelContext::SortBy::createdAtAscending);
    QVERIFY(notes);
    // The count must be right before the loop indexes the list of four icons.
    QCOMPARE(notes->size(), 4);
    // Created in icon order: strictly increasing times, the first at the clock's reading.
    const QStringList icons{"diamond.fill", "triangle.fill", "circle.fill", "app.fill"};
    QDateTime expected(QDate(2026, 3, 4), QTime(5, 6, 1, 500));
    for (qsizetype i = 0; i < notes->size(); ++i) {
        const Note* n = notes->at(i);
        QCOMPARE(n->icon(), icons[i]);
        QCOMPARE(n->codeLanguage(), QStringLiteral("markdown"));
        QCOMPARE(n->scrollPos(), 0.0);
        QCOMPARE(n->isCodeMode(), false);
        QVERIFY(n->richText().isEmpty());
        QCOMPARE(n->createdAt(), expected);
        QCOMPARE(n->updatedAt(), n->createdAt());
        // The expected times run .500, .501, .502 and .503. Equal times would leave the order of a
        // fetch sorted by creation time undecided.
        expected = expected.addMSecs(1);
    }

    // A second launch finds the defaults and leaves them alone.
    tidyNotesStore(container->mainContext(), clock_);
    QCOMPARE(container->mainContext().fetch<Note>()->size(), 4);
}

void TestNotesTidy::failedFetchChangesNothing()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("notes.sqlite"));
    auto container = ModelContainer::open(path);
    {
        // A second connection drops the table behind the container's back, so the next fetch of
        // notes fails. The block closes this connection before the tidying starts.
        sqlite::Database other;
        QVERIFY(other.open(path));
        QVERIFY(other.exec("DROP TABLE note"));
    }
    tidyNotesStore(container->mainContext(), clock_);
    // Read as an empty store it would have seeded four notes.
    QVERIFY(!container->mainContext().hasChanges());
}

TARVIK_TEST_MAIN(TestNotesTidy)
#include "test_notes_tidy.moc"
