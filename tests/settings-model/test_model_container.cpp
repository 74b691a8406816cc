/*
 * Runs a ModelContainer and its ModelContext on real SQLite files in temporary folders, then
 * judges the outcome by what a second container or a plain connection reads back. Changes stay
 * pending in the context until save() is called or the scheduler reaches the save delay, and a
 * FakeScheduler moves that time by hand. Further connections play other programs: they hold locks,
 * add triggers or alter tables. Log messages are part of the contract, so the expected ones are
 * announced before the call that prints them.
 */
#include "settings-model/model_container.h"
#include "fake_scheduler.h"
#include "settings-model/note_models.h"
#include "settings-model/sqlite_db.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTextCursor>
#include <QTextDocument>

#include <sqlite3.h>

#include <sys/stat.h>

using namespace tarvik;
using tarvik::testing::FakeScheduler;

namespace {

// Fixed and in UTC, so results do not depend on the machine's clock or zone. The 123 milliseconds
// would reveal a store that keeps whole seconds.
const QDateTime t0(QDate(2024, 5, 6), QTime(7, 8, 9, 123), Qt::UTC);

// Uses one time for both creation and update. The callers pass the note to insert() and never
// delete it themselves.
Note* newNote(const QString& icon, const QString& text = {}, const QDateTime& at = t0)
{
    return new Note(icon, QTextDocumentFragment::fromPlainText(text), QString(), at, at);
}

// Oldest first, which the list comparisons below rely on. A failed fetch is not the same as an
// empty list, and this helper cannot fail a test slot from inside, so it stops the program with
// the context's error.
QList<Note*> notesIn(ModelContext& context)
{
    auto notes = context.fetch<Note>(ModelContext::SortBy::createdAtAscending);
    if (!notes)
        qFatal("fetch failed: %s", qPrintable(context.lastError()));
    return *notes;
}

// The icon serves as a short label, so a test can compare which notes exist, and in which order,
// as a list of strings.
QStringList iconsIn(ModelContext& context)
{
    QStringList icons;
    for (Note* n : notesIn(context))
        icons << n->icon();
    return icons;
}

// Gives empty bytes when the file cannot be opened, so an unreadable file and an empty one look
// alike to the caller.
QByteArray readFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Replaces any existing content, because WriteOnly truncates. A short write counts as failure.
bool writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// Matches names up to the time stamp and returns them without the folder; a caller joins them with
// dir.filePath() to read them.
QStringList asideFiles(const QTemporaryDir& dir)
{
    return QDir(dir.path()).entryList({QStringLiteral("notes.sqlite.unreadable-*")}, QDir::Files);
}

// A store file written by an earlier run that holds `count` notes.
void writeStore(const QString& path, int count)
{
    // The container is local, so it is gone when the function returns and the tests can then
    // change the file. A count of 0 still leaves a store with its tables.
    auto container = ModelContainer::open(path);
    for (int i = 0; i < count; ++i)
        container->mainContext().insert(newNote(QStringLiteral("n%1").arg(i), QString(300, QLatin1Char('x'))));
    if (!container->mainContext().save())
        qFatal("could not write the fixture store");
}

// The to-do titles stored in the file, read through a connection of its own.
QStringList storedTodos(const QString& path)
{
    // A separate connection sees committed rows and none of the context's pending changes, which
    // is how the tests tell "saved" from "held in memory". Ordering by id gives the order in which
    // the rows were added.
    sqlite::Database raw;
    if (!raw.open(path))
        qFatal("cannot open %s", qPrintable(path));
    auto select = raw.prepare("SELECT title FROM todo_item ORDER BY id");
    QStringList titles;
    while (select.step() == sqlite::Statement::Step::row)
        titles << select.text(0);
    return titles;
}

} // namespace

