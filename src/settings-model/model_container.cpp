/*
 * Opens the notes database, judges its condition and keeps a container whose context works on the
 * file, on a read-only view of it or in memory. openStore inspects the file and creates the tables
 * of a new one; attach turns the verdict into a state, and settle holds or releases the context's
 * saves to match. A locked file leaves the container waiting while a timer runs attach again with
 * growing delays. A file judged unreadable is renamed before a new store takes its path.
 * saveBeforeQuit makes a last attempt to open a waiting store and then saves.
 */
#include "model_container.h"

#include "platform/scheduler.h"
#include "settings-model/sqlite_db.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QStandardPaths>

#include <sqlite3.h>

#include <sys/stat.h>

namespace tarvik {

Q_LOGGING_CATEGORY(lcModelStore, "tarvik.store")

using sqlite::Statement;

// ---- container -----------------------------------------------------------------------

namespace {

// `newer`: a later version's store, open read-only; `newerUnreadable`: one whose tables this
// version cannot read, left closed and untouched.
enum class Health { ready, empty, newer, newerUnreadable, unreadable, unavailable };

// The verdict on a file. `reason` ends up in the log and in the text given to holdSaves; for a
// newer store it names the schema version.
struct Inspection {
    Health health;
    QString reason;
    int code = 0; // SQLite's primary result code of an unavailable store
};

// Content errors mean the file itself is bad; anything else (busy, I/O, permissions)
// may pass, and the file must stay where it is.
Inspection failure(const sqlite::Database& db)
{
    switch (db.errorCode()) {
    case SQLITE_NOTADB:
    case SQLITE_CORRUPT:
    case SQLITE_FORMAT:
    case SQLITE_ERROR: // our fixed statements only fail on a schema that is not ours
    case SQLITE_MISMATCH:
    case SQLITE_RANGE:
        return {Health::unreadable, db.errorMessage()};
    default:
        // Only this branch passes the code on, because isBusy needs it to tell a lock from other
        // trouble.
        return {Health::unavailable, db.errorMessage(), db.errorCode()};
    }
}

// The reverse of versionNumber: 10203 gives "1.2.3".
QString versionText(qint64 userVersion)
{
    return QStringLiteral("%1.%2.%3").arg(userVersion / 10000).arg(userVersion / 100 % 100).arg(userVersion % 100);
}

// "major.minor.patch" as major*10000 + minor*100 + patch; none for any other text.
std::optional<qint64> versionNumber(const QString& text)
{
    const QStringList parts = text.split(QLatin1Char('.'));
    if (parts.size() != 3)
        return std::nullopt;
    qint64 number = 0;
    for (const QString& part : parts) {
        bool ok = false;
        const int n = part.toInt(&ok);
        // A part above 99 would spill into the one before it: 1.100.0 would come out as 20000, the
        // same as 2.0.0.
        if (!ok || n < 0 || n > 99)
            return std::nullopt;
        number = number * 100 + n;
    }
    return number;
}

// Judges an open database without changing it. The version number is checked before `meta` and the
// other tables are read, so a newer store whose tables differ is reported as newer and not as
// unreadable. The slowest check, over the file's content, comes last.
Inspection inspect(sqlite::Database& db)
{
    Statement version = db.prepare("PRAGMA user_version");
    if (!version.isValid() || version.step() != Statement::Step::row)
        return failure(db);
    const qint64 userVersion = version.int64(0);

    Statement tables = db.prepare("SELECT count(*) FROM sqlite_master");
    if (!tables.isValid() || tables.step() != Statement::Step::row)
        return failure(db);
    // Both must be zero: a file with version 0 that already has tables belongs to something else,
    // and must not get the notes tables added to it.
    if (userVersion == 0 && tables.int64(0) == 0)
        return {Health::empty, {}};
    if (userVersion > ModelContainer::schemaUserVersion)
        return {Health::newer, QStringLiteral("schema %1").arg(versionText(userVersion))};
    // Lower numbers end here as well, since only the exact schema version is accepted.
    if (userVersion != ModelContainer::schemaUserVersion)
        return {Health::unreadable, QStringLiteral("not a notes store")};

    Statement meta = db.prepare("SELECT value FROM meta WHERE key = 'schemaVersion'");
    if (!meta.isValid())
        return failure(db);
    const Statement::Step step = meta.step();
    if (step == Statement::Step::error)
        return failure(db);
    // The text in `meta` can show a newer store even when user_version matches. "1.0.1" gives
    // 10001, above the 10000 that createSchema writes, so it is newer; text that is no version
    // counts as 0 and goes on to the unreadable verdict below.
    if (step == Statement::Step::row && meta.text(0) != QLatin1String(ModelContainer::schemaVersion)) {
        if (versionNumber(meta.text(0)).value_or(0) > ModelContainer::schemaUserVersion)
            return {Health::newer, QStringLiteral("schema %1").arg(meta.text(0))};
    }
    if (step != Statement::Step::row || meta.text(0) != QLatin1String(ModelContainer::schemaVersion))
        return {Health::unreadable, QStringLiteral("not a notes store of schema %1").arg(ModelContainer::schemaVersion)};

    if (!ModelContext::fitsSchemaOf(db)) {
        // The test can also fail because of a lock or an I/O error, so the SQLite error decides:
        // only a content error condemns the file, and the rest is returned as unavailable.
        const Inspection found = failure(db);
        if (found.health == Health::unreadable)
            return {Health::unreadable, QStringLiteral("tables do not match schema %1: %2").arg(ModelContainer::schemaVersion, found.reason)};
        return found;
    }

    // SQLite answers with the single row "ok" for a sound file and otherwise with rows describing
    // problems; the first of them is enough for the reason.
    Statement check = db.prepare("PRAGMA quick_check");
    if (!check.isValid() || check.step() != Statement::Step::row)
        return failure(db);
    if (check.text(0) != QLatin1String("ok"))
        return {Health::unreadable, QStringLiteral("damaged: %1").arg(check.text(0))};
    return {Health::ready, {}};
}

// The literals '1.0.0' and 10000 must agree with schemaVersion and schemaUserVersion, or inspect
// will not find a store made here ready the next time it is opened.
bool createSchema(sqlite::Database& db)
{
    // The tables and user_version are committed together. If the program dies halfway, the file
    // still has version 0 and no tables, so the next inspect finds it empty and not half made.
    sqlite::Transaction transaction(db);
    return transaction.isActive()
        && db.exec("CREATE TABLE meta (key TEXT PRIMARY KEY NOT NULL, value TEXT NOT NULL);"
                   "INSERT INTO meta (key, value) VALUES ('schemaVersion', '1.0.0');"
                   "CREATE TABLE note ("
                   " id INTEGER PRIMARY KEY AUTOINCREMENT,"
                   " richText BLOB,"
                   " codeText TEXT NOT NULL DEFAULT '',"
                   " codeLanguage TEXT NOT NULL DEFAULT 'markdown',"
                   " createdAt INTEGER,"
                   " updatedAt INTEGER,"
                   " icon TEXT NOT NULL DEFAULT 'circle',"
                   " scrollPos REAL DEFAULT 0," // SQLite stores NaN as NULL
                   " isCodeMode INTEGER NOT NULL DEFAULT 0);"
                   "CREATE TABLE todo_item ("
                   " id INTEGER PRIMARY KEY AUTOINCREMENT,"
                   " title TEXT NOT NULL,"
                   " isCompleted INTEGER NOT NULL,"
                   " isPriority INTEGER NOT NULL,"
                   " createdAt INTEGER);"
                   "PRAGMA user_version = 10000;")
        && transaction.commit();
}

// Routine saves wait this long for a reader's lock, then retry later; the last save
// before quitting waits longer.
constexpr int kBusyTimeoutMs = 250;
constexpr int kQuitBusyTimeoutMs = 3000;

// Opens a usable store at path, creating it when the file is new.
Inspection openStore(sqlite::Database& db, const QString& path, int busyTimeoutMs)
{
    // A FIFO or device at the path would block or never end; it is not ours to move.
    struct stat st {};
    // When stat fails, as for a file that does not exist yet, the open goes ahead. stat follows
    // symbolic links, so a link to a regular file passes.
    if (::stat(QFile::encodeName(path).constData(), &st) == 0 && !S_ISREG(st.st_mode))
        return {Health::unavailable, QStringLiteral("not a regular file")};
    if (!db.open(path))
        return {Health::unavailable, db.errorMessage(), db.errorCode()};
    // Set before inspect, whose first read can already meet another program's lock.
    db.setBusyTimeout(busyTimeoutMs);
    Inspection found = inspect(db);
    if (found.health == Health::empty) {
        if (!createSchema(db))
            return {Health::unavailable, db.errorMessage(), db.errorCode()};
        found.health = Health::ready;
    }
    // Any verdict but ready gives up the writable connection here: an unreadable file is about to
    // be renamed by attach, and a newer one is opened again below without write access.
    if (found.health != Health::ready)
        db.close();
    if (found.health == Health::newer) {
        // Read through a connection that cannot write: shown, never changed.
        if (!db.openReadOnly(path))
            return {Health::unavailable, db.errorMessage(), db.errorCode()};
        db.setBusyTimeout(busyTimeoutMs);
        if (!ModelContext::canReadSchemaOf(db)) {
            db.close();
            return {Health::newerUnreadable, found.reason};
        }
    }
    return found;
}

// Only a lock is worth waiting for; other failures, such as missing permissions, send attach to
// the in-memory store at once.
bool isBusy(const Inspection& found)
{
    return found.health == Health::unavailable && (found.code == SQLITE_BUSY || found.code == SQLITE_LOCKED);
}

// Renames the file (and any journal beside it) to a free "<name>.unreadable-<time>"
// name ("<name>.unreadable" without a time). Never deletes anything.
std::optional<QString> moveAside(const QString& path, const QDateTime& now)
{
    QString stem = path + QStringLiteral(".unreadable");
    if (now.isValid())
        stem += QLatin1Char('-') + now.toString(QStringLiteral("yyyyMMdd-HHmmss"));
    QString aside = stem;
    // A taken name gets "-2", then "-3", so two stores moved aside within the same second do not
    // collide.
    for (int n = 2; QFileInfo::exists(aside); ++n)
        aside = stem + QStringLiteral("-%1").arg(n);
    // The main file goes first: if it cannot be renamed, nothing has moved and its journals are
    // still beside it.
    if (!QFile::rename(path, aside))
        return std::nullopt;
    // A journal left beside the new store would be replayed into it.
    for (const char* suffix : {"-journal", "-wal", "-shm"}) {
        // The suffix is kept on the new name, so SQLite still finds the journal that belongs to
        // the moved file.
        if (QFileInfo::exists(path + QLatin1String(suffix)))
            QFile::rename(path + QLatin1String(suffix), aside + QLatin1String(suffix));
    }
    return aside;
}

// Starts with a space because it is appended to a complete sentence.
constexpr char kInMemory[] = " Notes are kept in memory only and will be lost at quit.";

} // namespace

// The context is bound to *db_ while that connection is still closed, so both factories call
// settle or attach before they hand the container out. Later attempts reopen the same Database
// object, which keeps the context's reference valid.
ModelContainer::ModelContainer(std::unique_ptr<sqlite::Database> db, QString path, Scheduler* scheduler)
    : db_(std::move(db)), context_(std::make_unique<ModelContext>(*db_, scheduler)), path_(std::move(path)),
      scheduler_(scheduler)
{
}

// Records the state and brings saving into line with it: waiting and readOnly hold saves and give
// the reason, open and inMemory release them. For open and readOnly the caller must have opened
// db_ already; inMemory opens its own database here.
void ModelContainer::settle(State state, const QString& reason)
{
    state_ = state;
    switch (state) {
    case State::open:
        // A store can be ready without being writable, for example through file permissions,
        // because inspect only reads.
        if (db_->isReadOnly())
            qCWarning(lcModelStore).noquote()
                << QStringLiteral("The notes store %1 can only be read; changes are kept in memory until it can be written.").arg(path_);
        context_->releaseSaves();
        break;
    case State::waiting:
        context_->holdSaves(reason);
        break;
    case State::readOnly:
        context_->holdSaves(reason);
        // What was fetched while the store was not open is worth fetching again.
        Q_EMIT context_->didSave();
        break;
    case State::inMemory:
        // From here on the container no longer stands for a file, so it reports no path.
        path_.clear();
        if (!db_->openInMemory() || !createSchema(*db_))
            qCWarning(lcModelStore).noquote()
                << QStringLiteral("Could not even create an in-memory notes store (%1); notes cannot be kept.").arg(db_->errorMessage());
        context_->releaseSaves();
        break;
    }
}

// One complete attempt to open the store, made at start, on each retry and once more at quit.
// `quiet` silences only the message about a busy store, so that retries do not repeat it; the
// other warnings still appear.
void ModelContainer::attach(bool quiet, int busyTimeoutMs)
{
    const QString path = path_;
    const Inspection found = openStore(*db_, path, busyTimeoutMs);
    switch (found.health) {
    case Health::ready:
    // openStore turns empty into ready once the tables exist, so this case only completes the
    // switch.
    case Health::empty:
        settle(State::open, {});
        return;
    case Health::newer: {
        const QString why = QStringLiteral("The notes store %1 was written by a newer version of Tarvik (%2); it is shown "
                                           "read-only and changes made here are not saved.")
                                .arg(path, found.reason);
        qCWarning(lcModelStore).noquote() << why;
        settle(State::readOnly, why);
        return;
    }
    case Health::unavailable:
        // Without a scheduler nothing could try again later, so a busy store is then handled like
        // any other that cannot be opened.
        if (isBusy(found) && scheduler_) {
            const QString why = QStringLiteral("The notes store %1 is in use by another program (%2); it is tried again "
                                               "shortly, and notes and to-dos changed meanwhile are kept until it opens.")
                                    .arg(path, found.reason);
            if (!quiet)
                qCWarning(lcModelStore).noquote() << why;
            settle(State::waiting, why);
            retryOpen();
            return;
        }
        qCWarning(lcModelStore).noquote()
            << QStringLiteral("Could not open the notes store %1 (%2).").arg(path, found.reason) + QLatin1String(kInMemory);
        settle(State::inMemory, {});
        return;
    case Health::newerUnreadable:
        qCWarning(lcModelStore).noquote()
            << QStringLiteral("The notes store %1 was written by a newer version of Tarvik (%2) whose tables this version "
                              "cannot read; it is left as it is.")
                       .arg(path, found.reason)
                   + QLatin1String(kInMemory);
        settle(State::inMemory, {});
        return;
    case Health::unreadable:
        // Only an unreadable store gets past the switch; what follows moves it away and starts a
        // new one.
        break;
    }

    // openStore has closed the connection by now. Without a scheduler there is no clock, and the
    // invalid time gives a name without one.
    const std::optional<QString> aside = moveAside(path, scheduler_ ? scheduler_->wallNow() : QDateTime());
    if (!aside) {
        qCWarning(lcModelStore).noquote()
            << QStringLiteral("The notes store %1 could not be read (%2) and could not be moved aside.").arg(path, found.reason)
                   + QLatin1String(kInMemory);
        settle(State::inMemory, {});
        return;
    }
    // The path is free after the rename, so this normally finds an empty database and creates the
    // tables in it.
    const Inspection fresh = openStore(*db_, path, busyTimeoutMs);
    if (fresh.health != Health::ready) {
        qCWarning(lcModelStore).noquote()
            << QStringLiteral("The notes store %1 could not be read (%2); it was moved to %3, but no new store could be "
                              "created (%4).")
                       .arg(path, found.reason, *aside, fresh.reason)
                   + QLatin1String(kInMemory);
        settle(State::inMemory, {});
        return;
    }
    qCWarning(lcModelStore).noquote()
        << QStringLiteral("The notes store %1 could not be read (%2); it was moved to %3 and a new empty store was started.")
               .arg(path, found.reason, *aside);
    settle(State::open, {});
}

void ModelContainer::retryOpen()
{
    // The delays run 1, 2, 4 and so on times firstRetryDelay, and stay at longestRetryDelay once
    // they reach it.
    retryDelay_ = retryDelay_ == 0 ? ModelContext::firstRetryDelay : std::min(2 * retryDelay_, ModelContext::longestRetryDelay);
    retryHandle_ = scheduler_->after(retryDelay_, context_.get(), [this] {
        // Cleared before attach, because attach may schedule the next try and store its handle
        // here; clearing afterwards would lose that handle and the retry could not be cancelled.
        retryHandle_ = 0;
        attach(true, kBusyTimeoutMs);
        if (state_ == State::open)
            qCInfo(lcModelStore).noquote() << QStringLiteral("The notes store %1 is open now.").arg(path_);
    });
}

bool ModelContainer::saveBeforeQuit()
{
    // A store still waiting gets one last try with the longer lock wait. The pending retry is
    // cancelled first, as this attempt takes its place.
    if (state_ == State::waiting) {
        if (scheduler_)
            scheduler_->cancel(retryHandle_);
        attach(true, kQuitBusyTimeoutMs);
        // If the file is still busy, attach has scheduled another retry, which must not run during
        // quitting.
        if (scheduler_)
            scheduler_->cancel(retryHandle_);
    }
    // With no changes there is nothing to lose, so a read-only store counts as saved; with
    // changes, save() decides the result.
    if (state_ == State::readOnly && !context_->hasChanges())
        return true;
    db_->setBusyTimeout(kQuitBusyTimeoutMs);
    const bool saved = context_->save();
    // Back to the short wait, so that a save after this call does not block for up to three
    // seconds.
    db_->setBusyTimeout(kBusyTimeoutMs);
    if (!saved)
        qCCritical(lcModelStore).noquote()
            << QStringLiteral("Notes and to-dos could not be saved before quitting (%1); the unsaved changes are lost.")
                   .arg(context_->lastError());
    return saved;
}

ModelContainer::~ModelContainer()
{
    // The retry's callback uses `this`, so it must not fire once the container is gone.
    if (scheduler_)
        scheduler_->cancel(retryHandle_);
    context_.reset(); // its statements are gone before the connection closes
}

std::unique_ptr<ModelContainer> ModelContainer::openInMemory(Scheduler* scheduler)
{
    auto container = std::unique_ptr<ModelContainer>(new ModelContainer(std::make_unique<sqlite::Database>(), {}, scheduler));
    container->settle(State::inMemory, {});
    return container;
}

// The result is not null on any path: without a usable path or folder it is an in-memory store,
// and attach deals with trouble in the file itself.
std::unique_ptr<ModelContainer> ModelContainer::open(const QString& path, Scheduler* scheduler)
{
    if (path.isEmpty()) {
        qCWarning(lcModelStore).noquote() << QStringLiteral("No data folder for the notes store.") + QLatin1String(kInMemory);
        return openInMemory(scheduler);
    }
    const QString folder = QFileInfo(path).absolutePath();
    if (!QDir().mkpath(folder)) {
        qCWarning(lcModelStore).noquote()
            << QStringLiteral("Could not create the folder %1 for the notes store.").arg(folder) + QLatin1String(kInMemory);
        return openInMemory(scheduler);
    }
    auto container = std::unique_ptr<ModelContainer>(new ModelContainer(std::make_unique<sqlite::Database>(), path, scheduler));
    container->attach(false, kBusyTimeoutMs);
    return container;
}

// Returns an empty path when there is no data folder, which open takes as the sign to stay in
// memory.
QString ModelContainer::defaultPath()
{
    const QString data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    if (data.isEmpty())
        return {};
    return data + QStringLiteral("/Tarvik/notes.sqlite");
}

namespace {
Scheduler* g_sharedScheduler = nullptr;
}

// Must be called before the first sharedModelContainer(), which reads the pointer once when it
// creates the container; a later call does not reach it. The scheduler is not owned here and has
// to stay valid as long as the container uses it.
void installSharedModelContainerScheduler(Scheduler* scheduler)
{
    g_sharedScheduler = scheduler;
}

ModelContainer& sharedModelContainer()
{
    // Kept until the process ends: model objects must not be torn down after the
    // application object, and SQLite needs no closing for committed data.
    static ModelContainer* const container
        = ModelContainer::open(ModelContainer::defaultPath(), g_sharedScheduler).release();
    return *container;
}

} // namespace tarvik
