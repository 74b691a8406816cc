import QtQuick
import QtQuick.Controls.Fusion
import QtQuick.Layouts
import Tarvik.UiKit
import Tarvik.SettingsWindow

// A slider over a value's bounds, spread by `scale` (GlassRows: 0 linear, 1 asinh,
// 2 signed square root), beside a number field over the value itself. It shows `value`
// and never changes it: moves, typed numbers and a double click on the track (to
// `resetValue`, when given) are offered through `edited`.
RowLayout {
    id: root

    property real value: 0
    property real lower: 0
    property real upper: 1
    property int scale: 0
    // undefined: a double click does nothing.
    property var resetValue: undefined
    // 0: no step.
    property real step: 0
    property bool disabled: false
    property string accessibleName

    readonly property real position: GlassRows.position(scale, value, lower, upper)

    signal edited(real value)

    function offer(v) {
        const stored = step > 0 ? GlassRows.stepped(v, step) : v
        if (isFinite(stored))
            edited(stored)
    }
    // Found by the track's ResetOnDoubleClick.
    function sliderReset() {
        if (resetValue === undefined || !isFinite(resetValue) || !(lower <= upper))
            return
        offer(Math.min(Math.max(resetValue, lower), upper))
    }

    enabled: !disabled
    spacing: 8
    baselineOffset: field.y + field.baselineOffset

    Slider {
        id: slider
        objectName: "glassSlider"
        Layout.preferredWidth: 220
        Accessible.name: root.accessibleName
        from: 0
        to: 1
        value: root.position
        onMoved: {
            const v = GlassRows.valueAt(root.scale, value, root.lower, root.upper)
            if (!isNaN(v))
                root.offer(v)
            // Back on the stored value's place when the write changed nothing.
            value = Qt.binding(() => root.position)
        }

        ResetOnDoubleClick {}
    }

    SliderNumberField {
        id: field
        objectName: "glassField"
        // A double click here selects in the field; it never reaches the reset.
        readonly property var sliderReset: null
        Layout.preferredWidth: 56
        Accessible.name: root.accessibleName
        decimal: true
        lower: root.lower
        upper: root.upper
        step: root.step
        value: GlassRows.shown(root.value, root.lower)
        onValueChanged: if (value !== GlassRows.shown(root.value, root.lower)) root.offer(value)
    }
}
