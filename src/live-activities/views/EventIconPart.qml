import QtQuick
import Tarvik.LiveActivities

EventIconView {
    required property Item host
    event: host.model.event
    enableQuickPeek: host.model.itemQuickPeek
}