// Slots ending in _data feed the slot of the same name. Nearly all tests work in a QTemporaryDir
// of their own through ModelContainer::open(); the last one uses the process-wide container and
// therefore changes the environment.
class TestModelContainer : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void reopensWithEveryFieldAndSchemaVersion();
    void contextKeepsChangesPendingUntilSave();
    void failedSaveWritesNothing();
    void changesAreSavedSoonAfterTheyAreMade();
    void failedSaveIsKeptRetriedAndReported_data();
    void failedSaveIsKeptRetriedAndReported();
    void unreadableStoreIsMovedAside_data();
    void unreadableStoreIsMovedAside();
    void storeThatCannotBeOpenedRunsInMemory_data();
    void storeThatCannotBeOpenedRunsInMemory();
    void storeLockedAtStartOpensOnceFree();
    void newerStoreIsShownAndNeverWritten_data();
    void newerStoreIsShownAndNeverWritten();
    void unreadableRichTextIsKeptOnSave();
    void sharedContainerIsOneInstanceInTheDataFolder();
};

// Saves one note and one to-do with values chosen to differ from plain defaults, closes the store
// and compares field by field after loading.
void TestModelContainer::reopensWithEveryFieldAndSchemaVersion()
{
    QTemporaryDir dir;
    // The "nested" folder does not exist yet, so opening has to create it.
    const QString path = dir.filePath(QStringLiteral("nested/notes.sqlite"));
    {
        auto container = ModelContainer::open(path);
        QCOMPARE(container->path(), path);
        QTextDocument doc;
        QTextCharFormat bold;
        bold.setFontWeight(QFont::Bold);
        QTextCursor(&doc).insertText(QStringLiteral("strong"), bold);
        // The update time is 90 seconds after the creation time, so swapped columns would show.
        // The setters called next must also leave it alone, since t0 + 90 s is expected after
        // loading.
        auto* note = new Note(QStringLiteral("star"), QTextDocumentFragment(&doc), QStringLiteral("let x = 1"), t0,
                              t0.addSecs(90));
        note->setCodeLanguage(QStringLiteral("swift"));
        note->setScrollPos(42.5);
        note->setIsCodeMode(true);
        auto* todo = new TodoItem(QStringLiteral("milk"), true, true, t0.addDays(1));
        container->mainContext().insert(note);
        container->mainContext().insert(todo);
        QVERIFY(container->mainContext().save());
        // Saving gives the object its row id; 0 would mean it has none.
        QVERIFY(note->persistentId() != 0);
    }

    auto container = ModelContainer::open(path);
    const QList<Note*> notes = notesIn(container->mainContext());
    QCOMPARE(notes.size(), 1);
    const Note* n = notes[0];
    QCOMPARE(n->icon(), QStringLiteral("star"));
    QCOMPARE(n->codeText(), QStringLiteral("let x = 1"));
    QCOMPARE(n->codeLanguage(), QStringLiteral("swift"));
    QCOMPARE(n->createdAt(), t0);
    QCOMPARE(n->updatedAt(), t0.addSecs(90));
    QCOMPARE(n->scrollPos(), 42.5);
    QCOMPARE(n->isCodeMode(), true);
    // A fragment offers no direct view of its formats, so it is put into a document and examined
    // there.
    QTextDocument back;
    QTextCursor(&back).insertFragment(n->richText());
    QCOMPARE(back.toPlainText(), QStringLiteral("strong"));
    QTextCursor c(&back);
    // Position 2 lies inside "strong", so the format read there is that of the stored text and not
    // of the document's edge.
    c.setPosition(2);
    QCOMPARE(c.charFormat().fontWeight(), int(QFont::Bold));

    const auto todos = container->mainContext().fetch<TodoItem>();
    QVERIFY(todos);
    QCOMPARE(todos->size(), 1);
    QCOMPARE(todos->at(0)->title(), QStringLiteral("milk"));
    QCOMPARE(todos->at(0)->isCompleted(), true);
    QCOMPARE(todos->at(0)->isPriority(), true);
    QCOMPARE(todos->at(0)->createdAt(), t0.addDays(1));
    // Building objects from rows uses no change tracking that would make a freshly loaded store
    // look edited.
    QVERIFY(!container->mainContext().hasChanges());
    container.reset();

    sqlite::Database raw;
    QVERIFY(raw.open(path));
    // The schema version is kept twice, as text in meta and as a number in user_version. 1.0.0
    // becomes 1 * 10000 + 0 * 100 + 0 = 10000, and in the same way 2.1.0 becomes 20100 in the
    // newer-store test.
    auto meta = raw.prepare("SELECT value FROM meta WHERE key = 'schemaVersion'");
    QCOMPARE(meta.step(), sqlite::Statement::Step::row);
    QCOMPARE(meta.text(0), QStringLiteral("1.0.0"));
    auto version = raw.prepare("PRAGMA user_version");
    QCOMPARE(version.step(), sqlite::Statement::Step::row);
    QCOMPARE(version.int64(0), qint64(10000));
}

