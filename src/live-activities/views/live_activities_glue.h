#pragma once

#include <QObject>
#include <QDateTime>
#include <QPointF>
#include <QStringList>
#include <QUrl>
#include <QVariant>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

class QJSEngine;
class QQmlEngine;

namespace tarvik {

class ActiveLiveActivitiesManager;
class BluetoothManager;
class LiveActivitySelectionManager;
class PowerMonitor;
class TarvikState;
class UrlOpener;
class WelkorManager;

// The live activities as the views reach them: the program's shared set, selection and
// battery monitor, and the items' actions.
class LiveActivities : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_MOC_INCLUDE("live-activities/active_live_activities_manager.h")
    Q_MOC_INCLUDE("live-activities/live_activity_selection_manager.h")
    Q_MOC_INCLUDE("live-activities/power_monitor.h")
    Q_MOC_INCLUDE("live-activities/bluetooth_manager.h")
    Q_MOC_INCLUDE("panel/tarvik_state.h")
    Q_MOC_INCLUDE("updates/welkor_manager.h")
    Q_PROPERTY(tarvik::ActiveLiveActivitiesManager* activities READ activities CONSTANT)
    Q_PROPERTY(tarvik::LiveActivitySelectionManager* selection READ selection CONSTANT)
    Q_PROPERTY(tarvik::PowerMonitor* powerMonitor READ powerMonitor CONSTANT)
    Q_PROPERTY(tarvik::BluetoothManager* bluetoothManager READ bluetoothManager CONSTANT)
    // The ended timers' texts still to be shown, oldest first.
    Q_PROPERTY(QStringList expiredLabels READ expiredLabels NOTIFY expiredLabelsChanged)
public:
    static LiveActivities* create(QQmlEngine*, QJSEngine*);

    ActiveLiveActivitiesManager* activities() const;
    LiveActivitySelectionManager* selection() const;
    PowerMonitor* powerMonitor() const;
    BluetoothManager* bluetoothManager() const;
    QStringList expiredLabels() const;
    // The object whose "expiredLabelQueue" property (and its change signal) the ended
    // texts come from; the program's start-up installs the timer store.
    static void installExpiredLabelSource(QObject* source);
    // What opens the calendar item's meeting links; none opens nothing.
    static void installUrlOpener(UrlOpener* opener);

    // Opens an http(s) meeting link; anything else does nothing.
    Q_INVOKABLE bool openMeetingLink(const QString& link) const;
    // The calendar items' hover: the event's title and time range, at the item's side.
    Q_INVOKABLE void eventHovered(tarvik::TarvikState* state, bool hovering, bool enableQuickPeek,
                                  const QString& title, const QDateTime& start, const QDateTime& end,
                                  bool leftSide) const;

    // The device activity's right half for a moment by name: {symbol, colorName, percentText}.
    Q_INVOKABLE QVariantMap bluetoothMark(const QString& moment, bool isConnecting, int percent) const;
    Q_INVOKABLE QString bluetoothDeviceSymbol(const QString& currentDeviceIcon) const;
    // The reel of a catalogue product for a moment: {intro, loop, edgeLight}; empty when the
    // product has none (the symbol shows instead).
    Q_INVOKABLE QVariantMap bluetoothReel(const QString& productId, const QString& moment) const;

    Q_INVOKABLE void beginUpdate(tarvik::WelkorManager* welkorManager, tarvik::ActiveLiveActivitiesManager* activities) const;
    Q_INVOKABLE void updateIconHovered(tarvik::TarvikState* state, bool hovering, bool enableQuickPeek) const;
    Q_INVOKABLE bool firstPeekAnchoredAt(const QVariant& quickPeeks, QPointF anchor) const;
    Q_INVOKABLE QString traySymbol(int shownCount) const;
    // The plain icon's symbol of a case by its raw value; empty for an unknown one.
    Q_INVOKABLE QString iconSymbol(const QString& liveActivity) const;
    // A symbol's drawing by its name.
    Q_INVOKABLE QUrl symbolSource(const QString& name) const;

Q_SIGNALS:
    void expiredLabelsChanged();

private:
    using QObject::QObject;
};

} // namespace tarvik
