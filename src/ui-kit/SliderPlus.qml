import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Tarvik.UiKit

// A slider beside a number field over one value. Non-negative unless `allowNegative`.
// It shows `value` and never changes it: a move of the slider or a value committed in
// the field is offered through `edited`, for the owner to store. A double click on the
// track resets through the nearest ResetToDefault around it; one in the field does not.
RowLayout {
    id: root

    property real value: 0
    property real rangeLower: 0
    property real rangeUpper: 1
    // The number field's own range, when it differs from the slider's.
    property var rangeManual: null
    property real step: 1
    property real maxWidth: 200
    // true: stepped; false: continuous, snapping; null: chosen from the range.
    property var useTickMarks: null
    property bool allowNegative: false
    // Over a whole-number setting: the field takes fractions, and what is offered is
    // truncated toward zero.
    property bool integer: false
    // What assistive technology calls the slider and the field.
    property string accessibleName

    readonly property var sliderRange: ViewKit.sliderRange(rangeLower, rangeUpper, value, !allowNegative)
    readonly property var fieldRange: rangeManual
        ? ViewKit.sliderRange(rangeManual[0], rangeManual[1], value, !allowNegative) : sliderRange
    readonly property bool stepped: ViewKit.steppedSlider(sliderRange.lower, sliderRange.upper, step,
                                                          useTickMarks === null ? -1 : (useTickMarks ? 1 : 0))

    signal edited(real value)

    function offer(v) {
        const offered = integer ? Math.trunc(v) : v
        if (isFinite(offered))
            edited(offered)
    }

    spacing: 8
    baselineOffset: fieldHolder.y + field.baselineOffset

    Slider {
        id: slider
        objectName: "sliderTrack"
        Layout.fillWidth: true
        Layout.maximumWidth: root.maxWidth
        Accessible.name: root.accessibleName
        from: root.sliderRange.lower
        to: root.sliderRange.upper
        stepSize: root.stepped ? Math.min(root.step, root.sliderRange.upper - root.sliderRange.lower) : 0
        snapMode: root.stepped ? Slider.SnapAlways : Slider.NoSnap
        // Again when the range moves: the slider clamps what it is given to its range then.
        value: (from, to, root.value)
        onMoved: root.offer(root.stepped ? value
            : ViewKit.snappedSliderValue(value, root.step, root.sliderRange.lower, root.sliderRange.upper,
                                         !root.allowNegative))

        ResetOnDoubleClick {}
    }

    Item {
        id: fieldHolder
        // A double click here selects in the field; it never reaches a reset around it.
        readonly property var sliderReset: null
        Layout.preferredWidth: 40
        implicitWidth: field.implicitWidth
        implicitHeight: field.implicitHeight

        SliderNumberField {
            id: field
            objectName: "numberField"
            anchors.fill: parent
            Accessible.name: root.accessibleName
            lower: root.fieldRange.lower
            upper: root.fieldRange.upper
            step: root.step
            decimal: root.integer
            value: root.value
            // Equal to the shown value: the owner's own change coming back, not an edit.
            onValueChanged: if (value !== root.value) root.offer(value)
        }
    }
}
