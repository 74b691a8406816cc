#include "model_container.h"

#include "platform/scheduler.h"
#include "platform/services.h"
#include "settings-model/note_models.h"
#include "settings-model/sqlite_db.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QStandardPaths>

#include <sqlite3.h>

#include <sys/stat.h>

#include <algorithm>

namespace tarvik {

namespace {
Q_LOGGING_CATEGORY(lcModelStore, "tarvik.store")
}

using sqlite::Statement;

namespace {

void bindDate(Statement& s, int index, const QDateTime& date)
{
    if (date.isValid())
        s.bind(index, date.toMSecsSinceEpoch());
    else
        s.bindNull(index);
}

QDateTime readDate(const Statement& s, int column)
{
    return s.isNull(column) ? QDateTime() : QDateTime::fromMSecsSinceEpoch(s.int64(column));
}

} // namespace

// ---- rows of each model ----------------------------------------------------------

template <>
struct ModelContext::Rows<Note> {
    static Statement selectAll(sqlite::Database& db)
    {
        return db.prepare("SELECT id, richText, codeText, codeLanguage, createdAt, updatedAt, icon, scrollPos, "
                          "isCodeMode FROM note ORDER BY id");
    }
    static Statement insert(sqlite::Database& db)
    {
        return db.prepare("INSERT INTO note (richText, codeText, codeLanguage, createdAt, updatedAt, icon, "
                          "scrollPos, isCodeMode) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8)");
    }
    static Statement update(sqlite::Database& db)
    {
        return db.prepare("UPDATE note SET richText = ?1, codeText = ?2, codeLanguage = ?3, createdAt = ?4, "
                          "updatedAt = ?5, icon = ?6, scrollPos = ?7, isCodeMode = ?8 WHERE id = ?9");
    }
    static Statement remove(sqlite::Database& db) { return db.prepare("DELETE FROM note WHERE id = ?1"); }

    static constexpr int idParameter = 9;

    static Note* make(const Statement& row, QObject* parent)
    {
        QTextDocumentFragment richText;
        std::optional<QByteArray> unreadable;
        if (!row.isNull(1)) {
            const QByteArray stored = row.blob(1);
            if (auto decoded = NSAttributedStringTransformer::decode(stored))
                richText = *decoded;
            else
                unreadable = stored;
        }
        auto* note = new Note(row.text(6), richText, row.text(2), readDate(row, 4), readDate(row, 5), parent);
        note->codeLanguage_ = row.text(3);
        note->scrollPos_ = row.real(7);
        note->isCodeMode_ = row.int64(8) != 0;
        note->unreadableRichText_ = std::move(unreadable);
        return note;
    }

    static bool bind(Statement& s, const Note& note)
    {
        const QByteArray richText = note.unreadableRichText_ ? *note.unreadableRichText_
                                                             : note.encodedRichText();
        bool ok = s.bind(1, richText) && s.bind(2, note.codeText_) && s.bind(3, note.codeLanguage_)
               && s.bind(6, note.icon_) && s.bind(7, note.scrollPos_) && s.bind(8, note.isCodeMode_);
        bindDate(s, 4, note.createdAt_);
        bindDate(s, 5, note.updatedAt_);
        return ok;
    }
};

template <>
struct ModelContext::Rows<TodoItem> {
    static Statement selectAll(sqlite::Database& db)
    {
        return db.prepare("SELECT id, title, isCompleted, isPriority, createdAt FROM todo_item ORDER BY id");
    }
    static Statement insert(sqlite::Database& db)
    {
        return db.prepare("INSERT INTO todo_item (title, isCompleted, isPriority, createdAt) VALUES (?1, ?2, ?3, ?4)");
    }
    static Statement update(sqlite::Database& db)
    {
        return db.prepare("UPDATE todo_item SET title = ?1, isCompleted = ?2, isPriority = ?3, createdAt = ?4 "
                          "WHERE id = ?5");
    }
    static Statement remove(sqlite::Database& db) { return db.prepare("DELETE FROM todo_item WHERE id = ?1"); }

    static constexpr int idParameter = 5;

