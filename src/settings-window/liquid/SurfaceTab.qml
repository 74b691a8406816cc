import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Fusion
import QtQuick.Layouts
import Tarvik.UiKit
import Tarvik.SettingsWindow

// The editor of one glass surface: the mode, then the Basic dials or the Advanced rows,
// then (on the pane surface) the spotlight. The list is built anew only when the mode
// changes; rows re-read the store in place, so a drag is never interrupted.
LazySettingsContainer {
    id: tab

    property SettingsEnvironment env
    property string surface: "pane"
    property string title
    readonly property alias controller: ctl
    readonly property bool glass: {
        const record = general ? general.value : null
        return !record || record.transluscent !== false
    }
    readonly property QtObject general: env ? env.binding("generalSettings") : null

    readonly property var basicDials: [
        { name: "Frost", field: "frost" },
        { name: "Refraction", field: "refraction" },
        { name: "Thickness", field: "thickness" },
        { name: "Rim light", field: "rimLight" },
        { name: "Color spill", field: "colorSpill" },
        { name: "Shadow", field: "shadow" },
        { name: "Vibrancy", field: "vibrancy" },
        { name: "Chromatic aberration", field: "chromaticAberration", divider: true }
    ]
    readonly property var spotlightRows: [
        { name: "Strength", field: "strength", lower: 0, upper: 1, scale: 0, reset: 0.15 },
        { name: "HDR glow", field: "glow", lower: 1, upper: 3, scale: 0, reset: 1.3 },
        { name: "Haze", field: "haze", lower: 0, upper: 1, scale: 0, reset: 0.15 },
        { name: "Spot size", field: "spotSize", lower: 0.001, upper: 0.5, scale: 2, reset: 0.02 },
        { name: "Fade speed", field: "fade", lower: 0.01, upper: 3, scale: 2, reset: 0.325 }
    ]

    function build(advanced) {
        const list = [{ label: "Mode:", content: modeRow, divider: true }]
        if (!advanced) {
            for (const dial of basicDials)
                list.push({ label: dial.name + ":", content: dialRow, divider: dial.divider === true, row: dial })
            list.push({ label: "Tint:", content: colorRow, row: { name: "Tint", field: "tint" } })
            list.push({ label: "Rim color:", content: colorRow, divider: true,
                        row: { name: "Rim color", field: "rimColor" } })
            list.push({ label: "", content: resetRow, row: { text: "Reset Basic values", action: "basic" } })
        } else {
            for (const row of ctl.advancedRows) {
                const content = row.kind === "faceTint" ? faceTintRow : row.kind === "color" ? colorRow : advancedRow
                list.push({ label: row.label, content: content, divider: row.divider, row: row })
            }
            list.push({ label: "", content: resetRow,
                        row: { text: "Reset " + tab.title + " values", action: "advanced" } })
        }
        if (surface === "pane") {
            list.push({ label: "", content: null, divider: true })
            list.push({ label: "Spotlight:", content: noteRow,
                        row: { text: "The light rising from the bottom of the open notch." } })
            for (const row of spotlightRows)
                list.push({ label: row.name + ":", content: spotlightRow, row: row })
            list.push({ label: "", content: resetRow, row: { text: "Reset spotlight", action: "spotlight" } })
        }
        return list
    }

    contentWidth: 520
    labelWidth: 170
    sections: build(ctl.advancedMode)
    clip: true
    ScrollBar.vertical: ScrollBar { policy: ScrollBar.AlwaysOn }

    SurfaceTabController {
        id: ctl
        env: tab.env
        surface: tab.surface
        onConfirmDiscardChanged: confirmDiscard ? discardDialog.open() : discardDialog.close()
    }

    Dialog {
        id: discardDialog
        objectName: "discardDialog"
        parent: Overlay.overlay
        anchors.centerIn: parent
        modal: true
        title: "Discard advanced values?"
        closePolicy: Popup.CloseOnEscape
        Label {
            text: "Switching to Basic recalculates every value from the Basic dials."
            textFormat: Text.PlainText
            wrapMode: Text.WordWrap
            width: 300
        }
        footer: DialogButtonBox {
            Button {
                text: "Discard"
                DialogButtonBox.buttonRole: DialogButtonBox.DestructiveRole
                onClicked: ctl.discard()
            }
            Button {
                text: "Cancel"
                DialogButtonBox.buttonRole: DialogButtonBox.RejectRole
            }
        }
        onRejected: ctl.cancel()
        onClosed: ctl.cancel()
    }

    // Rows find their section's entry through the container's delegate: Loader, Row, entry.
    component RowSpec: QtObject {
        required property Item item
        readonly property var row: item.parent && item.parent.parent && item.parent.parent.parent
                                   && item.parent.parent.parent.section
                                   ? item.parent.parent.parent.section.row : ({})
    }

    Component {
        id: modeRow
        RowLayout {
            spacing: 0
            Repeater {
                model: [{ text: "Basic", advanced: false }, { text: "Advanced", advanced: true }]
                Button {
                    required property var modelData
                    text: modelData.text
                    checked: ctl.advancedMode === modelData.advanced
                    onClicked: if (ctl.advancedMode !== modelData.advanced) ctl.setAdvanced(modelData.advanced)
                }
            }
        }
    }

    Component {
        id: dialRow
        GlassSliderRow {
            id: dial
            RowSpec { id: dialSpec; item: dial }
            accessibleName: dialSpec.row.name || ""
            value: (ctl.revision, dialSpec.row.field ? ctl.dial(dialSpec.row.field) : 0)
            resetValue: dialSpec.row.field ? ctl.dialReset(dialSpec.row.field) : undefined
            onEdited: v => ctl.setDial(dialSpec.row.field, v)
        }
    }

    Component {
        id: spotlightRow
        GlassSliderRow {
            id: spot
            RowSpec { id: spotSpec; item: spot }
            accessibleName: spotSpec.row.name || ""
            lower: spotSpec.row.lower || 0
            upper: spotSpec.row.upper || 1
            scale: spotSpec.row.scale || 0
            resetValue: spotSpec.row.reset
            value: (ctl.revision, spotSpec.row.field ? ctl.spotlightValue(spotSpec.row.field) : 0)
            onEdited: v => ctl.setSpotlight(spotSpec.row.field, v)
        }
    }

    Component {
        id: advancedRow
        GlassSliderRow {
            id: advanced
            RowSpec { id: advancedSpec; item: advanced }
            readonly property int index: advancedSpec.row.index !== undefined ? advancedSpec.row.index : -1
            accessibleName: advancedSpec.row.name || ""
            scale: advancedSpec.row.scale || 0
            step: advancedSpec.row.step || 0
            disabled: advancedSpec.row.disabled === true
            lower: (ctl.revision, ctl.advancedLower(index))
            upper: (ctl.revision, ctl.advancedUpper(index))
            value: (ctl.revision, ctl.advancedValue(index))
            resetValue: index >= 0 ? ctl.advancedReset(index) : undefined
            onEdited: v => ctl.setAdvancedValue(index, v)
        }
    }

    Component {
        id: colorRow
        GlassColorRow {
            id: swatch
            RowSpec { id: colorSpec; item: swatch }
            accessibleName: colorSpec.row.name || ""
            color: (ctl.revision, colorSpec.row.field ? ctl.color(colorSpec.row.field) : "transparent")
            onPicked: (picked, shown) => ctl.pickColor(colorSpec.row.field, picked, shown)
        }
    }

    Component {
        id: faceTintRow
        RowLayout {
            spacing: 8
            CheckBox {
                id: tintOn
                text: "Enable"
                checked: (ctl.revision, ctl.faceTintEnabled())
                onToggled: ctl.setFaceTintEnabled(checked)
            }
            GlassColorRow {
                accessibleName: "Face tint"
                disabled: !tintOn.checked
                color: (ctl.revision, ctl.color("faceTint"))
                onPicked: (picked, shown) => ctl.pickColor("faceTint", picked, shown)
            }
        }
    }

    Component {
        id: noteRow
        SettingsDescription {
            id: note
            RowSpec { id: noteSpec; item: note }
            width: 340
            text: noteSpec.row.text || ""
        }
    }

    Component {
        id: resetRow
        PaneButton {
            id: reset
            RowSpec { id: resetSpec; item: reset }
            text: resetSpec.row.text || ""
            glass: tab.glass
            onClicked: {
                const action = resetSpec.row.action
                if (action === "basic")
                    ctl.resetBasic()
                else if (action === "advanced")
                    ctl.resetAdvanced()
                else if (action === "spotlight")
                    ctl.resetSpotlight()
            }
        }
    }
}