// No scheduler is passed and save() is called by hand, so each step can compare the context's view
// with the file's.
void TestModelContainer::contextKeepsChangesPendingUntilSave()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("notes.sqlite"));
    auto container = ModelContainer::open(path);
    ModelContext& context = container->mainContext();
    QVERIFY(!context.hasChanges());

    // The later note is inserted first, so the expected order can come from createdAt and not from
    // the order of insertion.
    Note* late = newNote(QStringLiteral("late"), {}, t0.addSecs(10));
    Note* early = newNote(QStringLiteral("early"), {}, t0);
    context.insert(late);
    context.insert(early);
    QVERIFY(context.hasChanges());
    // Fetching includes objects that have not been saved yet.
    QCOMPARE(iconsIn(context), (QStringList{QStringLiteral("early"), QStringLiteral("late")}));
    QVERIFY(context.save());
    QVERIFY(!context.hasChanges());

    // A fetch hands back the same objects, unsaved edits included.
    late->setIcon(QStringLiteral("edited"));
    QVERIFY(context.hasChanges());
    // Compares pointers: a fetch must not build second copies, or an edit made through one would
    // be absent from the other.
    QCOMPARE(notesIn(context), (QList<Note*>{early, late}));
    QCOMPARE(late->icon(), QStringLiteral("edited"));

    context.remove(early);
    QCOMPARE(iconsIn(context), QStringList{QStringLiteral("edited")});
    // A second container on the same file still sees both notes, and "late" under its old icon,
    // because neither the edit nor the removal has been saved.
    QCOMPARE(iconsIn(ModelContainer::open(path)->mainContext()), (QStringList{QStringLiteral("early"), QStringLiteral("late")}));
    QVERIFY(context.save());

    auto reopened = ModelContainer::open(path);
    QCOMPARE(iconsIn(reopened->mainContext()), QStringList{QStringLiteral("edited")});
}

// One save carries two changes: an update the database accepts and an insert it refuses. Both must
// fail together, or the file would hold half of what the user did.
void TestModelContainer::failedSaveWritesNothing()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("notes.sqlite"));
    writeStore(path, 1);
    auto container = ModelContainer::open(path);
    ModelContext& context = container->mainContext();
    notesIn(context)[0]->setIcon(QStringLiteral("changed"));
    context.insert(new TodoItem(QStringLiteral("refused"), false, false, QDateTime(QDate(2026, 1, 2), QTime(8, 0))));
    {
        sqlite::Database other;
        QVERIFY(other.open(path));
        // The trigger lets updates of notes through and aborts inserts of to-dos. Its text
        // 'refused' travels into the log message and saveError(), which shows that the database's
        // own reason is passed on.
        QVERIFY(other.exec("CREATE TRIGGER refuse BEFORE INSERT ON todo_item BEGIN SELECT RAISE(ABORT, 'refused'); END;"));
    }

    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^Could not save notes and to-dos \\(.*refused")));
    QVERIFY(!context.save());
    QVERIFY(context.hasChanges()); // still pending, nothing lost
    QVERIFY(context.saveError().contains(QStringLiteral("refused")));
    // The icon is still "n0", so the update that came with the refused insert did not stay in the
    // file.
    auto reopened = ModelContainer::open(path);
    QCOMPARE(iconsIn(reopened->mainContext()), QStringList{QStringLiteral("n0")}); // the update was rolled back

    // saveBeforeQuit() tries once more against the same trigger. With no later retry to come, the
    // failure is logged as critical and returned as false.
    QTest::ignoreMessage(QtCriticalMsg, QRegularExpression(QStringLiteral("^Notes and to-dos could not be saved before "
                                                                          "quitting \\(.*refused.*\\); the unsaved changes are lost")));
    QVERIFY(!container->saveBeforeQuit());
}

