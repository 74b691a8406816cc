import QtQuick

// The gesture tutorial: four looping animations, one sentence each, and the finish button.
Item {
    id: root

    signal finish()

    implicitWidth: column.implicitWidth + 32
    implicitHeight: column.implicitHeight + 32

    Column {
        id: column
        x: 16
        y: 16
        spacing: 20
        Row {
            spacing: 24
            TutorialItemView {
                animation: "drag"
                description: qsTr("Swipe horizontally to change song tracks.")
            }
            TutorialItemView {
                animation: "drag"
                rotate: -90
                description: qsTr("Swipe vertically to open, close or hide the notch.")
            }
            TutorialItemView {
                animation: "click"
                description: qsTr("Click to open the Nook, where your widgets live.")
            }
            TutorialItemView {
                animation: "tray"
                description: qsTr("Drag and drop files to access multiple functions.")
            }
        }
        IntroActions {
            anchors.horizontalCenter: parent.horizontalCenter
            IntroGlassButton {
                text: qsTr("Finish")
                primary: true
                onClicked: root.finish()
            }
        }
    }
}
