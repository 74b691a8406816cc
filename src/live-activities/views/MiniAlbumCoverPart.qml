import QtQuick
import Tarvik.LiveActivities

MiniAlbumCoverView {
    required property Item host
    enableQuickPeek: host.model.itemQuickPeek
    quickPeekEvent: host.env ? host.env.liveActivitiesSettings.quickPeekEvent : false
    albumCornerRadius: host.env ? host.env.mediaLiveActivitySettings.albumCornerRadius : 5
    canFly: host.canFly
    coverFlight: host.coverFlight
    flightSpace: host.flightSpace
    shown: host.present
}
