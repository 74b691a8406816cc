/*
 * Turns resume from sleep, a set wall clock and a changed time zone into signals. D-Bus messages
 * bring the first and the last, a timerfd on the event loop reports the clock, and a file watcher
 * follows the localtime path. The zone thus has two independent sources, and listeners may hear of
 * one change twice. On both paths tzset runs before the signal, so that listeners using the C
 * library already get the new zone.
 */
#include "linux_clock_events.h"

#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QSocketNotifier>
#include <QVariantMap>

#include <cerrno>
#include <cstdint>
#include <ctime>

#include <sys/timerfd.h>
#include <unistd.h>

namespace tarvik::linux_platform {

namespace {
const QString kLogin1 = QStringLiteral("org.freedesktop.login1");
const QString kTimedate1 = QStringLiteral("org.freedesktop.timedate1");

// A fingerprint to compare, not a path to open: for a link, where it points; for a plain file, its
// canonical path with the modification time appended, so that a rewrite in place also changes the
// string.
QString linkTarget(const QString& path)
{
    const QFileInfo fi(path);
    return fi.isSymLink() ? fi.symLinkTarget() : fi.canonicalFilePath() + QString::number(fi.lastModified().toMSecsSinceEpoch());
}
} // namespace

LinuxClockEvents::LinuxClockEvents(QDBusConnection bus, QString localtimePath, QObject* parent)
    : SystemClockEvents(parent), bus_(std::move(bus)), localtimePath_(std::move(localtimePath))
{
    // Without a bus the timer and the file watcher still work.
    if (bus_.isConnected()) {
        bus_.connect(kLogin1, QStringLiteral("/org/freedesktop/login1"), QStringLiteral("org.freedesktop.login1.Manager"),
                     QStringLiteral("PrepareForSleep"), this, SLOT(prepareForSleep(QDBusMessage)));
        bus_.connect(kTimedate1, QStringLiteral("/org/freedesktop/timedate1"),
                     QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("PropertiesChanged"), this,
                     SLOT(timedatePropertiesChanged(QDBusMessage)));
    }

    timerFd_ = ::timerfd_create(CLOCK_REALTIME, TFD_NONBLOCK | TFD_CLOEXEC);
    if (timerFd_ >= 0) {
        armTimerFd();
        timerNotifier_ = new QSocketNotifier(timerFd_, QSocketNotifier::Read, this);
        connect(timerNotifier_, &QSocketNotifier::activated, this, [this] { readTimerFd(); });
    }

    // The zone file is usually a symbolic link replaced as a whole: watch its folder too.
    zoneTarget_ = linkTarget(localtimePath_);
    watcher_ = new QFileSystemWatcher(this);
    watcher_->addPath(QFileInfo(localtimePath_).absolutePath());
    if (QFileInfo::exists(localtimePath_))
        watcher_->addPath(localtimePath_);
    connect(watcher_, &QFileSystemWatcher::directoryChanged, this, [this] { localtimeChanged(); });
    connect(watcher_, &QFileSystemWatcher::fileChanged, this, [this] { localtimeChanged(); });
}

LinuxClockEvents::~LinuxClockEvents()
{
    if (timerFd_ >= 0)
        ::close(timerFd_);
}

void LinuxClockEvents::prepareForSleep(const QDBusMessage& message)
{
    // An untrusted peer: exactly one boolean, else ignored.
    if (message.signature() != QLatin1String("b") || message.arguments().size() != 1)
        return;
    if (!message.arguments().first().toBool())
        Q_EMIT resumed();
}

void LinuxClockEvents::timedatePropertiesChanged(const QDBusMessage& message)
{
    if (message.signature() != QLatin1String("sa{sv}as") || message.arguments().size() != 3)
        return;
    // The first argument names the interface whose properties changed; the other two are the
    // changed values and the names sent without a value.
    if (message.arguments().at(0).toString() != kTimedate1)
        return;
    const QVariantMap changed = qdbus_cast<QVariantMap>(message.arguments().at(1));
    const QStringList invalidated = message.arguments().size() > 2 ? message.arguments().at(2).toStringList() : QStringList{};
    // The name may stand in either list. The value itself is not needed.
    if (changed.contains(QStringLiteral("Timezone")) || invalidated.contains(QStringLiteral("Timezone"))) {
        tzset();
        Q_EMIT timeZoneChanged();
    }
}

void LinuxClockEvents::armTimerFd()
{
    // An absolute expiry far ahead: the timer never expires, it is only cancelled when
    // the clock is set.
    itimerspec expiry{};
    // 2^40 seconds after 1970 is some 34,800 years away.
    expiry.it_value.tv_sec = time_t(1) << 40;
    ::timerfd_settime(timerFd_, TFD_TIMER_ABSTIME | TFD_TIMER_CANCEL_ON_SET, &expiry, nullptr);
}

void LinuxClockEvents::readTimerFd()
{
    std::uint64_t expirations = 0;
    const ssize_t n = ::read(timerFd_, &expirations, sizeof expirations);
    // ECANCELED is the news itself: the clock was set. The timer is armed again before listeners
    // run. EAGAIN only means there was nothing to read.
    if (n < 0 && errno == ECANCELED) {
        armTimerFd();
        Q_EMIT clockJumped();
    } else if (n < 0 && errno != EAGAIN) {
        armTimerFd();
    }
}

void LinuxClockEvents::localtimeChanged()
{
    // The watcher forgets a file that was removed or replaced, so the path is added again once it
    // exists.
    if (QFileInfo::exists(localtimePath_) && !watcher_->files().contains(localtimePath_))
        watcher_->addPath(localtimePath_);
    // The folder watch also fires for unrelated entries; an unchanged fingerprint filters those
    // out.
    const QString target = linkTarget(localtimePath_);
    if (target == zoneTarget_)
        return;
    zoneTarget_ = target;
    tzset();
    Q_EMIT timeZoneChanged();
}

} // namespace tarvik::linux_platform
