#pragma once

#include "platform/system_clock_events.h"

#include <QDBusConnection>
#include <QString>

class QDBusMessage;
class QFileSystemWatcher;
class QSocketNotifier;

namespace tarvik::linux_platform {

// Resume from logind's PrepareForSleep(false), a set clock from a realtime timerfd armed
// with TFD_TIMER_CANCEL_ON_SET, a zone change from timedate1 and from /etc/localtime.
// The bus is a parameter so that a test can point it at a mock on a private bus.
class LinuxClockEvents final : public SystemClockEvents {
    Q_OBJECT
public:
    explicit LinuxClockEvents(QDBusConnection bus = QDBusConnection::systemBus(),
                              QString localtimePath = QStringLiteral("/etc/localtime"), QObject* parent = nullptr);
    ~LinuxClockEvents() override;

private Q_SLOTS:
    void prepareForSleep(const QDBusMessage& message);
    void timedatePropertiesChanged(const QDBusMessage& message);

private:
    void armTimerFd();
    void readTimerFd();
    void localtimeChanged();

    QDBusConnection bus_;
    QString localtimePath_;
    int timerFd_ = -1;
    QSocketNotifier* timerNotifier_ = nullptr;
    QFileSystemWatcher* watcher_ = nullptr;
    QString zoneTarget_;
};

} // namespace tarvik::linux_platform
