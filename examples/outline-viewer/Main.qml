import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import QtQuick.Window
import Tarvik.OutlineViewer

Window {
    width: 720
    height: 520
    visible: true
    title: "Outline viewer"

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        OutlineCanvas {
            id: canvas
            Layout.fillWidth: true
            Layout.fillHeight: true
            look: lookBox.currentIndex
            pose: poseSlider.value
            ink: inkSlider.value
            pinned: pinnedBox.checked
            fineTuning: fineTuningBox.checked
            showPoints: pointsBox.checked

            // Drag anywhere to pull the outline; it springs back on release.
            MouseArea {
                id: pointer
                anchors.fill: parent
                hoverEnabled: true
                property point start
                onPressed: (mouse) => { springBack.stop(); start = Qt.point(mouse.x, mouse.y) }
                onPositionChanged: (mouse) => {
                    canvas.probe = Qt.point(mouse.x, mouse.y)
                    if (pressed) {
                        canvas.pullX = mouse.x - start.x
                        canvas.pullY = mouse.y - start.y
                    }
                }
                onReleased: springBack.start()
                onExited: canvas.probe = Qt.point(-1, -1)
            }

            ParallelAnimation {
                id: springBack
                SpringAnimation { target: canvas; property: "pullX"; to: 0; spring: 4; damping: 0.3 }
                SpringAnimation { target: canvas; property: "pullY"; to: 0; spring: 4; damping: 0.3 }
            }
        }

        GridLayout {
            Layout.fillWidth: true
            Layout.margins: 10
            columns: 4

            Label { text: "Pose " + poseSlider.value.toFixed(3) }
            Slider { id: poseSlider; from: 0; to: 1; value: 0; Layout.fillWidth: true }
            Label { text: "Look" }
            ComboBox { id: lookBox; model: ["Glass bubble", "Classic", "Intro ink"] }

            Label { text: "Ink " + inkSlider.value.toFixed(3) }
            Slider {
                id: inkSlider; from: 0; to: 1; value: 0.5; Layout.fillWidth: true
                enabled: lookBox.currentIndex === 2
            }
            Label { text: "Pull " + canvas.pullX.toFixed(1) + ", " + canvas.pullY.toFixed(1) }
            RowLayout {
                CheckBox { id: pinnedBox; text: "Pinned" }
                CheckBox { id: fineTuningBox; text: "Fine-tuning" }
                CheckBox { id: pointsBox; text: "Points" }
            }

            Label {
                Layout.columnSpan: 4
                text: (canvas.probeInside ? "Pointer inside" : "Pointer outside")
                      + "  ·  polygon " + canvas.pointCount + " points"
                      + "  ·  memo " + canvas.memoSize + " entries"
            }
        }
    }
}
