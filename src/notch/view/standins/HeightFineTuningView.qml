import QtQuick

// Stand-in until the fine-tuning guides land: a line down the notch's height.
Rectangle {
    property real fineTuningValue
    implicitWidth: 2
    implicitHeight: 30
    color: "#a070ff"
}