    static TodoItem* make(const Statement& row, QObject* parent)
    {
        return new TodoItem(row.text(1), row.int64(2) != 0, row.int64(3) != 0, readDate(row, 4), parent);
    }

    static bool bind(Statement& s, const TodoItem& item)
    {
        bool ok = s.bind(1, item.title()) && s.bind(2, item.isCompleted()) && s.bind(3, item.isPriority());
        bindDate(s, 4, item.createdAt());
        return ok;
    }
};

// ---- context -------------------------------------------------------------------------

ModelContext::ModelContext(sqlite::Database& db, Scheduler* scheduler, QObject* parent)
    : QObject(parent), db_(db), scheduler_(scheduler)
{
}

ModelContext::~ModelContext()
{
    if (scheduler_)
        scheduler_->cancel(saveHandle_);
}

bool ModelContext::fitsSchemaOf(sqlite::Database& db)
{
    auto fits = [&db](auto rows) {
        using R = decltype(rows);
        return R::selectAll(db).isValid() && R::insert(db).isValid() && R::update(db).isValid()
            && R::remove(db).isValid();
    };
    return fits(Rows<Note>{}) && fits(Rows<TodoItem>{});
}

void ModelContext::adopt(PersistentModel* object)
{
    connect(object, &PersistentModel::storedValueChanged, this, &ModelContext::changed, Qt::UniqueConnection);
}

void ModelContext::changed()
{
    // Coalesced, not debounced: steady typing must not put the save off forever.
    if (scheduler_ && !scheduler_->isPending(saveHandle_))
        armSave(saveDelay);
}

void ModelContext::armSave(double seconds)
{
    scheduler_->cancel(saveHandle_);
    saveHandle_ = scheduler_->after(seconds, this, [this] {
        saveHandle_ = 0;
        save();
    });
}

void ModelContext::settleSave(bool saved)
{
    if (saved) {
        retryDelay_ = 0;
        if (scheduler_)
            scheduler_->cancel(saveHandle_);
        if (!saveError_.isEmpty()) {
            qCInfo(lcModelStore) << "Notes and to-dos are saved again.";
            saveError_.clear();
            Q_EMIT saveErrorChanged();
        }
        return;
    }
    const QString error = lastError_.isEmpty() ? QStringLiteral("unknown error") : lastError_;
    if (saveError_.isEmpty())
        qCWarning(lcModelStore).noquote()
            << QStringLiteral("Could not save notes and to-dos (%1); the changes are kept and saving is retried.").arg(error);
    if (scheduler_) {
        retryDelay_ = retryDelay_ == 0 ? firstRetryDelay : std::min(2 * retryDelay_, longestRetryDelay);
        armSave(retryDelay_);
    }
    if (saveError_ != error) {
        saveError_ = error;
        Q_EMIT saveErrorChanged();
    }
}

template <> ModelContext::Pending<Note>& ModelContext::pending<Note>() { return notes_; }
template <> ModelContext::Pending<TodoItem>& ModelContext::pending<TodoItem>() { return todos_; }
template <> const ModelContext::Pending<Note>& ModelContext::pending<Note>() const { return notes_; }
template <> const ModelContext::Pending<TodoItem>& ModelContext::pending<TodoItem>() const { return todos_; }

template <class Model>
std::optional<QList<Model*>> ModelContext::fetch(SortBy sort)
{
    auto& p = pending<Model>();
    Statement select = Rows<Model>::selectAll(db_);
    if (!select.isValid()) {
        lastError_ = db_.errorMessage();
        return std::nullopt;
    }
    QList<Model*> result;
    Statement::Step step;
    while ((step = select.step()) == Statement::Step::row) {
        const qint64 id = select.int64(0);
        Model* object = p.loaded.value(id);
        if (!object) {
            // Loaded once per row: later fetches keep the object and its unsaved edits.
            object = Rows<Model>::make(select, this);
            object->persistentId_ = id;
            object->changed_ = false;
            p.loaded.insert(id, object);
            adopt(object);
        }
        if (!p.deleted.contains(object))
            result.append(object);
    }
    if (step == Statement::Step::error) {
        lastError_ = db_.errorMessage();
        return std::nullopt;
    }
    result.append(p.inserted);
    if (sort == SortBy::createdAtAscending) {
        std::stable_sort(result.begin(), result.end(),
                         [](const Model* a, const Model* b) { return a->createdAt() < b->createdAt(); });
    }
    return result;
}

template std::optional<QList<Note*>> ModelContext::fetch<Note>(SortBy);
template std::optional<QList<TodoItem*>> ModelContext::fetch<TodoItem>(SortBy);

template <class Model>
void ModelContext::insertObject(Model* object)
{
    if (!object)
        return;
    auto& p = pending<Model>();
    if (p.deleted.removeOne(object))
        return;
    if (p.inserted.contains(object) || (object->persistentId_ != 0 && p.loaded.value(object->persistentId_) == object))
        return;
    object->setParent(this);
    p.inserted.append(object);
    adopt(object);
    changed();
}

template <class Model>
void ModelContext::removeObject(Model* object)
{
    if (!object)
        return;
    auto& p = pending<Model>();
    // A never-saved object just stops being pending; the object itself stays valid.
    if (p.inserted.removeOne(object))
        return;
    if (object->persistentId_ != 0 && p.loaded.value(object->persistentId_) == object && !p.deleted.contains(object)) {
        p.deleted.append(object);
        changed();
    }
}

void ModelContext::insert(Note* note) { insertObject(note); }
void ModelContext::insert(TodoItem* item) { insertObject(item); }
void ModelContext::remove(Note* note) { removeObject(note); }
void ModelContext::remove(TodoItem* item) { removeObject(item); }

bool ModelContext::hasChanges() const
{
    auto pendingIn = [](const auto& p) {
        if (!p.inserted.isEmpty() || !p.deleted.isEmpty())
            return true;
        return std::any_of(p.loaded.cbegin(), p.loaded.cend(), [](const auto* o) { return o->changed_; });
    };
    return pendingIn(notes_) || pendingIn(todos_);
}

namespace {

// What a save will apply to the objects once its transaction has committed.
template <class Model>
struct Written {
    QList<std::pair<Model*, qint64>> inserted;
};

} // namespace

bool ModelContext::save()
{
    const bool saved = writePending();
    settleSave(saved);
    Q_EMIT didSave();
    return saved;
}

bool ModelContext::writePending()
{
    if (!hasChanges())
        return true;

    sqlite::Transaction transaction(db_);
    if (!transaction.isActive()) {
        lastError_ = db_.errorMessage();
        return false;
    }

    auto write = [this](auto& p, auto& written) -> bool {
        using Model = std::remove_pointer_t<typename std::remove_reference_t<decltype(p.inserted)>::value_type>;
        using R = Rows<Model>;
        if (!p.deleted.isEmpty()) {
            Statement s = R::remove(db_);
            for (Model* o : p.deleted) {
                if (!s.reset() || !s.bind(1, o->persistentId_) || s.step() != Statement::Step::done)
                    return false;
            }
        }
        Statement update = R::update(db_);
        for (Model* o : std::as_const(p.loaded)) {
            if (!o->changed_ || p.deleted.contains(o))
                continue;
            if (!update.reset() || !R::bind(update, *o) || !update.bind(R::idParameter, o->persistentId_)
                || update.step() != Statement::Step::done)
                return false;
        }
        if (!p.inserted.isEmpty()) {
            Statement insert = R::insert(db_);
            for (Model* o : p.inserted) {
                if (!insert.reset() || !R::bind(insert, *o) || insert.step() != Statement::Step::done)
                    return false;
                written.inserted.append({o, db_.lastInsertRowId()});
            }
        }
        return true;
    };

    Written<Note> notesWritten;
    Written<TodoItem> todosWritten;
    if (!write(notes_, notesWritten) || !write(todos_, todosWritten) || !transaction.commit()) {
        lastError_ = db_.errorMessage();
        return false;
    }

    auto settle = [](auto& p, const auto& written) {
        for (auto* o : p.deleted) {
            p.loaded.remove(o->persistentId_);
            o->persistentId_ = 0;
        }
        p.deleted.clear();
        for (const auto& [o, id] : written.inserted) {
            o->persistentId_ = id;
            p.loaded.insert(id, o);
        }
        p.inserted.clear();
        for (auto* o : std::as_const(p.loaded))
            o->changed_ = false;
    };
    settle(notes_, notesWritten);
    settle(todos_, todosWritten);
    return true;
}

// ---- container -----------------------------------------------------------------------

namespace {

enum class Health { ready, empty, unreadable, unavailable };

struct Inspection {
    Health health;
    QString reason;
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
        return {Health::unavailable, db.errorMessage()};
    }
}

QString versionText(qint64 userVersion)
{
    return QStringLiteral("%1.%2.%3").arg(userVersion / 10000).arg(userVersion / 100 % 100).arg(userVersion % 100);
}

Inspection inspect(sqlite::Database& db)
{
    Statement version = db.prepare("PRAGMA user_version");
    if (!version.isValid() || version.step() != Statement::Step::row)
        return failure(db);
    const qint64 userVersion = version.int64(0);

    Statement tables = db.prepare("SELECT count(*) FROM sqlite_master");
    if (!tables.isValid() || tables.step() != Statement::Step::row)
        return failure(db);
    if (userVersion == 0 && tables.int64(0) == 0)
        return {Health::empty, {}};
    if (userVersion > ModelContainer::schemaUserVersion)
        return {Health::unreadable, QStringLiteral("written by a newer version, schema %1").arg(versionText(userVersion))};
    if (userVersion != ModelContainer::schemaUserVersion)
        return {Health::unreadable, QStringLiteral("not a notes store")};

    Statement meta = db.prepare("SELECT value FROM meta WHERE key = 'schemaVersion'");
    if (!meta.isValid())
        return failure(db);
    const Statement::Step step = meta.step();
    if (step == Statement::Step::error)
        return failure(db);
    if (step != Statement::Step::row || meta.text(0) != QLatin1String(ModelContainer::schemaVersion))
        return {Health::unreadable, QStringLiteral("not a notes store of schema %1").arg(ModelContainer::schemaVersion)};

    if (!ModelContext::fitsSchemaOf(db)) {
        const Inspection found = failure(db);
        if (found.health == Health::unreadable)
            return {Health::unreadable, QStringLiteral("tables do not match schema %1: %2").arg(ModelContainer::schemaVersion, found.reason)};
        return found;
    }

    Statement check = db.prepare("PRAGMA quick_check");
    if (!check.isValid() || check.step() != Statement::Step::row)
        return failure(db);
    if (check.text(0) != QLatin1String("ok"))
        return {Health::unreadable, QStringLiteral("damaged: %1").arg(check.text(0))};
    return {Health::ready, {}};
}

bool createSchema(sqlite::Database& db)
{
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
Inspection openStore(sqlite::Database& db, const QString& path)
{
    // A FIFO or device at the path would block or never end; it is not ours to move.
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) == 0 && !S_ISREG(st.st_mode))
        return {Health::unavailable, QStringLiteral("not a regular file")};
    if (!db.open(path))
        return {Health::unavailable, db.errorMessage()};
    db.setBusyTimeout(kBusyTimeoutMs);
    Inspection found = inspect(db);
    if (found.health == Health::empty) {
        if (!createSchema(db))
            return {Health::unavailable, db.errorMessage()};
        found.health = Health::ready;
    }
    if (found.health != Health::ready)
        db.close();
    return found;
}

