#pragma once

#include "live-activities/live_activity_halves.h"

#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

namespace tarvik {

class ActiveLiveActivitiesManager;
class LiveActivitySelectionManager;
class PanelEnvironment;
class PowerMonitor;

// What one half beside the closed notch draws, kept current from the shown set, the
// selection, the battery status and the panel's settings. Announces only real changes.
class LiveActivityHalfModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_MOC_INCLUDE("live-activities/active_live_activities_manager.h")
    Q_MOC_INCLUDE("live-activities/live_activity_selection_manager.h")
    Q_MOC_INCLUDE("live-activities/power_monitor.h")
    Q_MOC_INCLUDE("panel/panel_environment.h")
    // Inputs.
    Q_PROPERTY(bool left READ left WRITE setLeft NOTIFY inputsChanged)
    Q_PROPERTY(tarvik::ActiveLiveActivitiesManager* activities READ activities WRITE setActivities NOTIFY inputsChanged)
    Q_PROPERTY(tarvik::LiveActivitySelectionManager* selection READ selection WRITE setSelection NOTIFY inputsChanged)
    Q_PROPERTY(tarvik::PowerMonitor* powerMonitor READ powerMonitor WRITE setPowerMonitor NOTIFY inputsChanged)
    Q_PROPERTY(tarvik::PanelEnvironment* environment READ environment WRITE setEnvironment NOTIFY inputsChanged)
    Q_PROPERTY(bool fullscreen READ fullscreen WRITE setFullscreen NOTIFY inputsChanged)
    Q_PROPERTY(bool canFly READ canFly WRITE setCanFly NOTIFY inputsChanged)
    Q_PROPERTY(QStringList expiredLabels READ expiredLabels WRITE setExpiredLabels NOTIFY inputsChanged)
    // Results.
    Q_PROPERTY(QString chosen READ chosenName NOTIFY halfChanged)
    // The battery as the battery items draw it: {percentage, isCharging, minutesUntilEmpty
    // (-1: no estimate)}, or null.
    Q_PROPERTY(QVariant batteryStatus READ batteryStatusValue NOTIFY batteryStatusChanged)
    Q_PROPERTY(QString item READ itemName NOTIFY halfChanged)
    Q_PROPERTY(QString symbol READ symbol NOTIFY halfChanged)
    Q_PROPERTY(QString label READ label NOTIFY halfChanged)
    Q_PROPERTY(bool itemQuickPeek READ itemQuickPeek NOTIFY halfChanged)
    Q_PROPERTY(bool identityTransition READ identityTransition NOTIFY halfChanged)
    // The calendar items' event: {title, startDate, endDate, eventIdentifier, meetingUrl,
    // meetingLogo (an image name, empty without a link)}, or null.
    Q_PROPERTY(QVariant event READ eventValue NOTIFY halfChanged)
public:
    explicit LiveActivityHalfModel(QObject* parent = nullptr);

    bool left() const { return inputs_.side == LiveActivitySide::left; }
    void setLeft(bool left);
    ActiveLiveActivitiesManager* activities() const;
    void setActivities(ActiveLiveActivitiesManager* activities);
    LiveActivitySelectionManager* selection() const;
    void setSelection(LiveActivitySelectionManager* selection);
    PowerMonitor* powerMonitor() const;
    // The status is taken at once, then followed, so a new half keeps a held battery case.
    void setPowerMonitor(PowerMonitor* monitor);
    PanelEnvironment* environment() const;
    void setEnvironment(PanelEnvironment* environment);
    bool fullscreen() const { return fullscreen_; }
    void setFullscreen(bool fullscreen);
    bool canFly() const { return inputs_.canFly; }
    void setCanFly(bool canFly);
    QStringList expiredLabels() const { return inputs_.expiredLabels; }
    void setExpiredLabels(const QStringList& labels);

    const LiveActivityHalf& half() const { return half_; }
    QString chosenName() const;
    QString itemName() const;
    QString symbol() const { return half_.symbol; }
    QString label() const { return half_.label; }
    bool itemQuickPeek() const { return half_.itemQuickPeek; }
    bool identityTransition() const { return half_.transition == LiveActivityTransition::identity; }

    static QString itemName(LiveActivityItem item);
    QVariant batteryStatusValue() const;
    QVariant eventValue() const;

Q_SIGNALS:
    void inputsChanged();
    void halfChanged();
    void batteryStatusChanged();

private:
    void update();

    QPointer<ActiveLiveActivitiesManager> activities_;
    QPointer<LiveActivitySelectionManager> selection_;
    QPointer<PowerMonitor> powerMonitor_;
    QPointer<PanelEnvironment> environment_;
    QMetaObject::Connection activitiesConnection_;
    QMetaObject::Connection powerConnection_;
    QMetaObject::Connection calendarConnection_;
    QList<QMetaObject::Connection> environmentConnections_;
    bool fullscreen_ = false;
    LiveActivityHalfInputs inputs_;
    LiveActivityHalf half_;
};

} // namespace tarvik
