#pragma once

#include <QObject>
#include <QPoint>

namespace tarvik {

// Watches the pointer over the whole desktop, other programs' windows included, without
// taking input away from them. Positions are global logical coordinates.
class GlobalInputMonitor : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    ~GlobalInputMonitor() override = default;

    // Buttons and motion are switched separately: motion arrives constantly, so it is
    // watched only while something follows the pointer. Both start off. Motion is held:
    // each caller pairs its `true` with one `false`, and moves are watched while any holds it.
    virtual void setWatchingButtons(bool on) = 0;
    virtual void setWatchingMotion(bool on) = 0;
    // True when, while watched, every move and button change is reported, so a caller may
    // rest until the next one instead of asking where the pointer is.
    virtual bool reportsEveryChange() { return false; }

Q_SIGNALS:
    void mouseDown(QPoint globalPos, Qt::MouseButton button);
    void mouseUp(QPoint globalPos, Qt::MouseButton button);
    void mouseMoved(QPoint globalPos);
};

} // namespace tarvik