// Renames the file (and any journal beside it) to a free "<name>.unreadable-<time>"
// name ("<name>.unreadable" without a time). Never deletes anything.
std::optional<QString> moveAside(const QString& path, const QDateTime& now)
{
    QString stem = path + QStringLiteral(".unreadable");
    if (now.isValid())
        stem += QLatin1Char('-') + now.toString(QStringLiteral("yyyyMMdd-HHmmss"));
    QString aside = stem;
    for (int n = 2; QFileInfo::exists(aside); ++n)
        aside = stem + QStringLiteral("-%1").arg(n);
    if (!QFile::rename(path, aside))
        return std::nullopt;
    // A journal left beside the new store would be replayed into it.
    for (const char* suffix : {"-journal", "-wal", "-shm"}) {
        if (QFileInfo::exists(path + QLatin1String(suffix)))
            QFile::rename(path + QLatin1String(suffix), aside + QLatin1String(suffix));
    }
    return aside;
}

} // namespace

ModelContainer::ModelContainer(std::unique_ptr<sqlite::Database> db, QString path, Scheduler* scheduler)
    : db_(std::move(db)), context_(std::make_unique<ModelContext>(*db_, scheduler)), path_(std::move(path))
{
    if (db_->isReadOnly())
        qCWarning(lcModelStore).noquote()
            << QStringLiteral("The notes store %1 can only be read; changes are kept in memory until it can be written.").arg(path_);
}

