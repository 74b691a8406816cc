/*
 * Turns pending changes of notes and to-dos into SQL and rows back into objects, keeping one
 * object per row id. A per-model row adapter supplies the statements and column mapping, so
 * fetching, inserting, removing and writing are each written once as a template. Edits and
 * insertions arm a single timer when there is a scheduler; when it fires, the save writes
 * deletions, updates and insertions in one transaction. Bookkeeping in the loaded, inserted and
 * deleted collections changes only after the commit, which is what lets a failed save be repeated
 * as it was. Everything that uses the scheduler must tolerate its absence.
 */
#include "model_container.h"

#include "platform/scheduler.h"
#include "settings-model/note_models.h"
#include "settings-model/sqlite_db.h"

#include <QDateTime>
#include <QLoggingCategory>

#include <sqlite3.h>

#include <algorithm>

namespace tarvik {

Q_DECLARE_LOGGING_CATEGORY(lcModelStore)

using sqlite::Statement;

namespace {

// An invalid date is stored as NULL, and readDate turns NULL back into an invalid date. Valid ones
// are milliseconds since the epoch, so one second past it is stored as 1000.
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
    // make() reads these columns by position, counting from 0, so a change in their order must be
    // made there too. Ordering by id gives fetches a repeatable order.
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

    // The id follows the eight values in UPDATE, so bind() can fill parameters 1 to 8 for both
    // INSERT and UPDATE, and the caller adds the id only for UPDATE.
    static constexpr int idParameter = 9;

    // Needs a statement standing on a row. A NULL rich text gives an empty fragment, while bytes
    // that fail to decode are kept beside the text shown for them.
    static Note* make(const Statement& row, QObject* parent)
    {
        QTextDocumentFragment richText;
        QTextDocumentFragment head;
        std::optional<QByteArray> unreadable;
        if (!row.isNull(1)) {
            const QByteArray stored = row.blob(1);
            if (auto decoded = NSAttributedStringTransformer::decode(stored, &head)) {
                richText = *decoded;
            } else {
                // Shown as the text it holds; the stored bytes stay as they are until an edit.
                unreadable = stored;
                richText = QTextDocumentFragment::fromPlainText(QString::fromUtf8(stored));
            }
        }
        auto* note = new Note(row.text(6), richText, row.text(2), readDate(row, 4), readDate(row, 5), parent);
        note->codeLanguage_ = row.text(3);
        note->scrollPos_ = row.real(7);
        note->isCodeMode_ = row.int64(8) != 0;
        note->unreadableRichText_ = std::move(unreadable);
        // A tile previews the note without reading it whole again.
        if (!head.isEmpty())
            note->richTextDerived_ = QVariant::fromValue(head);
        return note;
    }

    // Undecodable bytes are written back just as they were read, so saving a note for a new icon,
    // say, does not replace its stored text with the plain-text rendering.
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

// Same contract as the note rows: parameters 1 to 4 are shared by INSERT and UPDATE, and the id
// comes last as 5.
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

// The timers' callbacks capture this context, so they are cancelled before it goes. The scheduler
// must therefore outlive the context.
ModelContext::~ModelContext()
{
    if (scheduler_) {
        scheduler_->cancel(saveHandle_);
        scheduler_->cancel(lookAgainHandle_);
    }
}

// Only a busy or locked store earns another look; other errors are just recorded. Several fetches
// failing together share one timer. Repeated failures wait 2, 4, 8, 16, 32 and then 60 seconds,
// since doubling 32 would exceed the cap.
void ModelContext::fetchFailed()
{
    lastError_ = db_.errorMessage();
    const int code = db_.errorCode();
    if (!scheduler_ || (code != SQLITE_BUSY && code != SQLITE_LOCKED) || scheduler_->isPending(lookAgainHandle_))
        return;
    // Another program's write holds the store: what views could not read is read again.
    lookAgainDelay_ = lookAgainDelay_ == 0 ? firstRetryDelay : std::min(2 * lookAgainDelay_, longestRetryDelay);
    lookAgainHandle_ = scheduler_->after(lookAgainDelay_, this, [this] {
        // Cleared before the signal, so that a view which fetches in response and fails again can
        // arm the next look.
        lookAgainHandle_ = 0;
        Q_EMIT didSave();
    });
}

// Statements are prepared but never stepped, so no row is touched. Checking stops at the first
// failure, which leaves that statement's error on the database.
bool ModelContext::fitsSchemaOf(sqlite::Database& db)
{
    // The argument is an empty object that only carries the row type into the lambda.
    auto fits = [&db](auto rows) {
        using R = decltype(rows);
        return R::selectAll(db).isValid() && R::insert(db).isValid() && R::update(db).isValid()
            && R::remove(db).isValid();
    };
    return fits(Rows<Note>{}) && fits(Rows<TodoItem>{});
}

// An object can come here twice, for instance when it is inserted again after its deletion was
// saved. The unique connection keeps one edit from being reported twice.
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

// Callers check that there is a scheduler. Cancelling first keeps at most one save timer, whether
// it was armed for a change or for a retry; an edit made during a retry wait does not shorten that
// wait.
void ModelContext::armSave(double seconds)
{
    scheduler_->cancel(saveHandle_);
    saveHandle_ = scheduler_->after(seconds, this, [this] {
        saveHandle_ = 0;
        save();
    });
}

// Success resets the delay and drops a timer that an explicit save has made needless. Failure
// doubles the delay up to the cap, but without a scheduler it only records the error and the next
// save() call is the retry.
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
    // Tested before saveError_ is set below: only the step from no error to an error is logged,
    // while a later change of the error text is still signalled.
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

// These map a model type to its bookkeeping. They must stay above the templates that call
// pending(), because a specialization has to be declared before its first use.
template <> ModelContext::Pending<Note>& ModelContext::pending<Note>() { return notes_; }
template <> ModelContext::Pending<TodoItem>& ModelContext::pending<TodoItem>() { return todos_; }
template <> const ModelContext::Pending<Note>& ModelContext::pending<Note>() const { return notes_; }
template <> const ModelContext::Pending<TodoItem>& ModelContext::pending<TodoItem>() const { return todos_; }

// Merges stored rows with pending state: known ids yield their existing objects, rows awaiting
// deletion are skipped, and unsaved insertions are added at the end. An error midway returns
// nothing rather than a partial list; objects made by then stay in loaded and are reused by the
// next fetch.
template <class Model>
std::optional<QList<Model*>> ModelContext::fetch(SortBy sort)
{
    auto& p = pending<Model>();
    Statement select = Rows<Model>::selectAll(db_);
    if (!select.isValid()) {
        fetchFailed();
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
            // Cleared before adopt() connects the object, so loading a row neither counts as an
            // edit nor arms a save.
            object->changed_ = false;
            p.loaded.insert(id, object);
            adopt(object);
        }
        if (!p.deleted.contains(object))
            result.append(object);
    }
    if (step == Statement::Step::error) {
        fetchFailed();
        return std::nullopt;
    }
    // A fetch that succeeds ends the run of failures, so the next one starts again at the first
    // delay.
    lookAgainDelay_ = 0;
    result.append(p.inserted);
    if (sort == SortBy::createdAtAscending) {
        // Being stable, the sort leaves equal creation times in id order, with pending insertions
        // after stored rows.
        std::stable_sort(result.begin(), result.end(),
                         [](const Model* a, const Model* b) { return a->createdAt() < b->createdAt(); });
    }
    return result;
}

// The template's body is visible only here, so other sources link against these two
// instantiations.
template std::optional<QList<Note*>> ModelContext::fetch<Note>(SortBy);
template std::optional<QList<TodoItem*>> ModelContext::fetch<TodoItem>(SortBy);

// Null and objects already held are ignored. Inserting an object that awaits deletion merely
// cancels the deletion: it is still in loaded, with its id and any unsaved edits. Otherwise the
// context becomes its parent, and so its owner.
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
    // Comparing pointers as well as ids rejects an object this context did not load, even if its
    // id matches a row here. The object stays in loaded until the deletion commits, so a fetch
    // before then finds it instead of building a second one.
    if (object->persistentId_ != 0 && p.loaded.value(object->persistentId_) == object && !p.deleted.contains(object)) {
        p.deleted.append(object);
        changed();
    }
}

