/*
 * Owns SQLite's C handles through move-only classes. A Database opens one connection and prepares
 * statements on it; a Statement is then bound, stepped and read, and finalizes its handle on
 * destruction. Failures come back as false, an invalid Statement or Step::error, and the reason is
 * read from the Database. A Transaction keeps a reference to its Database, which must therefore
 * outlive it.
 */
#include "sqlite_db.h"

#include <QFile>

#include <sqlite3.h>

#include <utility>

namespace tarvik::sqlite {

Statement::~Statement()
{
    sqlite3_finalize(stmt_);
}

// The source is left with null, so just one object finalizes the handle.
Statement::Statement(Statement&& other) noexcept : stmt_(std::exchange(other.stmt_, nullptr)) { }

Statement& Statement::operator=(Statement&& other) noexcept
{
    if (this != &other) {
        sqlite3_finalize(stmt_);
        stmt_ = std::exchange(other.stmt_, nullptr);
    }
    return *this;
}

bool Statement::bindNull(int index)
{
    return stmt_ && sqlite3_bind_null(stmt_, index) == SQLITE_OK;
}

bool Statement::bind(int index, qint64 value)
{
    return stmt_ && sqlite3_bind_int64(stmt_, index, value) == SQLITE_OK;
}

bool Statement::bind(int index, double value)
{
    return stmt_ && sqlite3_bind_double(stmt_, index, value) == SQLITE_OK;
}

bool Statement::bind(int index, const QString& value)
{
    const QByteArray utf8 = value.toUtf8();
    // SQLITE_TRANSIENT makes SQLite copy the bytes during the call; utf8 is gone once this
    // returns.
    return stmt_ && sqlite3_bind_text64(stmt_, index, utf8.constData(), sqlite3_uint64(utf8.size()),
                                        SQLITE_TRANSIENT, SQLITE_UTF8) == SQLITE_OK;
}

bool Statement::bind(int index, const QByteArray& blob)
{
    // A null pointer would store NULL, not an empty blob.
    static const char empty = 0;
    const char* data = blob.isEmpty() ? &empty : blob.constData();
    return stmt_ && sqlite3_bind_blob64(stmt_, index, data, sqlite3_uint64(blob.size()), SQLITE_TRANSIENT) == SQLITE_OK;
}

Statement::Step Statement::step()
{
    if (!stmt_)
        return Step::error;
    // Busy, constraint and other failures all become error. Database::errorCode() tells them apart
    // until another call on the connection replaces the code.
    switch (sqlite3_step(stmt_)) {
    case SQLITE_ROW:
        return Step::row;
    case SQLITE_DONE:
        return Step::done;
    default:
        return Step::error;
    }
}

bool Statement::reset()
{
    if (!stmt_)
        return false;
    // sqlite3_reset() keeps the bound values. Clearing them makes a parameter left unbound on the
    // next run NULL instead of the previous run's value.
    sqlite3_clear_bindings(stmt_);
    // The result repeats the failure of the last step, so false can follow a failed step() even
    // though the statement is rewound.
    return sqlite3_reset(stmt_) == SQLITE_OK;
}

bool Statement::isNull(int column) const
{
    return !stmt_ || sqlite3_column_type(stmt_, column) == SQLITE_NULL;
}

qint64 Statement::int64(int column) const
{
    return stmt_ ? sqlite3_column_int64(stmt_, column) : 0;
}

double Statement::real(int column) const
{
    return stmt_ ? sqlite3_column_double(stmt_, column) : 0.0;
}

QString Statement::text(int column) const
{
    if (!stmt_)
        return {};
    // The text call must come before the byte count: it may convert the value to UTF-8, and the
    // count is then that of the converted text.
    const auto* data = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, column));
    return QString::fromUtf8(data, sqlite3_column_bytes(stmt_, column));
}

QByteArray Statement::blob(int column) const
{
    if (!stmt_)
        return {};
    // SQLite gives a null pointer for an empty blob as well as for NULL, so both read as an empty
    // array; isNull() tells them apart.
    const auto* data = static_cast<const char*>(sqlite3_column_blob(stmt_, column));
    return QByteArray(data, sqlite3_column_bytes(stmt_, column));
}

