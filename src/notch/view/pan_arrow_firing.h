#pragma once

#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

namespace tarvik {

class Scheduler;

// One pan arrow's firings: each qualifying change of the pan counter plays the arrow's jump
// and, once that jump's spring is logically complete, rests the arrow and asks for its skip.
// Firings that overlap each complete on their own, so every pan skips exactly once.
class PanArrowFiring : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool animating READ animating NOTIFY animatingChanged)
public:
    // The installed scheduler; tests give their own.
    explicit PanArrowFiring(QObject* parent = nullptr);
    explicit PanArrowFiring(Scheduler& scheduler, QObject* parent = nullptr);

    bool animating() const { return animating_; }
    // `next`: the skip asked for at the end goes to the next track, else the previous one.
    Q_INVOKABLE void fire(bool next);

Q_SIGNALS:
    void animatingChanged();
    void skip(bool next);

private:
    void setAnimating(bool on);

    Scheduler* scheduler_ = nullptr;
    bool animating_ = false;
};

} // namespace tarvik