void ModelContext::insert(Note* note) { insertObject(note); }
void ModelContext::insert(TodoItem* item) { insertObject(item); }
void ModelContext::remove(Note* note) { removeObject(note); }
void ModelContext::remove(TodoItem* item) { removeObject(item); }

// Edits have no list of their own, so when nothing is inserted or deleted the loaded objects are
// scanned for a changed flag.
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

// The reason must not be empty, because an empty string means no hold. A later edit may still arm
// the timer, but the save it triggers ends in the held branch of save().
void ModelContext::holdSaves(const QString& reason)
{
    holdReason_ = reason;
    if (scheduler_)
        scheduler_->cancel(saveHandle_);
    retryDelay_ = 0;
}

void ModelContext::releaseSaves()
{
    if (holdReason_.isEmpty())
        return;
    // Cleared first, or save() would still take the held branch and write nothing.
    holdReason_.clear();
    save();
}

bool ModelContext::canReadSchemaOf(sqlite::Database& db)
{
    return Rows<Note>::selectAll(db).isValid() && Rows<TodoItem>::selectAll(db).isValid();
}

// Under a hold the result is true only if nothing is pending, and the hold reason becomes the save
// error only once there is something to lose. Otherwise the error state is settled before didSave,
// so listeners read the outcome of this save.
bool ModelContext::save()
{
    if (!holdReason_.isEmpty()) {
        // Said once by the container; nothing to retry until it lifts the hold.
        lastError_ = holdReason_;
        if (saveError_ != holdReason_ && hasChanges()) {
            saveError_ = holdReason_;
            Q_EMIT saveErrorChanged();
        }
        Q_EMIT didSave();
        return !hasChanges();
    }
    const bool saved = writePending();
    settleSave(saved);
    Q_EMIT didSave();
    return saved;
}

// With nothing pending it succeeds without opening a transaction. On failure no object or list has
// been altered, so the next attempt starts from the same pending set.
bool ModelContext::writePending()
{
    if (!hasChanges())
        return true;

    sqlite::Transaction transaction(db_);
    if (!transaction.isActive()) {
        lastError_ = db_.errorMessage();
        return false;
    }

    // Runs once per model, deducing the type from the element type of the inserted list. Each
    // prepared statement is reset and rebound for every object it serves.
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
            // An edited object that is also being deleted needs no update, as its row was removed
            // just above.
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
                // Read right after each insertion, since the next one replaces it. The ids are set
                // aside rather than given to the objects because the transaction may still fail.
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

    // Deletions are settled before insertions because SQLite may reuse a row id. If row 7 is
    // deleted and a new object receives id 7, the reverse order would drop the new object from
    // loaded. Resetting a deleted object's id to 0 lets it be inserted again later as a new row.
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

} // namespace tarvik
