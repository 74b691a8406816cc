#pragma once

// What the fuzz targets share: one application object for the whole run, a private
// scratch folder, and a check that stops the run on a broken invariant (libFuzzer keeps
// the input that broke it).

#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>
#include <memory>

#define FUZZ_CHECK(condition)                                                                         \
    do {                                                                                              \
        if (!(condition)) {                                                                           \
            std::fprintf(stderr, "%s:%d: invariant broken: %s\n", __FILE__, __LINE__, #condition);   \
            std::abort();                                                                             \
        }                                                                                             \
    } while (false)

namespace tarvik::fuzz {

enum class App { core, gui };

// Made once. libFuzzer keeps its own arguments: Qt is given only a program name.
inline void startApplication(App kind)
{
    static int argc = 1;
    static char name[] = "fuzz";
    static char* argv[] = {name, nullptr};
    if (QCoreApplication::instance())
        return;
    // Local times are read in a zone with daylight saving time, whatever the machine's.
    qputenv("TZ", "Europe/Berlin");
    if (kind == App::gui) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        new QGuiApplication(argc, argv);
    } else {
        new QCoreApplication(argc, argv);
    }
}

// A folder of this run's own, removed at exit; in memory where the system has a shared
// memory file system, as the readers' writes sync to disk.
inline QString scratchFolder()
{
    static QTemporaryDir dir(QDir(QStringLiteral("/dev/shm")).exists() ? QStringLiteral("/dev/shm/tarvik-fuzz-XXXXXX")
                                                                       : QDir::tempPath() + QStringLiteral("/tarvik-fuzz-XXXXXX"));
    FUZZ_CHECK(dir.isValid());
    return dir.path();
}

inline void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    FUZZ_CHECK(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    FUZZ_CHECK(file.write(bytes) == bytes.size());
}

inline QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The input split at its first `parts - 1` occurrences of `separator`; missing parts are empty.
inline QList<QByteArray> splitInput(const QByteArray& input, char separator, int parts)
{
    QList<QByteArray> out;
    qsizetype from = 0;
    for (int i = 0; i < parts - 1; ++i) {
        const qsizetype at = input.indexOf(separator, from);
        if (at < 0) {
            out << input.mid(from);
            from = input.size();
            continue;
        }
        out << input.mid(from, at - from);
        from = at + 1;
    }
    out << input.mid(from);
    return out;
}

} // namespace tarvik::fuzz
