import QtQuick
import QtQuick.Controls.Fusion
import QtQuick.Layouts
import Tarvik.SettingsWindow

// Which trackpad gestures over the notch work.
SettingsContainer {
    id: pane

    property SettingsEnvironment env
    readonly property QtObject gestures: env ? env.binding("gestureControlSettings") : null
    readonly property var record: gestures ? gestures.value : ({})

    contentWidth: 550
    minimumLabelWidth: 150

    SettingsSection {
        labelMinimumWidth: 100

        CheckBox {
            text: "Allow gestures when hovering the notch"
            checked: pane.record.allowGestures === true
            onToggled: pane.gestures.setField("allowGestures", checked)
        }
        ColumnLayout {
            objectName: "gestureGroup"
            enabled: pane.record.allowGestures === true
            spacing: 6

            CheckBox {
                text: "Open/close notch with vertical gestures"
                checked: pane.record.controlOpenState === true
                onToggled: pane.gestures.setField("controlOpenState", checked)
            }
            CheckBox {
                text: "Control media with horizontal gestures"
                checked: pane.record.controlMedia === true
                onToggled: pane.gestures.setField("controlMedia", checked)
            }
            CheckBox {
                text: "Invert media gestures actions"
                checked: pane.record.invertMediaGestures === true
                onToggled: pane.gestures.setField("invertMediaGestures", checked)
            }
            SettingsDescription {
                frameWidth: 330
                text: "If on, a left swipe will start the next song, if off, the previous one."
            }
        }
    }
}
