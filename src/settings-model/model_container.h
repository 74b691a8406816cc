#pragma once

#include <QHash>
#include <QList>
#include <QObject>
#include <QString>

#include <cstdint>
#include <memory>
#include <optional>

namespace tarvik {

class Note;
class PersistentModel;
class Scheduler;
class TodoItem;

namespace sqlite {
class Database;
}

// The unit of work over the store: objects are loaded once per row (a second fetch gives
// the same objects), inserts, deletions and changed objects stay pending until save(),
// which writes them in one transaction. Fetches see the pending inserts and deletions.
// Owns every object it fetched or was given.
//
// Given a scheduler, the context saves by itself soon after each change (the changes of
// saveDelay seconds go in one transaction). A save that fails keeps everything pending,
// is reported once on standard error and in saveError, and is retried with a growing delay.
class ModelContext : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString saveError READ saveError NOTIFY saveErrorChanged)
public:
    enum class SortBy { none, createdAtAscending };

    static constexpr double saveDelay = 1.0;
    static constexpr double firstRetryDelay = 2.0;
    static constexpr double longestRetryDelay = 60.0;

    explicit ModelContext(sqlite::Database& db, Scheduler* scheduler = nullptr, QObject* parent = nullptr);
    ~ModelContext() override;

    // Model is Note or TodoItem. None when the store cannot be read; when another program
    // holds it just then, views are told to look again shortly (didSave).
    template <class Model>
    std::optional<QList<Model*>> fetch(SortBy sort = SortBy::none);

    void insert(Note* note);
    void insert(TodoItem* item);
    void remove(Note* note);
    void remove(TodoItem* item);

    bool hasChanges() const;
    // All pending changes in one transaction; on failure nothing is written and
    // everything stays pending.
    bool save();
    QString lastError() const { return lastError_; }
    // Whether every statement the context runs can be prepared on `db`: false (with the
    // database's error set) when a table or column it uses is missing.
    static bool fitsSchemaOf(sqlite::Database& db);

    // Why the last save failed; empty once a save succeeds.
    QString saveError() const { return saveError_; }

    // While held, a save writes nothing and is not retried: the store has not opened yet,
    // or it belongs to a newer version. Changes stay pending; `reason` is the save error.
    void holdSaves(const QString& reason);
    // Ends the hold and saves what is pending at once.
    void releaseSaves();
    bool savesHeld() const { return !holdReason_.isEmpty(); }
    // Whether the rows can be read from `db` (its tables may have more than this program uses).
    static bool canReadSchemaOf(sqlite::Database& db);

Q_SIGNALS:
    void saveErrorChanged();
    // After every save, written or not: views over fetched objects look again.
    void didSave();

private:
    template <class Model>
    struct Pending {
        QHash<qint64, Model*> loaded; // persistent id -> object
        QList<Model*> inserted;
        QList<Model*> deleted;
    };

    template <class Model> struct Rows; // a model's table, defined with the context

    bool writePending();
    void fetchFailed();
    void adopt(PersistentModel* object);
    void changed();
    void settleSave(bool saved);
    void armSave(double seconds);

    sqlite::Database& db_;
    Scheduler* scheduler_ = nullptr;
    std::uint64_t saveHandle_ = 0;
    double retryDelay_ = 0;
    std::uint64_t lookAgainHandle_ = 0;
    double lookAgainDelay_ = 0;
    Pending<Note> notes_;
    Pending<TodoItem> todos_;
    QString lastError_;
    QString saveError_;
    QString holdReason_;

    template <class Model> Pending<Model>& pending();
    template <class Model> const Pending<Model>& pending() const;
    template <class Model> void insertObject(Model* object);
    template <class Model> void removeObject(Model* object);
};

class ModelContainer {
public:
    static constexpr const char* schemaVersion = "1.0.0";
    static constexpr int schemaUserVersion = 10000; // 1.0.0 as major*10000 + minor*100 + patch

    // Never fails. A store that cannot be read (or lacks a table or column this program
    // uses) is moved aside (never deleted) and a fresh one started at `path`; when no file
    // store can be had, the store lives in memory. Either is reported on standard error.
    // A path that is not a regular file is left alone. A store of a newer schema is shown
    // read-only and never written. `scheduler` turns on saving soon after each change, and
    // retrying a store that another program holds at start: until it opens nothing can be
    // fetched, and changes made meanwhile are written once it does.
    static std::unique_ptr<ModelContainer> open(const QString& path, Scheduler* scheduler = nullptr);
    static std::unique_ptr<ModelContainer> openInMemory(Scheduler* scheduler = nullptr);

    // The last save, waiting longer for other readers; false (and reported) when changes
    // remain unsaved.
    bool saveBeforeQuit();

    ~ModelContainer();
    ModelContainer(const ModelContainer&) = delete;
    ModelContainer& operator=(const ModelContainer&) = delete;

    ModelContext& mainContext() { return *context_; }
    // The file in use; empty when the store is in memory.
    QString path() const { return path_; }

    // $XDG_DATA_HOME/Tarvik/notes.sqlite
    static QString defaultPath();

private:
    enum class State { open, waiting, readOnly, inMemory };
    ModelContainer(std::unique_ptr<sqlite::Database> db, QString path, Scheduler* scheduler);

    // Opens the file into db_ and settles the state; `quiet` leaves a store that is still
    // held by another program unreported.
    void attach(bool quiet, int busyTimeoutMs);
    void settle(State state, const QString& reason);
    void retryOpen();

    std::unique_ptr<sqlite::Database> db_;
    std::unique_ptr<ModelContext> context_;
    QString path_;
    Scheduler* scheduler_ = nullptr;
    State state_ = State::open;
    std::uint64_t retryHandle_ = 0;
    double retryDelay_ = 0;
};

// The one container of the process, opened at defaultPath() on first use with the
// scheduler the program's start-up installed (none before that).
ModelContainer& sharedModelContainer();
void installSharedModelContainerScheduler(Scheduler* scheduler);

} // namespace tarvik
