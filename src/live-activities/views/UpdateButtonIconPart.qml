import QtQuick
import Tarvik.LiveActivities

UpdateButtonIconView {
    required property Item host
    activities: host.activities
}