Database::~Database()
{
    close();
}

Database::Database(Database&& other) noexcept
    : db_(std::exchange(other.db_, nullptr)),
      closedErrorCode_(other.closedErrorCode_),
      closedErrorMessage_(std::move(other.closedErrorMessage_))
{
}

Database& Database::operator=(Database&& other) noexcept
{
    if (this != &other) {
        close();
        db_ = std::exchange(other.db_, nullptr);
        closedErrorCode_ = other.closedErrorCode_;
        closedErrorMessage_ = std::move(other.closedErrorMessage_);
    }
    return *this;
}

bool Database::openWith(const QByteArray& name, int flags)
{
    // The old connection goes first, so it is lost even when the new open fails.
    close();
    closedErrorCode_ = 0;
    closedErrorMessage_.clear();
    sqlite3* handle = nullptr;
    const int rc = sqlite3_open_v2(name.constData(), &handle, flags, nullptr);
    if (rc != SQLITE_OK) {
        // The low byte of an extended code is its primary code: 526 (SQLITE_CANTOPEN_ISDIR) & 0xff
        // gives 14 (SQLITE_CANTOPEN).
        closedErrorCode_ = rc & 0xff;
        // A failed open usually still yields a handle that holds the message, so the text is
        // copied before the handle is closed. Without a handle, the generic text for rc has to do.
        closedErrorMessage_ = handle ? QString::fromUtf8(sqlite3_errmsg(handle)) : QString::fromUtf8(sqlite3_errstr(rc));
        sqlite3_close(handle);
        return false;
    }
    db_ = handle;
    return true;
}

bool Database::open(const QString& path)
{
    return openWith(QFile::encodeName(path), SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
}

bool Database::openReadOnly(const QString& path)
{
    return openWith(QFile::encodeName(path), SQLITE_OPEN_READONLY);
}

bool Database::openInMemory()
{
    return openWith(QByteArrayLiteral(":memory:"), SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_MEMORY);
}

void Database::close()
{
    if (!db_)
        return;
    // Statements are finalised by their owners first; close_v2 waits for stragglers.
    sqlite3_close_v2(db_);
    db_ = nullptr;
}

void Database::setBusyTimeout(int milliseconds)
{
    if (db_)
        sqlite3_busy_timeout(db_, milliseconds);
}

bool Database::isReadOnly() const
{
    return db_ && sqlite3_db_readonly(db_, "main") == 1;
}

Statement Database::prepareText(const char* sql)
{
    if (!db_)
        return {};
    sqlite3_stmt* stmt = nullptr;
    // Only the first statement in sql is compiled and the rest is ignored, whereas execText() runs
    // them all. Text holding just a comment succeeds with a null handle, giving an invalid
    // Statement.
    if (sqlite3_prepare_v2(db_, sql, -1, &stmt, nullptr) != SQLITE_OK) {
        sqlite3_finalize(stmt);
        return {};
    }
    return Statement(stmt);
}

bool Database::execText(const char* sql)
{
    return db_ && sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
}

int Database::errorCode() const
{
    // A failed open leaves no connection to ask, so its saved code answers instead.
    return db_ ? (sqlite3_errcode(db_) & 0xff) : closedErrorCode_;
}

QString Database::errorMessage() const
{
    return db_ ? QString::fromUtf8(sqlite3_errmsg(db_)) : closedErrorMessage_;
}

qint64 Database::lastInsertRowId() const
{
    return db_ ? sqlite3_last_insert_rowid(db_) : 0;
}

Transaction::Transaction(Database& db) : db_(db)
{
    // Taking the write lock now means a later write need not upgrade a read lock and fail busy
    // halfway. BEGIN also fails inside an open transaction, so these do not nest; active_ then
    // stays false and the destructor leaves the outer transaction alone.
    active_ = db_.exec("BEGIN IMMEDIATE");
}

Transaction::~Transaction()
{
    if (active_)
        db_.exec("ROLLBACK");
}

bool Transaction::commit()
{
    if (!active_)
        return false;
    if (!db_.exec("COMMIT"))
        return false; // still active: the destructor rolls back
    active_ = false;
    return true;
}

} // namespace tarvik::sqlite
