import QtQuick
import Tarvik.Panel
import Tarvik.UiKit
import Tarvik.NotchView

// The open top bar's right side: the mini player and the settings button.
Item {
    id: part
    required property Item host

    Row {
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        spacing: 2

        Loader {
            objectName: "miniPlayer"
            anchors.verticalCenter: parent.verticalCenter
            active: TopBarRules.showsMiniPlayer(part.host.tarvik ? part.host.tarvik.isEditing : false,
                                                part.host.controller ? part.host.controller.nookHasMediaWidget : false,
                                                part.host.mode, part.host.nookCells, part.host.trayCells)
            sourceComponent: MiniPlayerView {
                reduceMotion: part.host.controller ? part.host.controller.reduceMotion : false
            }
        }
        CircleButton {
            objectName: "settingsButton"
            anchors.verticalCenter: parent.verticalCenter
            iconName: "gearshape.fill"
            iconSize: 13
            fade: true
            bgColor: Assets.selected
            glass: part.host.glass
            hitTop: 5
            hitLeading: 1
            hitBottom: 5
            hitTrailing: 6
            spinsOnPress: true
            reduceMotion: part.host.controller ? part.host.controller.reduceMotion : false
            onClicked: if (part.host.env) part.host.env.openSettings("")
        }
    }
}
