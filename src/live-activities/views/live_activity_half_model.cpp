/*
 * Recomputes what one side of the notch draws whenever an input changes, and signals QML only when
 * the result differs. Setters drop repeated values, store the input, rewire connections where the
 * input is an object, emit inputsChanged and end in update(). There inputs_ is refreshed from the
 * watched objects and passed with the selection to liveActivityHalf(), whose answer is compared
 * with half_, the source for the item, name and event getters. The battery status goes a second
 * way: it is read from inputs_ and has its own signal, so it can change while half_ does not.
 */
#include "live_activity_half_model.h"

#include "live-activities/active_live_activities_manager.h"
#include "live-activities/live_activity_calendar.h"
#include "live-activities/live_activity_selection_manager.h"
#include "live-activities/power_monitor.h"
#include "panel/panel_environment.h"
#include "settings-model/live_activity_settings.h"
#include "widgets/calendar/meeting_link.h"

namespace tarvik {

LiveActivityHalfModel::LiveActivityHalfModel(QObject* parent) : QObject(parent) {}

ActiveLiveActivitiesManager* LiveActivityHalfModel::activities() const
{
    return activities_;
}

LiveActivitySelectionManager* LiveActivityHalfModel::selection() const
{
    return selection_;
}

PowerMonitor* LiveActivityHalfModel::powerMonitor() const
{
    return powerMonitor_;
}

PanelEnvironment* LiveActivityHalfModel::environment() const
{
    return environment_;
}

void LiveActivityHalfModel::setLeft(bool left)
{
    const auto side = left ? LiveActivitySide::left : LiveActivitySide::right;
    if (side == inputs_.side)
        return;
    inputs_.side = side;
    Q_EMIT inputsChanged();
    update();
}

void LiveActivityHalfModel::setActivities(ActiveLiveActivitiesManager* activities)
{
    if (activities == activities_)
        return;
    // The old connection must go before the pointer is replaced, or the former manager would keep
    // triggering update(). Disconnecting an empty handle, as on the first call, does nothing.
    disconnect(activitiesConnection_);
    activities_ = activities;
    if (activities_)
        activitiesConnection_ = connect(activities_, &ActiveLiveActivitiesManager::filteredActiveChanged, this,
                                        &LiveActivityHalfModel::update);
    Q_EMIT inputsChanged();
    update();
}

void LiveActivityHalfModel::setSelection(LiveActivitySelectionManager* selection)
{
    if (selection == selection_)
        return;
    disconnect(calendarConnection_);
    selection_ = selection;
    // The selection may hand out another calendar later, so this runs once now and again on each
    // calendarChanged. A selection without a calendar is skipped until that signal brings one.
    const auto followCalendar = [this] {
        if (selection_ && selection_->calendar())
            selection_->calendar()->onEventsChanged(this, [this] { update(); });
    };
    followCalendar();
    if (selection_)
        calendarConnection_ = connect(selection_, &LiveActivitySelectionManager::calendarChanged, this, [this, followCalendar] {
            followCalendar();
            update();
        });
    Q_EMIT inputsChanged();
    update();
}

void LiveActivityHalfModel::setPowerMonitor(PowerMonitor* monitor)
{
    if (monitor == powerMonitor_)
        return;
    disconnect(powerConnection_);
    powerMonitor_ = monitor;
    // Kept so that swapping monitors signals the battery only on a real difference: if the old and
    // new status are both empty, batteryStatusChanged is not emitted.
    const auto before = inputs_.batteryStatus;
    inputs_.batteryStatus = monitor ? monitor->status() : std::nullopt;
    if (monitor)
        powerConnection_ = connect(monitor, &PowerMonitor::statusChanged, this, [this] {
            // Stored before the signal, because batteryStatusValue() reads inputs_ and a binding
            // would otherwise fetch the previous status.
            inputs_.batteryStatus = powerMonitor_->status();
            Q_EMIT batteryStatusChanged();
            update();
        });
    Q_EMIT inputsChanged();
    if (before != inputs_.batteryStatus)
        Q_EMIT batteryStatusChanged();
    update();
}

void LiveActivityHalfModel::setEnvironment(PanelEnvironment* environment)
{
    if (environment == environment_)
        return;
    for (const auto& c : environmentConnections_)
        disconnect(c);
    // The handles are dead after the loop; without clearing, the list would grow by two with every
    // new environment.
    environmentConnections_.clear();
    environment_ = environment;
    if (environment_) {
        environmentConnections_ << connect(environment_, &PanelEnvironment::liveActivitiesSettingsChanged, this,
                                           &LiveActivityHalfModel::update)
                                << connect(environment_, &PanelEnvironment::calendarLiveActivitySettingsChanged,
                                           this, &LiveActivityHalfModel::update);
    }
    Q_EMIT inputsChanged();
    update();
}

void LiveActivityHalfModel::setFullscreen(bool fullscreen)
{
    if (fullscreen == fullscreen_)
        return;
    // Kept outside inputs_ because it takes part only through shownOnScreen() in update(), which
    // yields the active set handed to liveActivityHalf().
    fullscreen_ = fullscreen;
    Q_EMIT inputsChanged();
    update();
}

void LiveActivityHalfModel::setCanFly(bool canFly)
{
    if (canFly == inputs_.canFly)
        return;
    inputs_.canFly = canFly;
    Q_EMIT inputsChanged();
    update();
}

void LiveActivityHalfModel::setExpiredLabels(const QStringList& labels)
{
    if (labels == inputs_.expiredLabels)
        return;
    inputs_.expiredLabels = labels;
    Q_EMIT inputsChanged();
    update();
}

void LiveActivityHalfModel::update()
{
    // Stays at its default if the activities or the selection is missing, so setting either one to
    // null resets the half instead of leaving the old content.
    LiveActivityHalf next;
    if (activities_ && selection_) {
        // The panel's settings win over the manager's, which serve only while no environment is
        // set. Calendar settings have no such second source and fall back to defaults.
        const LiveActivitiesSettings& settings =
            environment_ ? environment_->liveActivitiesSettings() : activities_->liveActivitiesSettings();
        inputs_.active = shownOnScreen(activities_->filteredActive(), settings.liveActivitiesHiddenInFullscreen,
                                       fullscreen_);
        inputs_.enableQuickPeek = settings.enableQuickPeek;
        inputs_.calendarSettings =
            environment_ ? environment_->calendarLiveActivitySettings() : CalendarLiveActivitySettings{};
        next = liveActivityHalf(inputs_, *selection_);
    }
    if (next == half_)
        return;
    half_ = std::move(next);
    Q_EMIT halfChanged();
}

QString LiveActivityHalfModel::chosenName() const
{
    return half_.chosen ? QString::fromLatin1(json::rawValue(*half_.chosen)) : QString();
}

QString LiveActivityHalfModel::itemName() const
{
    return itemName(half_.item);
}

QString LiveActivityHalfModel::itemName(LiveActivityItem item)
{
    using I = LiveActivityItem;
    // There is no default case, so compilers that check enum switches can point out a newly added
    // item; the return after the switch covers values outside the list.
    switch (item) {
    case I::none: return {};
    case I::miniAlbumCover: return QStringLiteral("miniAlbumCover");
    case I::audioAnimation: return QStringLiteral("audioAnimation");
    case I::icon: return QStringLiteral("icon");
    case I::trayFilesCount: return QStringLiteral("trayFilesCount");
    case I::eventIcon: return QStringLiteral("eventIcon");
    case I::eventTime: return QStringLiteral("eventTime");
    case I::spacer: return QStringLiteral("spacer");
    case I::updateAppIcon: return QStringLiteral("updateAppIcon");
    case I::updateButtonIcon: return QStringLiteral("updateButtonIcon");
    case I::bluetoothDeviceIcon: return QStringLiteral("bluetoothDeviceIcon");
    case I::bluetoothConnectDisconnect: return QStringLiteral("bluetoothConnectDisconnect");
    case I::batteryIcon: return QStringLiteral("batteryIcon");
    case I::timeLeft: return QStringLiteral("timeLeft");
    case I::expiredLabel: return QStringLiteral("expiredLabel");
    }
    return {};
}

QVariant LiveActivityHalfModel::eventValue() const
{
    if (!half_.event)
        return {};
    const CalendarEvent& e = *half_.event;
    // Both meeting keys are present from the start, so QML reads an empty string and not undefined
    // when no link is found. An event without its own identifier is given by its item identifier.
    QVariantMap map{{QStringLiteral("title"), e.title},
                    {QStringLiteral("startDate"), e.start},
                    {QStringLiteral("endDate"), e.end},
                    {QStringLiteral("eventIdentifier"), e.eventIdentifier.value_or(e.itemIdentifier)},
                    {QStringLiteral("meetingUrl"), QString()},
                    {QStringLiteral("meetingLogo"), QString()}};
    if (const auto meeting = detectMeetingLink(e)) {
        // Indexed by the numeric value of the service, so the order must match that enum and a new
        // service needs an entry here: value 1 gives "zoom".
        static const char* const logos[] = {"meet", "zoom", "teams", "webex"};
        map[QStringLiteral("meetingUrl")] = meeting->url;
        map[QStringLiteral("meetingLogo")] = QString::fromLatin1(logos[int(meeting->service)]);
    }
    return map;
}

QVariant LiveActivityHalfModel::batteryStatusValue() const
{
    if (!inputs_.batteryStatus)
        return {};
    const auto& st = *inputs_.batteryStatus;
    return QVariantMap{{QStringLiteral("percentage"), st.percentage},
                       {QStringLiteral("isCharging"), st.isCharging},
                       {QStringLiteral("minutesUntilEmpty"), st.minutesUntilEmpty.value_or(-1)}};
}

} // namespace tarvik
