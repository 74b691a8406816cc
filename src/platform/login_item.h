#pragma once

#include <QObject>

namespace tarvik {

// Whether the program starts when the user logs in. `registered` is what was last read
// back from the system, never what was asked for: a failed change leaves the real state.
// Reading and changing may touch the disk, so both report back later; `busy` is true
// while a request is outstanding.
class LoginItem : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool registered READ isRegistered NOTIFY registeredChanged)
    Q_PROPERTY(bool busy READ isBusy NOTIFY busyChanged)
public:
    using QObject::QObject;

    bool isRegistered() const { return registered_; }
    bool isBusy() const { return pending_ > 0; }

    // Reads the registration again.
    Q_INVOKABLE virtual void refresh() = 0;
    // Registers or unregisters the program, then reads the registration back.
    Q_INVOKABLE virtual void setRegistered(bool on) = 0;

Q_SIGNALS:
    void registeredChanged();
    void busyChanged();

protected:
    // Backends bracket each request with these, on the object's thread.
    void requestStarted();
    void requestFinished(bool registered);

private:
    bool registered_ = false;
    int pending_ = 0;
};

} // namespace tarvik
