#pragma once

#include <QObject>

namespace tarvik {

// The shared calendar model (events of the day window, access, refresh).
class CalendarManager : public QObject {
    Q_OBJECT
public:
    static CalendarManager& shared();

protected:
    using QObject::QObject;
};

} // namespace tarvik
