import QtQuick
import Tarvik.LiveActivities

UpdateAppIconView {
    required property Item host
    enableQuickPeek: host.model.itemQuickPeek
    activities: host.activities
}
