#pragma once

#include <QByteArray>
#include <QString>

#include <cstddef>

struct sqlite3;
struct sqlite3_stmt;

namespace tarvik::sqlite {

// A prepared statement. Values only ever enter through bind(): SQL text is never built
// from data.
class Statement {
public:
    enum class Step { row, done, error };

    Statement() = default;
    ~Statement();
    Statement(Statement&& other) noexcept;
    Statement& operator=(Statement&& other) noexcept;
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    bool isValid() const { return stmt_ != nullptr; }

    // Parameters are numbered from 1, as in "?1".
    bool bindNull(int index);
    bool bind(int index, qint64 value);
    bool bind(int index, int value) { return bind(index, qint64(value)); }
    bool bind(int index, bool value) { return bind(index, qint64(value ? 1 : 0)); }
    bool bind(int index, double value);
    bool bind(int index, const QString& value);
    bool bind(int index, const QByteArray& blob);
    bool bind(int index, const char*) = delete; // would silently become a bool

    Step step();
    bool reset();

    // Columns are numbered from 0.
    bool isNull(int column) const;
    qint64 int64(int column) const;
    double real(int column) const;
    QString text(int column) const;
    QByteArray blob(int column) const;

private:
    friend class Database;
    explicit Statement(sqlite3_stmt* stmt) : stmt_(stmt) { }
    sqlite3_stmt* stmt_ = nullptr;
};

// One SQLite connection, closed with the object.
class Database {
public:
    Database() = default;
    ~Database();
    Database(Database&& other) noexcept;
    Database& operator=(Database&& other) noexcept;
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    // Read-write, created when missing. SQLite reads nothing yet: a file that is not a
    // database only fails at its first statement.
    bool open(const QString& path);
    // Read only, never created: nothing through this connection can change the file.
    bool openReadOnly(const QString& path);
    bool openInMemory();
    void close();
    bool isOpen() const { return db_ != nullptr; }
    // How long a statement waits for another connection's lock before failing busy.
    void setBusyTimeout(int milliseconds);
    // True when the file could only be opened for reading.
    bool isReadOnly() const;

    // Only string literals are accepted, so no statement can carry data in its text.
    template <std::size_t N>
    Statement prepare(const char (&sql)[N]) { return prepareText(sql); }
    template <std::size_t N>
    bool exec(const char (&sql)[N]) { return execText(sql); }

    // Primary result code (SQLITE_NOTADB, SQLITE_BUSY, ...) and text of the last failure.
    int errorCode() const;
    QString errorMessage() const;
    qint64 lastInsertRowId() const;

private:
    Statement prepareText(const char* sql);
    bool execText(const char* sql);
    bool openWith(const QByteArray& name, int flags);

    sqlite3* db_ = nullptr;
    int closedErrorCode_ = 0;
    QString closedErrorMessage_;
};

// BEGIN IMMEDIATE on construction; rolled back on destruction unless committed.
class Transaction {
public:
    explicit Transaction(Database& db);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

    bool isActive() const { return active_; }
    bool commit();

private:
    Database& db_;
    bool active_ = false;
};

} // namespace tarvik::sqlite
