import QtQuick
import Tarvik.LiveActivities

EventTimeView {
    required property Item host
    event: host.model.event
    enableQuickPeek: host.model.itemQuickPeek
    showEventTimeLapsed: host.env ? host.env.calendarLiveActivitySettings.showEventTimeLapsed : false
}
