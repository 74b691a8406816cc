#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace tarvik {

class Scheduler;

// The welcome page's timed reveal: the greeting line 2.5 s after the page shows, the
// subtitle 0.8 s later, the button 0.8 s after that. A page shown again starts revealed.
// It ends with its page.
class RevealSequence : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(int step READ step NOTIFY stepChanged)
public:
    static constexpr double kFirst = 2.5;
    static constexpr double kNext = 0.8;

    explicit RevealSequence(QObject* parent = nullptr); // on the installed scheduler
    RevealSequence(Scheduler* scheduler, QObject* parent = nullptr);

    int step() const { return step_; }
    // The page came on screen; `again`: it is shown again, everything at once.
    Q_INVOKABLE void start(bool again);
    // The page went: nothing changes any more.
    Q_INVOKABLE void cancel();

Q_SIGNALS:
    void stepChanged();

private:
    void next(double after);

    Scheduler* scheduler_;
    int step_ = 0;
    quint64 run_ = 0;
};

} // namespace tarvik
