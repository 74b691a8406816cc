/*
 * Declares a QML element that turns a tray's file list into one number, so bindings react to the
 * count and not to every change of the list.
 */
#pragma once

#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

namespace tarvik {

class Tray;

// The number of files on a tray, kept current.
class TrayFileCount : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_MOC_INCLUDE("tray/tray.h")
    Q_PROPERTY(tarvik::Tray* tray READ tray WRITE setTray NOTIFY trayChanged)
    Q_PROPERTY(int count READ count NOTIFY countChanged)
public:
    using QObject::QObject;

    Tray* tray() const;
    void setTray(Tray* tray);
    int count() const { return count_; }

Q_SIGNALS:
    void trayChanged();
    void countChanged();

private:
    void update();

    // Does not own the tray, and becomes null by itself when it is destroyed.
    QPointer<Tray> tray_;
    QMetaObject::Connection connection_;
    int count_ = 0;
};

} // namespace tarvik