// Covers the three kinds of change that have to start the delayed save: insert, edit and remove.
void TestModelContainer::changesAreSavedSoonAfterTheyAreMade()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("notes.sqlite"));
    FakeScheduler scheduler;
    auto container = ModelContainer::open(path, &scheduler);
    ModelContext& context = container->mainContext();

    auto* first = new TodoItem(QStringLiteral("first"), false, false, QDateTime(QDate(2026, 1, 2), QTime(8, 0)));
    context.insert(first);
    // Half the delay passes before the second insert and the other half after it. The save is due
    // at exactly one saveDelay from the first insert; if the second insert restarted the wait, the
    // file would still be empty at that point.
    scheduler.advance(ModelContext::saveDelay / 2);
    context.insert(new TodoItem(QStringLiteral("second"), false, false, QDateTime(QDate(2026, 1, 2), QTime(8, 0))));
    QCOMPARE(storedTodos(path), QStringList());
    // Counted from the first change: later ones join it rather than putting it off.
    scheduler.advance(ModelContext::saveDelay / 2);
    QCOMPARE(storedTodos(path), (QStringList{QStringLiteral("first"), QStringLiteral("second")}));
    QVERIFY(!context.hasChanges());

    first->setTitle(QStringLiteral("edited"));
    scheduler.advance(ModelContext::saveDelay);
    QCOMPARE(storedTodos(path), (QStringList{QStringLiteral("edited"), QStringLiteral("second")}));

    context.remove(first);
    scheduler.advance(ModelContext::saveDelay);
    QCOMPARE(storedTodos(path), QStringList{QStringLiteral("second")});
    QCOMPARE(scheduler.pendingCount(), std::size_t(0)); // nothing left ticking at rest

    // Objects loaded from the file are followed too.
    container.reset();
    container = ModelContainer::open(path, &scheduler);
    auto todos = container->mainContext().fetch<TodoItem>();
    QVERIFY(todos && todos->size() == 1);
    // The object came from a fetch and was never inserted here, so the setter alone has to start
    // the save.
    todos->first()->setIsCompleted(true);
    scheduler.advance(ModelContext::saveDelay);
    QVERIFY(!container->mainContext().hasChanges());
}

// The two obstacles fail in different ways, one through a lock that will go away and one through
// an SQL error, yet the context must treat them alike: keep, retry, report once.
void TestModelContainer::failedSaveIsKeptRetriedAndReported_data()
{
    QTest::addColumn<QString>("obstacle");
    QTest::newRow("a reader holds a shared lock") << QStringLiteral("reader");
    QTest::newRow("the store refuses the write") << QStringLiteral("refuse");
}

