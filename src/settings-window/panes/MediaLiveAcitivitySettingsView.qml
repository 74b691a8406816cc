import QtQuick
import QtQuick.Controls.Fusion
import QtQuick.Dialogs
import QtQuick.Layouts
import Tarvik.UiKit
import Tarvik.SettingsWindow

// The media activity: the cover's corners, the animation beside it, and for an animated
// image which one (built in or the user's own), where it sits, its scale and quality.
SettingsContainer {
    id: view

    property SettingsEnvironment env
    readonly property QtObject prefs: env ? env.binding("mediaLiveActivitySettings") : null
    readonly property var record: prefs ? prefs.value : ({})
    readonly property bool isGIF: record.effect === "gif"
    readonly property bool glass: env && env.binding("generalSettings").value.transluscent === true
    readonly property var gifs: ["builtinOne", "builtinTwo", "builtinThree", "builtinFour"]

    contentWidth: 520
    minimumLabelWidth: 150

    SettingsField { id: radiusField; binding: view.prefs; field: "albumCornerRadius" }
    SettingsField { id: verticalField; binding: view.prefs; field: "gifVerticalOffset" }
    SettingsField { id: horizontalField; binding: view.prefs; field: "gifHorizontalOffset" }
    SettingsField { id: scaleField; binding: view.prefs; field: "gifScale" }

    SettingsSection {
        label: "Album corner radius:"
        divider: true
        ResetToDefault {
            target: radiusField
            defaultValue: radiusField.defaultValue
            SliderPlus {
                accessibleName: "Album corner radius:"
                value: Number(radiusField.value)
                rangeLower: 5
                rangeUpper: 16
                step: 1
                maxWidth: 200
                onEdited: v => radiusField.value = v
            }
        }
    }
    SettingsSection {
        label: "Effect type:"
        ColumnLayout {
            spacing: 2
            Layout.bottomMargin: 10
            Repeater {
                model: [["Audio Spectrograph", "audioSpectrograph"], ["Waves", "waves"],
                        ["Vibrating Circle", "vibratingCircle"], ["GIF", "gif"]]
                RadioButton {
                    required property var modelData
                    text: modelData[0]
                    checked: view.record.effect === modelData[1]
                    onClicked: view.prefs.setField("effect", modelData[1])
                }
            }
        }
    }
    SettingsSection {
        label: view.isGIF ? "" : "Colored effects:"
        visible: !view.isGIF
        ColumnLayout {
            spacing: 4
            Layout.leftMargin: 8
            CheckBox {
                Accessible.name: "Colored effects:"
                checked: view.record.isAutomaticallyColored === true
                onToggled: view.prefs.setField("isAutomaticallyColored", checked)
            }
            SettingsDescription {
                frameWidth: 270
                text: "If enabled, effects will take the color of the current playing album, otherwise, it'll be white."
            }
        }
    }
    SettingsSection {
        label: "GIF Selection:"
        visible: view.isGIF
        RowLayout {
            spacing: 8
            ComboBox {
                Accessible.name: "GIF Selection:"
                model: view.gifs.map(g => g.charAt(0).toUpperCase() + g.slice(1))
                currentIndex: view.gifs.indexOf(view.record.selectedGIF)
                onActivated: index => {
                    view.prefs.setField("selectedGIF", view.gifs[index])
                    // Picking a built-in image discards the user's own.
                    view.env.clearCustomGif()
                }
            }
            Button {
                text: "Choose File..."
                onClicked: gifDialog.open()
            }
            Button {
                visible: view.record.customGifURL !== undefined && view.record.customGifURL !== null
                text: "Clear Custom"
                onClicked: view.env.clearCustomGif()
            }
        }
    }
    SettingsSection {
        label: "Vertical offset:"
        visible: view.isGIF
        ResetToDefault {
            target: verticalField
            defaultValue: verticalField.defaultValue
            SliderPlusNegative {
                accessibleName: "Vertical offset:"
                value: Number(verticalField.value)
                rangeLower: -16
                rangeUpper: 16
                step: 1
                maxWidth: 200
                onEdited: v => verticalField.value = v
            }
        }
    }
    SettingsSection {
        label: "Horizontal offset:"
        visible: view.isGIF
        ResetToDefault {
            target: horizontalField
            defaultValue: horizontalField.defaultValue
            SliderPlusNegative {
                accessibleName: "Horizontal offset:"
                value: Number(horizontalField.value)
                rangeLower: -208
                rangeUpper: 24
                step: 2
                maxWidth: 200
                onEdited: v => horizontalField.value = v
            }
        }
    }
    SettingsSection {
        label: "GIF Scale:"
        visible: view.isGIF
        RowLayout {
            Layout.bottomMargin: 10
            ResetToDefault {
                target: scaleField
                defaultValue: scaleField.defaultValue
                Slider {
                    implicitWidth: 200
                    from: 0.5
                    to: 2.0
                    stepSize: 0.1
                    snapMode: Slider.SnapAlways
                    value: Number(scaleField.value)
                    Accessible.name: "GIF Scale:"
                    onMoved: scaleField.value = Math.round(value * 10) / 10
                    ResetOnDoubleClick {}
                }
            }
            Label { text: PaneTexts.scaleText(Number(scaleField.value)) }
        }
    }
    SettingsSection {
        label: "GIF Quality:"
        visible: view.isGIF
        ColumnLayout {
            spacing: 10
            Layout.bottomMargin: 10
            Repeater {
                model: [["Pixel-perfect", "Good for pixel art GIFs"], ["Interpolated", "Good for all other types of art"]]
                RadioButton {
                    required property var modelData
                    checked: view.record.gifScalingQuality === modelData[0]
                    Accessible.name: modelData[0]
                    onClicked: view.prefs.setField("gifScalingQuality", modelData[0])
                    contentItem: ColumnLayout {
                        spacing: 0
                        Label { text: modelData[0]; leftPadding: 24 }
                        Label { text: modelData[1]; leftPadding: 24; font.pixelSize: 11; opacity: 0.6 }
                    }
                }
            }
        }
    }

    FileDialog {
        id: gifDialog
        title: "Choose File..."
        nameFilters: ["GIF images (*.gif)"]
        fileMode: FileDialog.OpenFile
        onAccepted: view.env.chooseCustomGif(selectedFile)
    }
}
