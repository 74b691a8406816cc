import QtQuick
import Tarvik.UiKit
import Tarvik.SettingsWindow

// The settings of an element that has nothing to set.
SettingsContainer {
    property SettingsEnvironment env
    contentWidth: 520
    SettingsSection {
        Item {
            implicitWidth: 460
            implicitHeight: 160
            BlankView { anchors.centerIn: parent; message: "No options for this one" }
        }
    }
}