void TestModelContainer::failedSaveIsKeptRetriedAndReported()
{
    QFETCH(QString, obstacle);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("notes.sqlite"));
    // Creates the store with its tables, which both the SELECT and the trigger below need.
    writeStore(path, 0);
    FakeScheduler scheduler;
    auto container = ModelContainer::open(path, &scheduler);
    ModelContext& context = container->mainContext();
    QSignalSpy errorChanged(&context, &ModelContext::saveErrorChanged);

    sqlite::Database other;
    QVERIFY(other.open(path));
    if (obstacle == QLatin1String("reader")) {
        // BEGIN alone takes no lock in SQLite; the first read does. The transaction stays open
        // after the statement ends, so the shared lock lasts until the COMMIT further down.
        QVERIFY(other.exec("BEGIN"));
        auto read = other.prepare("SELECT count(*) FROM todo_item");
        QCOMPARE(read.step(), sqlite::Statement::Step::row);
    } else {
        QVERIFY(other.exec("CREATE TRIGGER refuse BEFORE INSERT ON todo_item BEGIN SELECT RAISE(ABORT, 'refused'); END;"));
    }

    context.insert(new TodoItem(QStringLiteral("keep me"), false, true, QDateTime(QDate(2026, 1, 2), QTime(8, 0))));
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^Could not save notes and to-dos \\(.+\\); "
                                                                         "the changes are kept and saving is retried\\.$")));
    // The first attempt fails here. The error text is set, the signal fires once and the to-do
    // stays pending.
    scheduler.advance(ModelContext::saveDelay);
    QVERIFY(!context.saveError().isEmpty());
    QCOMPARE(errorChanged.count(), 1);
    QVERIFY(context.hasChanges());

    // Said once: the retries that fail the same way stay quiet.
    QTest::failOnWarning(QRegularExpression(QStringLiteral("Could not save")));
    // Passes three times firstRetryDelay in all with the obstacle in place. The error does not
    // change, so neither a second warning nor a second signal may appear.
    scheduler.advance(ModelContext::firstRetryDelay);
    scheduler.advance(2 * ModelContext::firstRetryDelay);
    QCOMPARE(errorChanged.count(), 1);
    QCOMPARE(storedTodos(path), QStringList());

    if (obstacle == QLatin1String("reader"))
        QVERIFY(other.exec("COMMIT"));
    else
        QVERIFY(other.exec("DROP TRIGGER refuse"));
    QTest::ignoreMessage(QtInfoMsg, "Notes and to-dos are saved again.");
    // No wait between retries is longer than longestRetryDelay, so moving on by that much is bound
    // to include an attempt after the obstacle is gone.
    scheduler.advance(ModelContext::longestRetryDelay);
    QCOMPARE(storedTodos(path), QStringList{QStringLiteral("keep me")});
    QVERIFY(context.saveError().isEmpty());
    // One signal for the error appearing and one for it being cleared.
    QCOMPARE(errorChanged.count(), 2);
    // Success also ends the retrying, so no timer stays behind.
    QCOMPARE(scheduler.pendingCount(), std::size_t(0));
}

// The last three kinds are sound databases whose tables do not fit, so checking that SQLite can
// open the file would not be enough.
void TestModelContainer::unreadableStoreIsMovedAside_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("not a database") << QStringLiteral("garbage");
    QTest::newRow("damaged pages") << QStringLiteral("damaged");
    QTest::newRow("someone else's database") << QStringLiteral("foreign");
    QTest::newRow("a table lost a column") << QStringLiteral("lost column");
    QTest::newRow("a table is missing") << QStringLiteral("lost table");
}

