import QtQuick
import QtQuick.Controls.Fusion
import Tarvik.UiKit

// A pane's command button: the glass capsule in the liquid-glass look, the plain button
// in the classic one.
Loader {
    id: root

    property string text
    property bool glass: true

    signal clicked()

    sourceComponent: glass ? glassButton : plainButton

    Component {
        id: glassButton
        AdaptiveGlassButton {
            text: root.text
            onClicked: root.clicked()
        }
    }
    Component {
        id: plainButton
        Button {
            text: root.text
            onClicked: root.clicked()
        }
    }
}
