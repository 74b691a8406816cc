import QtQuick
import QtQuick.Controls.Fusion
import QtQuick.Layouts
import Tarvik.UiKit
import Tarvik.SettingsWindow

// How wide the drop area opens, in grid cells; a second tab tells what is coming. Only
// the selected tab exists: switching builds the other one afresh.
Item {
    id: pane

    property SettingsEnvironment env
    property int selectedTab: 0

    implicitWidth: 586 + 24
    implicitHeight: 136 + 24

    SystemTabChrome {
        id: chrome
        x: 12
        y: 12
        width: 586
        height: 136
        titles: ["General", "Customize pipelines"]
        selection: pane.selectedTab
        onActivated: index => pane.selectedTab = index
    }

    Loader {
        objectName: "dropAreaTab"
        anchors.fill: chrome
        anchors.topMargin: 27
        anchors.leftMargin: 3
        anchors.rightMargin: 3
        anchors.bottomMargin: 3
        sourceComponent: pane.selectedTab === 0 ? generalTab : pipelinesTab
    }

    Component {
        id: generalTab
        SettingsContainer {
            contentWidth: 520

            SettingsField {
                id: dropWidth
                binding: pane.env ? pane.env.binding("dropAreaSettings") : null
                field: "size.width.value"
                wholeNumber: true
            }

            SettingsSection {
                label: "Width:"
                labelMinimumWidth: 150
                ResetToDefault {
                    objectName: "dropWidthReset"
                    target: dropWidth
                    defaultValue: dropWidth.defaultValue
                    SliderPlus {
                        objectName: "dropWidthSlider"
                        accessibleName: "Width:"
                        integer: true
                        value: dropWidth.value
                        rangeLower: 8
                        rangeUpper: 24
                        step: 1
                        maxWidth: 200
                        onEdited: v => dropWidth.value = v
                    }
                }
            }
        }
    }

    Component {
        id: pipelinesTab
        Item {
            Label {
                anchors.fill: parent
                anchors.topMargin: 32
                horizontalAlignment: Text.AlignHCenter
                verticalAlignment: Text.AlignVCenter
                wrapMode: Text.WordWrap
                opacity: 0.5
                text: "Soon you'll be able to compress images, zip/unzip files and much more by dragging and dropping files."
            }
        }
    }
}