void TestModelContainer::unreadableStoreIsMovedAside()
{
    QFETCH(QString, kind);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("notes.sqlite"));
    if (kind == QLatin1String("garbage")) {
        // 35 bytes repeated 40 times make 1400, well past SQLite's 100-byte header, so the file is
        // turned down for its content and not for being short.
        QVERIFY(writeFile(path, QByteArray("these are my notes, not a database\n").repeated(40)));
    } else if (kind == QLatin1String("damaged")) {
        writeStore(path, 60);
        QByteArray bytes = readFile(path);
        // Makes sure there is a good deal to damage beyond the first 4096 bytes.
        QVERIFY(bytes.size() > 3 * 4096);
        // The first 4096 bytes stay as they were, so the file still starts with a database header
        // and the damage lies further in.
        for (qsizetype i = 4096; i < bytes.size(); ++i)
            bytes[i] = char(0xA5 ^ (i * 31));
        QVERIFY(writeFile(path, bytes));
    } else if (kind.startsWith(QLatin1String("lost"))) {
        // Takes a store this code wrote and alters one table. The recorded schema version stays
        // the same, so the version alone cannot reveal the change.
        writeStore(path, 1);
        sqlite::Database other;
        QVERIFY(other.open(path));
        if (kind == QLatin1String("lost column"))
            QVERIFY(other.exec("ALTER TABLE todo_item DROP COLUMN isPriority"));
        else
            QVERIFY(other.exec("DROP TABLE todo_item"));
    } else {
        // A working database with none of the expected tables. It may belong to another program,
        // so its content has to be preserved too.
        sqlite::Database other;
        QVERIFY(other.open(path));
        QVERIFY(other.exec("CREATE TABLE photos (id INTEGER PRIMARY KEY, name TEXT);"));
    }
    // Taken before the container touches the file, as the reference for the byte comparison below.
    const QByteArray original = readFile(path);

    QTest::ignoreMessage(QtWarningMsg,
                         QRegularExpression(QStringLiteral("^The notes store %1 could not be read \\(.+\\); it was moved "
                                                           "to %1\\.unreadable-20260301-091505 and a new empty store was started\\.$")
                                                .arg(QRegularExpression::escape(path))));
    // The aside name carries the time of the store's own clock.
    FakeScheduler clock;
    // 1 March 2026, 09:15:05 becomes the suffix 20260301-091505, which makes the file name and the
    // log message predictable.
    clock.setWallOrigin(QDateTime(QDate(2026, 3, 1), QTime(9, 15, 5)));
    auto container = ModelContainer::open(path, &clock);
    QCOMPARE(container->path(), path);

    const QStringList aside = asideFiles(dir);
    QCOMPARE(aside, QStringList{QStringLiteral("notes.sqlite.unreadable-20260301-091505")});
    // The bytes are identical, so the old file was moved as it stood, with no repair or rewriting.
    QCOMPARE(readFile(dir.filePath(aside[0])), original);

    // The fresh store is empty, works, and keeps what is saved in it.
    QCOMPARE(notesIn(container->mainContext()).size(), 0);
    container->mainContext().insert(newNote(QStringLiteral("fresh")));
    QVERIFY(container->mainContext().save());
    // Opening the new store again must accept it: the note is there and the number of aside files
    // is still 1.
    container.reset();
    QCOMPARE(iconsIn(ModelContainer::open(path)->mainContext()), QStringList{QStringLiteral("fresh")});
    QCOMPARE(asideFiles(dir).size(), 1);
}

// Neither obstacle is a regular file, so there is no store to move aside and the container has to
// work without a file.
void TestModelContainer::storeThatCannotBeOpenedRunsInMemory_data()
{
    QTest::addColumn<bool>("fifo");
    QTest::newRow("a folder at the path") << false;
    QTest::newRow("a FIFO at the path") << true;
}

void TestModelContainer::storeThatCannotBeOpenedRunsInMemory()
{
    QFETCH(bool, fifo);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("notes.sqlite"));
    // Opening a FIFO can wait for the other end, so this row would also expose a start that hangs.
    if (fifo)
        QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    else
        QVERIFY(QDir().mkpath(path + QStringLiteral("/keep")));

    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^Could not open the notes store %1 .*in memory only")
                                                              .arg(QRegularExpression::escape(path))));
    auto container = ModelContainer::open(path);
    // An empty path is how a container says that it has no file behind it.
    QCOMPARE(container->path(), QString());
    container->mainContext().insert(newNote(QStringLiteral("kept for now")));
    // Saving succeeds against the in-memory store, so callers need no special case; the note lasts
    // as long as the container.
    QVERIFY(container->mainContext().save());
    QCOMPARE(iconsIn(container->mainContext()), QStringList{QStringLiteral("kept for now")});
    // Nothing was moved.
    struct stat st {};
    QCOMPARE(::stat(QFile::encodeName(path).constData(), &st), 0);
    // Looks at the kind of the entry, since a regular file created in its place would also satisfy
    // stat().
    QVERIFY(fifo ? S_ISFIFO(st.st_mode) : QFileInfo(path + QStringLiteral("/keep")).isDir());
    QVERIFY(asideFiles(dir).isEmpty());
}

