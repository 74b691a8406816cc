import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Tarvik.UiKit

// A slider beside a number field over one value. Non-negative unless `allowNegative`.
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

    readonly property var sliderRange: ViewKit.sliderRange(rangeLower, rangeUpper, value, !allowNegative)
    readonly property var fieldRange: rangeManual
        ? ViewKit.sliderRange(rangeManual[0], rangeManual[1], value, !allowNegative) : sliderRange
    readonly property bool stepped: ViewKit.steppedSlider(sliderRange.lower, sliderRange.upper, step,
                                                          useTickMarks === null ? -1 : (useTickMarks ? 1 : 0))

    spacing: 8

    Item {
        // A double click here belongs to the slider, not to a reset around it.
        readonly property var sliderReset: null
        Layout.fillWidth: true
        Layout.maximumWidth: root.maxWidth
        implicitHeight: slider.implicitHeight
        implicitWidth: slider.implicitWidth

        Slider {
            id: slider
            anchors.fill: parent
            from: root.sliderRange.lower
            to: root.sliderRange.upper
            stepSize: root.stepped ? Math.min(root.step, root.sliderRange.upper - root.sliderRange.lower) : 0
            snapMode: root.stepped ? Slider.SnapAlways : Slider.NoSnap
            value: root.value
            onMoved: root.value = root.stepped ? value
                : ViewKit.snappedSliderValue(value, root.step, root.sliderRange.lower, root.sliderRange.upper,
                                             !root.allowNegative)
        }
    }

    SliderNumberField {
        Layout.preferredWidth: 40
        lower: root.fieldRange.lower
        upper: root.fieldRange.upper
        step: root.step
        value: root.value
        onValueChanged: root.value = value
    }
}
