/*
 * Writes start-up timings and memory use to a logging category. `begin` starts the clock that
 * `elapsedMs` reads, and `mark` prints the time since then and since the last printed mark.
 * `memory` reads the kernel's per-process files, and both it and `mark` return early when debug
 * output is off, which avoids that cost.
 */
#include "platform/start_up_trace.h"

#include <QElapsedTimer>
#include <QFile>
#include <QMap>

#include <algorithm>

#include <ctime>
#include <unistd.h>

namespace tarvik::start_up_trace {

Q_LOGGING_CATEGORY(lcStartUp, "tarvik.startup", QtWarningMsg)

namespace {

QElapsedTimer& startClock()
{
    static QElapsedTimer clock;
    return clock;
}

double& previousMark()
{
    static double last = 0;
    return last;
}

double msSinceProcessStart()
{
    // Returns -1 when the kernel's record cannot be opened.
    QFile stat(QStringLiteral("/proc/self/stat"));
    if (!stat.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray line = stat.readAll();
    // The program name stands in parentheses and may itself hold spaces or brackets, so fields are
    // split only after the last one. Index 0 is then the third field of the record, and index 19
    // the 22nd, the start time in clock ticks since boot.
    const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
    const double startTicks = fields.value(19).toDouble();
    timespec boot{};
    clock_gettime(CLOCK_BOOTTIME, &boot);
    // The boot clock counts time asleep, as the start time does. With 100 ticks a second, a start
    // at 12345 ticks and a clock of 123.53 s give 80 ms.
    return (double(boot.tv_sec) + boot.tv_nsec / 1e9 - startTicks / double(sysconf(_SC_CLK_TCK))) * 1000;
}

QByteArray readProc(const char* path)
{
    QFile file(QString::fromLatin1(path));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

void begin()
{
    startClock().start();
    if (lcStartUp().isDebugEnabled())
        qCDebug(lcStartUp, "main() reached %.0f ms after the process started (loader and static initialisers)",
                msSinceProcessStart());
}

double elapsedMs()
{
    // Reads 0 until `begin` has run.
    return startClock().isValid() ? startClock().nsecsElapsed() / 1e6 : 0;
}

void mark(const char* what)
{
    if (!lcStartUp().isDebugEnabled())
        return;
    const double now = elapsedMs();
    qCDebug(lcStartUp, "%8.2f ms (+%7.2f) %s", now, now - previousMark(), what);
    // Marks at 12.5 and 20 ms print +12.50 and +7.50.
    previousMark() = now;
}

void memory(const char* when)
{
    if (!lcStartUp().isDebugEnabled())
        return;
    // The whole process in one record.
    QByteArrayList rollup;
    for (const QByteArray& line : readProc("/proc/self/smaps_rollup").split('\n')) {
        for (const char* key : {"Rss:", "Anonymous:", "Shared_Clean:", "Private_Clean:", "Private_Dirty:"})
            if (line.startsWith(key))
                rollup << line.simplified();
    }
    qCDebug(lcStartUp, "memory %s: %s", when, rollup.join(", ").constData());
    // Resident size per mapped file: the libraries show which parts of the program are in.
    QMap<QByteArray, long> perFile;
    QByteArray current;
    for (const QByteArray& line : readProc("/proc/self/smaps").split('\n')) {
        if (line.isEmpty())
            continue;
        // A mapping starts with an address range such as `7f00-7f10`; the lines after it describe
        // that mapping until the next range.
        const bool header = line.contains('-') && !line.endsWith("kB") && !line.startsWith("VmFlags");
        if (header) {
            const QList<QByteArray> parts = line.simplified().split(' ');
            // The path is the sixth column; a mapping without one has five.
            current = parts.size() >= 6 ? parts.value(5) : QByteArray("[anonymous]");
            continue;
        }
        if (line.startsWith("Rss:"))
            perFile[current] += line.mid(4).trimmed().split(' ').value(0).toLong();
    }
    QList<std::pair<long, QByteArray>> sorted;
    int libraries = 0;
    for (auto it = perFile.cbegin(); it != perFile.cend(); ++it) {
        sorted.append({it.value(), it.key()});
        if (it.key().contains(".so"))
            ++libraries;
    }
    std::sort(sorted.begin(), sorted.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    qCDebug(lcStartUp, "memory %s: %d shared libraries mapped; largest resident sources:", when, libraries);
    for (qsizetype i = 0; i < std::min<qsizetype>(sorted.size(), 25); ++i)
        qCDebug(lcStartUp, "  %7ld kB %s", sorted[i].first, sorted[i].second.constData());
}

} // namespace tarvik::start_up_trace
