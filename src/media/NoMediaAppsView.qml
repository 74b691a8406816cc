import QtQuick
import Tarvik.GlassButtons
import Tarvik.Media

// The media tile's face while nothing plays: two short lines and buttons that start a
// player, up to three installed ones, or open a video site in the browser.
Column {
    id: root

    readonly property color white: MediaViews.nonShockingWhite

    spacing: 6
    Component.onCompleted: MediaViews.scanPlayersOnce()

    Text {
        anchors.horizontalCenter: parent.horizontalCenter
        width: Math.min(implicitWidth, root.width)
        text: qsTr("No app seems to be running")
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        horizontalAlignment: Text.AlignHCenter
        font.pixelSize: 11
        font.weight: Font.Medium
        opacity: 0.75
        color: root.white
    }
    Text {
        anchors.horizontalCenter: parent.horizontalCenter
        width: Math.min(implicitWidth, root.width)
        text: qsTr("Wanna open one?")
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        horizontalAlignment: Text.AlignHCenter
        font.pixelSize: 13
        font.weight: Font.DemiBold
        color: root.white
    }
    Row {
        objectName: "noMediaApps"
        anchors.horizontalCenter: parent.horizontalCenter
        spacing: 8

        Repeater {
            model: MediaViews.installedPlayers
            delegate: WidgetTilePressStyle {
                id: player
                objectName: "playerButton"
                required property var modelData
                minSize: 0.92
                focusPolicy: Qt.NoFocus
                width: 38
                height: 38
                contentItem: AlbumCoverImage {
                    image: player.modelData.icon
                    cornerRadius: 0
                }
                onClicked: MediaViews.startPlayer(modelData.id, modelData.name)
            }
        }
        WidgetTilePressStyle {
            objectName: "webVideoButton"
            minSize: 0.92
            focusPolicy: Qt.NoFocus
            width: 38
            height: 38
            contentItem: Item {
                Image {
                    anchors.centerIn: parent
                    width: 31
                    height: 31
                    fillMode: Image.PreserveAspectFit
                    sourceSize: Qt.size(62, 62)
                    source: "qrc:/tarvik/images/youtubeLogo.png"
                }
            }
            onClicked: MediaViews.openWebVideo()
        }
    }
}
