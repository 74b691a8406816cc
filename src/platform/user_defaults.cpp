/*
 * Keeps settings in memory over a JSON file. Stored values hide registered defaults, which are
 * never written to the file. Each change marks the store dirty and arms a timer that leads to
 * `flush`, which writes all stored values at once. If the file exists but cannot be used, the
 * store turns read-only, so that `flush` does not replace it.
 */
#include "user_defaults.h"

#include "platform/start_up_file.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>
#include <QStandardPaths>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <cstdio>

namespace tarvik {

namespace {

// Byte values are written as {"$data":"<base64>"}; anything else under that shape reads
// as the plain object it is.
QVariant fileValueToVariant(const QJsonValue& value)
{
    if (value.isObject()) {
        const QJsonObject o = value.toObject();
        if (o.size() == 1 && o.begin().key() == QLatin1String("$data") && o.begin().value().isString()) {
            const auto decoded = QByteArray::fromBase64Encoding(o.begin().value().toString().toLatin1(),
                                                                QByteArray::AbortOnBase64DecodingErrors);
            // Text that is not valid base64 falls through and stays a map.
            if (decoded)
                return *decoded;
        }
    }
    return value.toVariant();
}

QJsonValue variantToFileValue(const QVariant& value)
{
    // JSON has no byte type, so without the wrapper the value would come back as a string. The
    // bytes `Hi` become {"$data":"SGk="}.
    if (value.typeId() == QMetaType::QByteArray)
        return QJsonObject{{QStringLiteral("$data"), QString::fromLatin1(value.toByteArray().toBase64())}};
    return QJsonValue::fromVariant(value);
}

constexpr qint64 kUserDefaultsSaveGapMs = 250;
// Kept on the save timer: when the file was last written, on the monotonic clock.
constexpr const char* kUserDefaultsLastSave = "lastSaveMs";

qint64 userDefaultsMonotonicMs()
{
    // A steady clock, so setting the wall clock cannot stretch or shorten the gap between saves.
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}
} // namespace

UserDefaults::UserDefaults(QString path, QObject* parent) : QObject(parent), path_(std::move(path))
{
    // With an empty path nothing is loaded and no timer is made; settings live in memory only.
    if (!path_.isEmpty()) {
        load();
        saveTimer_ = new QTimer(this);
        saveTimer_->setSingleShot(true);
        saveTimer_->setInterval(0);
        connect(saveTimer_, &QTimer::timeout, this, &UserDefaults::flush);
    }
}

UserDefaults::~UserDefaults()
{
    // Saves changes whose timer has not fired yet. The timer is a child object and still exists
    // here, which `flush` relies on.
    flush();
}

QString UserDefaults::standardPath()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
           + QStringLiteral("/Tarvik/settings.json");
}

void UserDefaults::load()
{
    const StartUpFile file = StartUpFile::read(path_);
    // A missing file is normal on a first run: the store stays writable and the first save creates
    // it.
    if (file.status == StartUpFile::Status::missing)
        return;
    if (file.status != StartUpFile::Status::read) {
        readOnly_ = true;
        std::fprintf(stderr,
                     "tarvik: cannot read the settings file %s (%s); it is left untouched and settings are kept in "
                     "memory for this session\n",
                     qPrintable(path_), qPrintable(file.error));
        return;
    }
    const QByteArray& data = file.bytes;
    QJsonParseError err{};
    const QJsonDocument doc = QJsonDocument::fromJson(data, &err);
    // An empty file fails to parse and ends up here as well.
    if (err.error != QJsonParseError::NoError || !doc.isObject()) {
        readOnly_ = true;
        std::fprintf(stderr,
                     "tarvik: the settings file %s is not valid JSON; it is left untouched and "
                     "every setting reads its default for this session\n",
                     qPrintable(path_));
        return;
    }
    const QJsonObject obj = doc.object();
    // Filled directly rather than through `setObject`, so loading neither emits signals nor marks
    // the store dirty.
    for (auto it = obj.begin(); it != obj.end(); ++it)
        values_.insert(it.key(), fileValueToVariant(it.value()));
}

