#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace tarvik {

// Counts the pops of a priority star: one each time it turns on, none when it turns off,
// and none at all under reduce motion. The view plays one pop per count.
class StarPop : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool isOn READ isOn WRITE setIsOn NOTIFY isOnChanged)
    Q_PROPERTY(bool reduceMotion READ reduceMotion WRITE setReduceMotion NOTIFY reduceMotionChanged)
    Q_PROPERTY(int popCount READ popCount NOTIFY popCountChanged)
public:
    using QObject::QObject;

    bool isOn() const { return isOn_; }
    void setIsOn(bool on)
    {
        if (on == isOn_)
            return;
        isOn_ = on;
        Q_EMIT isOnChanged();
        if (on && !reduceMotion_ && primed_) {
            ++popCount_;
            Q_EMIT popCountChanged();
        }
    }
    bool reduceMotion() const { return reduceMotion_; }
    void setReduceMotion(bool on)
    {
        if (on == reduceMotion_)
            return;
        reduceMotion_ = on;
        Q_EMIT reduceMotionChanged();
    }
    int popCount() const { return popCount_; }
    // The first value a view binds is where the star stands, not a change.
    Q_INVOKABLE void prime() { primed_ = true; }

Q_SIGNALS:
    void isOnChanged();
    void reduceMotionChanged();
    void popCountChanged();

private:
    bool isOn_ = false;
    bool reduceMotion_ = false;
    bool primed_ = false;
    int popCount_ = 0;
};

} // namespace tarvik
