import QtQuick

// Stand-in until the fine-tuning guides land: a line across the notch's width.
Rectangle {
    property real fineTuningValue
    implicitWidth: 100
    implicitHeight: 2
    color: "#a070ff"
}