QVariant UserDefaults::object(const QString& name) const
{
    auto it = values_.constFind(name);
    if (it != values_.constEnd())
        return *it;
    return registered_.value(name);
}

QVariant UserDefaults::persistentObject(const QString& name) const
{
    // Gives an invalid variant when only a default is registered, unlike `object`.
    return values_.value(name);
}

void UserDefaults::setObject(const QString& name, const QVariant& value)
{
    // Storing an invalid variant means removal, so the default shows again.
    if (!value.isValid()) {
        removeObject(name);
        return;
    }
    values_.insert(name, value);
    scheduleSave();
    // Sent after the insert, so a listener that reads the setting back gets the new value. It is
    // sent even when the value is the same as before.
    Q_EMIT objectChanged(name, value);
}

void UserDefaults::removeObject(const QString& name)
{
    if (!values_.remove(name))
        return;
    scheduleSave();
    // Listeners get the value now in effect: the registered default, or an invalid variant if
    // there is none.
    Q_EMIT objectChanged(name, registered_.value(name));
}

void UserDefaults::registerDefault(const QString& name, const QVariant& value)
{
    registered_.insert(name, value);
}

bool UserDefaults::isRegistered(const QString& name) const
{
    return registered_.contains(name);
}

QVariant UserDefaults::registeredObject(const QString& name) const
{
    return registered_.value(name);
}

void UserDefaults::scheduleSave()
{
    dirty_ = true;
    // A pending save will pick up this change too, and restarting the timer would keep delaying it
    // during a burst.
    if (!saveTimer_ || saveTimer_->isActive())
        return;
    // A burst of changes (a slider drag stores on every step) writes the file at most every
    // kUserDefaultsSaveGapMs; the first change after a quiet spell is saved on the next turn.
    const QVariant last = saveTimer_->property(kUserDefaultsLastSave);
    const qint64 since = last.isValid() ? userDefaultsMonotonicMs() - last.toLongLong() : kUserDefaultsSaveGapMs;
    // 100 ms after the last save the wait is 150 ms; after 400 ms it is clamped to 0. Before the
    // first save `since` equals the gap, so the wait is 0.
    saveTimer_->start(int(std::clamp<qint64>(kUserDefaultsSaveGapMs - since, 0, kUserDefaultsSaveGapMs)));
}

bool UserDefaults::flush()
{
    if (!dirty_ || path_.isEmpty() || readOnly_)
        return !dirty_ || path_.isEmpty();
    if (saveTimer_)
        saveTimer_->setProperty(kUserDefaultsLastSave, userDefaultsMonotonicMs());
    QJsonObject obj;
    for (auto it = values_.constBegin(); it != values_.constEnd(); ++it)
        obj.insert(it.key(), variantToFileValue(it.value()));
    QDir().mkpath(QFileInfo(path_).absolutePath());
    // `QSaveFile` writes to a temporary file and replaces the real one in `commit`, so a failure
    // on the way leaves the old settings whole.
    QSaveFile file(path_);
    const bool written = file.open(QIODevice::WriteOnly) && file.write(QJsonDocument(obj).toJson(QJsonDocument::Indented)) >= 0
                      && file.commit();
    if (!written) {
        // Kept dirty: the next change or the flush at exit tries again. Said once, not per change.
        if (!writeFailureReported_)
            std::fprintf(stderr, "tarvik: cannot save the settings file %s (%s); changes are kept for this session\n",
                         qPrintable(path_), qPrintable(file.errorString()));
        writeFailureReported_ = true;
        return false;
    }
    if (writeFailureReported_)
        std::fprintf(stderr, "tarvik: the settings file %s is saved again\n", qPrintable(path_));
    writeFailureReported_ = false;
    dirty_ = false;
    return true;
}

} // namespace tarvik
