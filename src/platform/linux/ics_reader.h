#pragma once

#include "platform/calendar_store.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>

#include <memory>

namespace tarvik::linux_platform {

// Caps that keep a hostile file bounded.
struct IcsLimits {
    static constexpr qint64 maxFileBytes = 4 * 1024 * 1024;
    static constexpr int maxTitleChars = 4096;
    static constexpr int maxLocationChars = 4096;
    static constexpr int maxNotesChars = 1024 * 1024;
    // Occurrences of one rule: at most this many a day (one every five minutes), and this
    // many spread over the whole window asked for, so every day of it keeps its share.
    static constexpr int maxOccurrencesPerDay = 288;
    static constexpr int maxOccurrencesPerWindow = 20000;
    static constexpr int maxRecurrenceDates = 1000;
    // Steps of a rule's iterator per day of the window.
    static constexpr int maxIteratorSteps = 10000;
    // libical looks for a rule's next occurrence one second, minute, hour or day at a time,
    // up to the year 2582: a rule is expanded only when that search is short.
    static constexpr qint64 maxPeriodsBetweenOccurrences = 100000;
    // The time one file's rules may take in one query; the rest wait for the next query.
    static constexpr int expansionBudgetMs = 1000;
};

// What the store knows of the file an item came from.
struct IcsSource {
    QString calendarIdentifier;
    QString calendarColor;
    QString itemIdentifier;
    QDateTime modified; // the file's mtime
};

// One parsed iCalendar file. Only one thread may use libical: every IcsFile is made,
// expanded and destroyed on that thread.
class IcsFile {
public:
    ~IcsFile();
    IcsFile(const IcsFile&) = delete;
    IcsFile& operator=(const IcsFile&) = delete;

    // None when the text holds no usable event.
    static std::unique_ptr<IcsFile> parse(QByteArray text, const IcsSource& source);

    // The occurrences overlapping [from, to), recurrences expanded under the caps, counted
    // day by day from `from`; a rule cut by them is logged once. Rules found to yield
    // nothing are remembered and skipped on later calls.
    QList<CalendarEvent> eventsIn(const QDateTime& from, const QDateTime& to);

    int itemCount() const;
    // The UIDs of the file's items, and whether any item recurs.
    QStringList uids() const;
    bool isRecurring() const;

private:
    struct Item;
    struct Data;
    explicit IcsFile(std::unique_ptr<Data> d);
    std::unique_ptr<Data> d;
};

} // namespace tarvik::linux_platform
