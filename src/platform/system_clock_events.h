#pragma once

#include <QObject>

namespace tarvik {

// Changes of the wall clock that monotonic timers do not see. Time-of-day rules re-arm on
// each of them.
class SystemClockEvents : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    ~SystemClockEvents() override = default;

Q_SIGNALS:
    void resumed();          // the machine woke from sleep
    void clockJumped();      // the wall clock was set
    void timeZoneChanged();  // the local time zone changed
};

} // namespace tarvik