// A lock differs from damage: the store is fine and must be neither moved aside nor replaced by an
// in-memory one. The container waits for it and merges in what was typed meanwhile.
void TestModelContainer::storeLockedAtStartOpensOnceFree()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("notes.sqlite"));
    {
        auto container = ModelContainer::open(path);
        container->mainContext().insert(new TodoItem(QStringLiteral("stored"), false, false, t0));
        QVERIFY(container->mainContext().save());
    }
    // Another program holds the store for longer than a save waits.
    sqlite::Database other;
    QVERIFY(other.open(path));
    // An exclusive lock keeps readers out as well, so not even the stored to-do can be loaded at
    // the start.
    QVERIFY(other.exec("BEGIN EXCLUSIVE"));

    FakeScheduler scheduler;
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^The notes store %1 is in use by another "
                                                                         "program \\(database is locked\\); .*tried again")
                                                              .arg(QRegularExpression::escape(path))));
    auto container = ModelContainer::open(path, &scheduler);
    ModelContext& context = container->mainContext();
    // The path is set although nothing could be read yet, which tells this state from the
    // in-memory fallback with its empty path.
    QCOMPARE(container->path(), path);
    // Nothing to show yet: an empty list would claim the stored to-do is gone.
    QVERIFY(!context.fetch<TodoItem>());
    QSignalSpy saved(&context, &ModelContext::didSave);

    context.insert(new TodoItem(QStringLiteral("typed meanwhile"), false, false, t0.addSecs(60)));
    QTest::failOnWarning(QRegularExpression(QStringLiteral("Could not save")));
    // Long enough for the first save and a retry while the lock is held. The to-do stays pending,
    // and no save warning may appear, since the lock was already reported on opening.
    scheduler.advance(ModelContext::saveDelay + ModelContext::firstRetryDelay);
    QVERIFY(context.hasChanges());

    QVERIFY(other.exec("COMMIT"));
    // The lock is gone, so the next attempt opens the store and writes the pending to-do after the
    // stored one.
    scheduler.advance(ModelContext::longestRetryDelay);
    QCOMPARE(storedTodos(path), (QStringList{QStringLiteral("stored"), QStringLiteral("typed meanwhile")}));
    const auto todos = context.fetch<TodoItem>();
    QVERIFY(todos);
    QCOMPARE(todos->size(), 2);
    QVERIFY(!saved.isEmpty()); // views over the store look again
    QCOMPARE(scheduler.pendingCount(), std::size_t(0));
}

// Each row holds the SQL that turns a current store into a newer one, and whether its to-dos can
// still be read. The first row changes the text in meta and leaves user_version alone, so that
// mark by itself has to be recognised.
void TestModelContainer::newerStoreIsShownAndNeverWritten_data()
{
    QTest::addColumn<QString>("change");
    QTest::addColumn<bool>("readable");
    QTest::newRow("newer meta version") << QStringLiteral("UPDATE meta SET value = '9.0.0' WHERE key = 'schemaVersion'") << true;
    QTest::newRow("newer user version")
        << QStringLiteral("PRAGMA user_version = 90000; UPDATE meta SET value = '9.0.0' WHERE key = 'schemaVersion'") << true;
    QTest::newRow("newer tables we cannot read")
        << QStringLiteral("DROP TABLE todo_item; CREATE TABLE todo_item (id INTEGER PRIMARY KEY, body BLOB); "
                          "PRAGMA user_version = 20100; UPDATE meta SET value = '2.1.0' WHERE key = 'schemaVersion'")
        << false;
}

