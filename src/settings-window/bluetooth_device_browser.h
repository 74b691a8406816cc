#pragma once

#include "live-activities/bluetooth_product.h"

#include <QObject>
#include <QPointer>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

namespace tarvik {

class BluetoothManager;

namespace bluetooth_browser {
struct Group {
    QString title;
    QList<BluetoothProduct> products;
};
// The device menu: headphones, speakers and trackers, each with the catalogue products of
// its kinds that have a clip to play and a way to connect (trackers always), in catalogue order.
QList<Group> groups(const QList<BluetoothProduct>& catalogue);
// The clip kept when the product changes: `clip` when the product has it, else its first
// clip, else the connect clip.
BluetoothProduct::Clip matchedClip(const BluetoothProduct& product, BluetoothProduct::Clip clip);
// The moment the notch shows for a clip.
BluetoothMoment moment(BluetoothProduct::Clip clip);
} // namespace bluetooth_browser

// The Bluetooth activity's device browser: a product and one of its clips, played in the
// pane's stage and, on request, in the notch.
class BluetoothDeviceBrowser : public QObject {
    Q_OBJECT
    QML_ELEMENT
    // [{title, products: [{id, name}]}]
    Q_PROPERTY(QVariantList groups READ groups CONSTANT)
    Q_PROPERTY(QString productID READ productID WRITE setProductID NOTIFY productChanged)
    Q_PROPERTY(bool isTracker READ isTracker NOTIFY productChanged)
    Q_PROPERTY(bool isDark READ isDark NOTIFY productChanged)
    // [{clip, title}] of the current product.
    Q_PROPERTY(QVariantList clips READ clips NOTIFY productChanged)
    Q_PROPERTY(QString clip READ clip WRITE setClip NOTIFY clipChanged)
    // {intro, loop} of the clip for the stage; a new product or clip replaces it.
    Q_PROPERTY(QVariantMap reel READ reel NOTIFY clipChanged)
    Q_PROPERTY(QObject* manager READ manager WRITE setManager NOTIFY managerChanged)
public:
    explicit BluetoothDeviceBrowser(QObject* parent = nullptr);

    QVariantList groups() const;
    QString productID() const { return productID_; }
    void setProductID(const QString& id);
    bool isTracker() const { return current().kind == BluetoothProduct::Kind::tracker; }
    bool isDark() const { return current().isDark; }
    QVariantList clips() const;
    QString clip() const { return BluetoothProduct::rawValue(clip_); }
    void setClip(const QString& raw);
    QVariantMap reel() const;
    QObject* manager() const;
    void setManager(QObject* manager);

    // The notch shows the activity for this product and clip's moment.
    Q_INVOKABLE void showInNotch();

Q_SIGNALS:
    void productChanged();
    void clipChanged();
    void managerChanged();

private:
    BluetoothProduct current() const;

    QString productID_;
    BluetoothProduct::Clip clip_ = BluetoothProduct::Clip::connectEngage;
    QPointer<BluetoothManager> manager_;
};

// Switching the Bluetooth activity on asks for access first: granted starts the device
// monitor and turns it on; refused asks for the alert; unavailable leaves it off quietly.
class BluetoothSwitchFlow : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QObject* manager READ manager WRITE setManager NOTIFY managerChanged)
public:
    using QObject::QObject;
    QObject* manager() const;
    void setManager(QObject* manager);
    Q_INVOKABLE void switchOn();

Q_SIGNALS:
    void managerChanged();
    // `on`: the switch may turn on; `alert`: access was refused.
    void finished(bool on, bool alert);

private:
    QPointer<BluetoothManager> manager_;
};

} // namespace tarvik
