import QtQuick
import Tarvik.GlassButtons
import Tarvik.Media

// Previous, play or pause, next; `spacing` is chosen by the embedding view.
Row {
    id: root
    required property MediaManager mediaControls
    readonly property MediaControls controls: MediaViews.controls(mediaControls, root)
    readonly property int playTaps: controls ? controls.playTaps : 0
    property bool reduceMotion: false

    TrackButtonView {
        objectName: "previousButton"
        anchors.verticalCenter: parent.verticalCenter
        direction: "previous"
        iconSize: 10
    }
    WidgetGlassButtonStyle {
        objectName: "playPauseButton"
        anchors.verticalCenter: parent.verticalCenter
        buttonHeight: 27
        onClicked: root.controls.tapPlayPause()

        BounceOnTapModifier {
            anchors.fill: parent
            trigger: root.playTaps
            reduceMotion: root.reduceMotion

            Image {
                id: symbol
                objectName: "playPauseSymbol"
                readonly property string name: root.controls ? root.controls.playPauseSymbol : "play.fill"
                anchors.centerIn: parent
                width: 15
                height: 15
                sourceSize: Qt.size(64, 64)
                smooth: true
                source: "qrc:/tarvik/symbols/" + name + ".png"
                // The replace transition: the new symbol grows in where the old one was.
                onNameChanged: replace.restart()
                NumberAnimation {
                    id: replace
                    target: symbol
                    properties: "scale,opacity"
                    from: 0.5
                    to: 1
                    duration: 200
                    easing.type: Easing.OutQuad
                }
            }
        }
    }
    TrackButtonView {
        objectName: "nextButton"
        anchors.verticalCenter: parent.verticalCenter
        direction: "next"
        iconSize: 10
    }
}
