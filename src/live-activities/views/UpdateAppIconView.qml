import QtQuick
import Tarvik.Panel
import Tarvik.LiveActivities

// The program's icon for an available update: a click starts the update, hovering shows
// the update notice while quick peeks are on.
Item {
    id: root

    required property bool enableQuickPeek
    property QtObject activities: LiveActivities.activities

    readonly property PanelEnvironment env: Env.environment
    readonly property bool grown: env && env.tarvik
                                  ? LiveActivities.firstPeekAnchoredAt(env.tarvik._quickPeek, Qt.point(0, 0)) : false

    Image {
        objectName: "updateAppIcon"
        anchors.fill: parent
        anchors.topMargin: 6
        anchors.leftMargin: 6
        anchors.bottomMargin: 5
        anchors.rightMargin: 6
        source: "qrc:/tarvik/images/internalAppIconPaddingless.png"
        fillMode: Image.PreserveAspectFit
        horizontalAlignment: Image.AlignLeft
        verticalAlignment: Image.AlignBottom
        transform: Scale {
            xScale: root.grown ? 1.2 : 1
            yScale: xScale
        }
    }

    MouseArea {
        anchors.fill: parent
        hoverEnabled: true
        onClicked: LiveActivities.beginUpdate(root.env ? root.env.welkorManager : null, root.activities)
        onContainsMouseChanged: LiveActivities.updateIconHovered(root.env ? root.env.tarvik : null, containsMouse,
                                                                 root.enableQuickPeek)
    }
}
