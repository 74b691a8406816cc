import QtQuick
import Tarvik.UiKit

// The completion page: the introduction can end here or show the gestures first.
Item {
    id: root

    signal finish()
    signal showGestures()

    implicitWidth: 472
    implicitHeight: 136

    Column {
        anchors.centerIn: parent
        width: 440
        spacing: 6
        Text {
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            text: qsTr("You're all set")
            textFormat: Text.PlainText
            Accessible.role: Accessible.StaticText
            Accessible.name: text
            font.pixelSize: 14
            font.weight: Font.DemiBold
            color: Assets.nonShockingWhite
        }
        Text {
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.WordWrap
            text: qsTr("Anything you skipped will be asked again the first time a feature needs it.")
            textFormat: Text.PlainText
            Accessible.role: Accessible.StaticText
            Accessible.name: text
            font.pixelSize: 12
            color: Assets.nonShockingWhite
            opacity: 0.6
        }
        Item {
            width: parent.width
            height: actions.implicitHeight + 8
            IntroActions {
                id: actions
                anchors.horizontalCenter: parent.horizontalCenter
                y: 8
                IntroGlassButton {
                    text: qsTr("Finish")
                    primary: true
                    onClicked: root.finish()
                }
                IntroGlassButton {
                    text: qsTr("Show Gestures")
                    onClicked: root.showGestures()
                }
            }
        }
    }
}