bool ModelContainer::saveBeforeQuit()
{
    db_->setBusyTimeout(kQuitBusyTimeoutMs);
    const bool saved = context_->save();
    db_->setBusyTimeout(kBusyTimeoutMs);
    if (!saved)
        qCCritical(lcModelStore).noquote()
            << QStringLiteral("Notes and to-dos could not be saved before quitting (%1); the unsaved changes are lost.")
                   .arg(context_->lastError());
    return saved;
}

ModelContainer::~ModelContainer()
{
    context_.reset(); // its statements are gone before the connection closes
}

std::unique_ptr<ModelContainer> ModelContainer::openInMemory(Scheduler* scheduler)
{
    auto db = std::make_unique<sqlite::Database>();
    if (!db->openInMemory() || !createSchema(*db))
        qCWarning(lcModelStore).noquote() << QStringLiteral("Could not even create an in-memory notes store (%1); notes cannot be kept.")
                                                 .arg(db->errorMessage());
    return std::unique_ptr<ModelContainer>(new ModelContainer(std::move(db), {}, scheduler));
}

std::unique_ptr<ModelContainer> ModelContainer::open(const QString& path, Scheduler* scheduler)
{
    auto inMemory = [scheduler](const QString& why) {
        qCWarning(lcModelStore).noquote() << why + QStringLiteral(" Notes are kept in memory only and will be lost at quit.");
        return openInMemory(scheduler);
    };

    if (path.isEmpty())
        return inMemory(QStringLiteral("No data folder for the notes store."));
    auto db = std::make_unique<sqlite::Database>();
    const QString folder = QFileInfo(path).absolutePath();
    if (!QDir().mkpath(folder))
        return inMemory(QStringLiteral("Could not create the folder %1 for the notes store.").arg(folder));

    const Inspection found = openStore(*db, path);
    if (found.health == Health::ready)
        return std::unique_ptr<ModelContainer>(new ModelContainer(std::move(db), path, scheduler));
    if (found.health == Health::unavailable)
        return inMemory(QStringLiteral("Could not open the notes store %1 (%2).").arg(path, found.reason));

    const std::optional<QString> aside = moveAside(path, scheduler ? scheduler->wallNow() : QDateTime());
    if (!aside)
        return inMemory(QStringLiteral("The notes store %1 could not be read (%2) and could not be moved aside.")
                            .arg(path, found.reason));
    const Inspection fresh = openStore(*db, path);
    if (fresh.health != Health::ready)
        return inMemory(QStringLiteral("The notes store %1 could not be read (%2); it was moved to %3, but no new store "
                                       "could be created (%4).")
                            .arg(path, found.reason, *aside, fresh.reason));
    qCWarning(lcModelStore).noquote()
        << QStringLiteral("The notes store %1 could not be read (%2); it was moved to %3 and a new empty store was started.")
               .arg(path, found.reason, *aside);
    return std::unique_ptr<ModelContainer>(new ModelContainer(std::move(db), path, scheduler));
}

QString ModelContainer::defaultPath()
{
    const QString data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    if (data.isEmpty())
        return {};
    return data + QStringLiteral("/Tarvik/notes.sqlite");
}

ModelContainer& sharedModelContainer()
{
    // Kept until the process ends: model objects must not be torn down after the
    // application object, and SQLite needs no closing for committed data.
    static ModelContainer* const container
        = ModelContainer::open(ModelContainer::defaultPath(), Services::current().scheduler).release();
    return *container;
}

} // namespace tarvik
