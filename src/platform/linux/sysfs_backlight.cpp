/*
 * Reads the display brightness as a fraction from small attribute files under a root folder. A
 * request runs on a single worker thread, which ranks the device folders and takes the first that
 * gives a usable level. The result is then queued back to the reader's thread, where the callback
 * runs if its context still exists. The static functions use no members, so the worker shares no
 * state with the object.
 */
#include "sysfs_backlight.h"

#include "platform/worker_pool.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMetaObject>
#include <QPointer>

#include <algorithm>

namespace tarvik::linux_platform {

namespace {

constexpr qint64 kMaxFileSize = 64;

// A small attribute file's trimmed text; none for anything but a readable regular file.
std::optional<QByteArray> attribute(const QString& folder, const char* name)
{
    const QString path = folder + QLatin1Char('/') + QLatin1String(name);
    const QFileInfo info(path);
    if (!info.isFile())
        return std::nullopt;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        return std::nullopt;
    // Asks for one byte over the limit: 65 bytes back means the file is too long, and it is
    // refused, not cut short.
    const QByteArray bytes = file.read(kMaxFileSize + 1);
    if (bytes.size() > kMaxFileSize)
        return std::nullopt;
    return bytes.trimmed();
}

std::optional<qlonglong> number(const QString& folder, const char* name)
{
    const auto text = attribute(folder, name);
    if (!text)
        return std::nullopt;
    bool ok = false;
    // Empty or non-numeric text fails here and gives none, not 0.
    const qlonglong value = text->toLongLong(&ok);
    if (!ok)
        return std::nullopt;
    return value;
}

int typeRank(const QString& folder)
{
    const QByteArray type = attribute(folder, "type").value_or(QByteArray());
    if (type == "firmware")
        return 0;
    if (type == "platform")
        return 1;
    if (type == "raw")
        return 2;
    // An unreadable or unknown type ranks last, but the device is still tried.
    return 3;
}

} // namespace

SysfsBacklight::SysfsBacklight(QString root, QObject* parent) : QObject(parent), root_(std::move(root))
{
    // One thread runs the reads one at a time, in the order they were requested.
    worker_.setMaxThreadCount(1);
    letWorkersGoSoon(worker_);
}

SysfsBacklight::~SysfsBacklight()
{
    // Running tasks hold a plain pointer to this object, so it must not go before they finish.
    worker_.waitForDone();
}

QStringList SysfsBacklight::orderedDevices(const QString& root)
{
    const QDir dir(root);
    QList<std::pair<int, QString>> ranked;
    for (const QString& name : dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::System, QDir::Name))
        ranked.append({typeRank(dir.filePath(name)), name});
    // Stability keeps the name order from the listing among devices of equal rank.
    std::stable_sort(ranked.begin(), ranked.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    QStringList folders;
    for (const auto& [rank, name] : ranked)
        folders << dir.filePath(name);
    return folders;
}

std::optional<double> SysfsBacklight::readDevice(const QString& folder)
{
    const auto max = number(folder, "max_brightness");
    // A maximum of zero or less is refused, which also keeps the division below valid. With 300 of
    // 1200 the level is 0.25.
    if (!max || *max <= 0)
        return std::nullopt;
    const auto value = number(folder, "brightness");
    if (!value)
        return std::nullopt;
    return std::clamp(double(*value) / double(*max), 0.0, 1.0);
}

std::optional<double> SysfsBacklight::readLevel(const QString& root)
{
    for (const QString& folder : orderedDevices(root)) {
        if (auto level = readDevice(folder))
            return level;
    }
    return std::nullopt;
}

void SysfsBacklight::read(QObject* context, std::function<void(std::optional<double>)> done)
{
    QPointer<QObject> guard(context);
    // The reader outlives its worker's tasks (its destructor waits for them).
    worker_.start([this, guard, root = root_, done = std::move(done)]() mutable {
        const std::optional<double> level = readLevel(root);
        // Posted to the reader, so the callback never runs on the worker and is dropped if the
        // reader is destroyed first.
        QMetaObject::invokeMethod(
            this, [guard, level, done = std::move(done)] {
                if (guard)
                    done(level);
            },
            Qt::QueuedConnection);
    });
}

} // namespace tarvik::linux_platform