// A newer store may hold data this code does not understand, so the file must stay byte for byte
// the same whether it is shown or not.
void TestModelContainer::newerStoreIsShownAndNeverWritten()
{
    QFETCH(QString, change);
    QFETCH(bool, readable);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("notes.sqlite"));
    {
        auto container = ModelContainer::open(path);
        container->mainContext().insert(new TodoItem(QStringLiteral("from the future"), false, false, t0));
        QVERIFY(container->mainContext().save());
    }
    {
        // sqlite3_exec runs every statement in the string, and the last row has four. The result
        // is compared after the close, so a failing statement does not leave the connection open.
        sqlite3* other = nullptr;
        QCOMPARE(sqlite3_open(QFile::encodeName(path).constData(), &other), SQLITE_OK);
        const int rc = sqlite3_exec(other, change.toUtf8().constData(), nullptr, nullptr, nullptr);
        sqlite3_close(other);
        QCOMPARE(rc, SQLITE_OK);
    }
    // Read after the change, so it is the newer file that has to survive.
    const QByteArray original = readFile(path);

    FakeScheduler scheduler;
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^The notes store %1 was written by a newer "
                                                                         "version of Tarvik")
                                                              .arg(QRegularExpression::escape(path))));
    auto container = ModelContainer::open(path, &scheduler);
    ModelContext& context = container->mainContext();
    // The pattern matches any warning with text in it, so after the one message on opening nothing
    // more may be logged, not even for the save refused below.
    QTest::failOnWarning(QRegularExpression(QStringLiteral(".")));
    if (readable) {
        QCOMPARE(container->path(), path);
        const auto todos = context.fetch<TodoItem>();
        QVERIFY(todos);
        QCOMPARE(todos->size(), 1);
        QCOMPARE(todos->at(0)->title(), QStringLiteral("from the future"));
        // Changes stay in memory: said once, never retried, never written.
        context.insert(new TodoItem(QStringLiteral("typed here"), false, false, t0));
        // The delayed save comes due here and must neither write nor log. The explicit save()
        // after it returns false and leaves its reason in saveError().
        scheduler.advance(ModelContext::saveDelay);
        QVERIFY(!context.save());
        QVERIFY(!context.saveError().isEmpty());
        // The stored to-do and the new one are both still shown; refusing to write does not
        // discard the change.
        QCOMPARE(context.fetch<TodoItem>()->size(), 2);
    } else {
        QCOMPARE(container->path(), QString()); // in memory beside it
    }
    // Retrying could never succeed against a newer store, so no timer may be waiting.
    QCOMPARE(scheduler.pendingCount(), std::size_t(0));
    // Closed before the comparison, so a write made while closing would be noticed as well.
    container.reset();
    QCOMPARE(readFile(path), original);
    QVERIFY(asideFiles(dir).isEmpty());
}

void TestModelContainer::unreadableRichTextIsKeptOnSave()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("notes.sqlite"));
    writeStore(path, 1);
    // The length is given because the bytes are not plain text: 18 characters plus the literal's
    // closing zero make 19. The blob must survive with the zero and the 0xff in it.
    const QByteArray damaged("\x01\x02 not rich text \xff", 19);
    {
        sqlite::Database other;
        QVERIFY(other.open(path));
        // Needs no WHERE clause, as the store was written with a single note.
        auto update = other.prepare("UPDATE note SET richText = ?1");
        QVERIFY(update.bind(1, damaged));
        QCOMPARE(update.step(), sqlite::Statement::Step::done);
    }

    auto container = ModelContainer::open(path);
    Note* note = notesIn(container->mainContext())[0];
    QVERIFY(note->richText().toPlainText().contains(QStringLiteral("not rich text")));
    // Edits a different field, so the note has to be saved while its rich text is untouched.
    note->setCodeText(QStringLiteral("edited elsewhere"));
    QVERIFY(container->mainContext().save());

    sqlite::Database raw;
    QVERIFY(raw.open(path));
    auto select = raw.prepare("SELECT richText, codeText FROM note");
    QCOMPARE(select.step(), sqlite::Statement::Step::row);
    // Compares raw bytes: encoding the shown text again would look right on screen and still fail
    // here.
    QCOMPARE(select.blob(0), damaged);
    QCOMPARE(select.text(1), QStringLiteral("edited elsewhere"));
}

// The environment variable must be set before the first call to sharedModelContainer(), since that
// call creates the one instance and settles its path. The other tests in this class open
// containers of their own and do not call it.
void TestModelContainer::sharedContainerIsOneInstanceInTheDataFolder()
{
    QTemporaryDir home;
    qputenv("XDG_DATA_HOME", QFile::encodeName(home.path()));
    ModelContainer& shared = sharedModelContainer();
    // Compares addresses, so two equal containers on one file would not pass.
    QCOMPARE(&sharedModelContainer(), &shared);
    QCOMPARE(shared.path(), home.filePath(QStringLiteral("Tarvik/notes.sqlite")));
    QVERIFY(QFileInfo::exists(shared.path()));
}

TARVIK_TEST_MAIN(TestModelContainer)
#include "test_model_container.moc"
