import QtQuick
import Tarvik.Timers

// The new-timer panel: hours, minutes and seconds wheels under a pill that marks the
// focused wheel and follows the pointer, the presets that fit, start and close.
Item {
    id: root

    // {top, bottom, leading, trailing}
    property var insets: ({ top: 8, bottom: 12, leading: 14, trailing: 6 })
    property color accent: systemPalette.highlight
    property bool nookScrubbing: false
    property int hours: 0
    property int minutes: 0
    property int seconds: 0
    readonly property int selectedSeconds: hours * 3600 + minutes * 60 + seconds
    property bool started: false
    signal closeRequested()

    SystemPalette { id: systemPalette }

    // The wheels commit the values they pass; values set from outside glide the wheels there.
    WheelScroll {
        id: hourWheel; lower: 0; upper: 23; unit: 0
        onInteracted: motion.focusedWheel = 0
        onValueCommitted: (value) => root.hours = value
    }
    WheelScroll {
        id: minuteWheel; lower: 0; upper: 59; unit: 1
        onInteracted: motion.focusedWheel = 1
        onValueCommitted: (value) => root.minutes = value
    }
    WheelScroll {
        id: secondWheel; lower: 0; upper: 59; unit: 2
        onInteracted: motion.focusedWheel = 2
        onValueCommitted: (value) => root.seconds = value
    }
    onHoursChanged: hourWheel.setValue(hours)
    onMinutesChanged: minuteWheel.setValue(minutes)
    onSecondsChanged: secondWheel.setValue(seconds)
    PillMotion {
        id: motion
        areaWidth: wheelArea.width
        areaHeight: wheelArea.height
    }
    onNookScrubbingChanged: if (nookScrubbing) motion.endHover()

    function applyPreset(seconds) {
        root.hours = Math.floor(seconds / 3600)
        root.minutes = Math.floor((seconds % 3600) / 60)
        root.seconds = seconds % 60
        Timers.haptic()
    }
    function startTimer() {
        // A second click while the panel closes adds nothing more.
        if (started || selectedSeconds < 1)
            return
        started = true
        Timers.store.add("", selectedSeconds)
        Timers.haptic()
        root.closeRequested()
    }
    function noteControls() {
        const rect = (item) => {
            const p = item.mapToGlobal(0, 0)
            return Qt.rect(p.x, p.y, item.width, item.height)
        }
        Timers.noteControls({ hours: rect(hoursWheelView), minutes: rect(minutesWheelView),
                              seconds: rect(secondsWheelView), start: rect(startButton), close: rect(closeButton) })
    }

    Row {
        id: content
        anchors.fill: parent
        anchors.topMargin: root.insets.top
        anchors.bottomMargin: root.insets.bottom
        anchors.leftMargin: Math.max(root.insets.leading, 4)
        anchors.rightMargin: Math.max(root.insets.trailing, 4)
        spacing: 5

        Item {
            id: wheelArea
            objectName: "wheelArea"
            z: 1
            width: content.width - 50 - content.spacing
            height: content.height

            // The resting capsule on the focused column, and the pill that grows out of it
            // while the pointer is in the band of the wheels.
            Rectangle {
                objectName: "restingPill"
                width: motion.restWidth
                height: 34
                radius: 17
                anchors.verticalCenter: parent.verticalCenter
                x: motion.pillX - width / 2
                color: Qt.rgba(0, 0, 0, 0.10)
                opacity: motion.hovering ? 0 : 1
                Behavior on opacity { NumberAnimation { duration: 200 } }
            }
            Rectangle {
                objectName: "glassPill"
                width: motion.pillWidth
                height: 48
                radius: 24
                anchors.verticalCenter: parent.verticalCenter
                x: motion.pillX - width / 2
                color: Qt.rgba(0, 0, 0, 0.30)
                border.width: 1
                border.color: Qt.rgba(1, 1, 1, 0.25)
                opacity: motion.hovering ? 1 : 0
                scale: motion.hovering ? 1 : 0.8
                Behavior on opacity { NumberAnimation { duration: 220 } }
                Behavior on scale { SpringAnimation { spring: 5; damping: 0.5 } }
                Behavior on x { SpringAnimation { spring: 6; damping: 0.6; epsilon: 0.1 } }
            }

            Row {
                id: wheels
                anchors.verticalCenter: parent.verticalCenter
                readonly property real column: motion.columnWidth
                NumberWheel { id: hoursWheelView; objectName: "hoursWheel"; width: wheels.column; wheel: hourWheel; suffix: "h"; accent: root.accent }
                Text { width: 5; height: 150; text: ":"; verticalAlignment: Text.AlignVCenter; horizontalAlignment: Text.AlignHCenter; font.pixelSize: 18; font.weight: Font.DemiBold; color: Qt.rgba(1, 1, 1, 0.32) }
                NumberWheel { id: minutesWheelView; objectName: "minutesWheel"; width: wheels.column; wheel: minuteWheel; suffix: "m"; accent: root.accent }
                Text { width: 5; height: 150; text: ":"; verticalAlignment: Text.AlignVCenter; horizontalAlignment: Text.AlignHCenter; font.pixelSize: 18; font.weight: Font.DemiBold; color: Qt.rgba(1, 1, 1, 0.32) }
                NumberWheel { id: secondsWheelView; objectName: "secondsWheel"; width: wheels.column; wheel: secondWheel; suffix: "s"; accent: root.accent }
            }

            HoverHandler {
                onPointChanged: if (hovered) motion.hover(point.position.x, point.position.y)
                onHoveredChanged: if (!hovered) motion.endHover()
            }
            Component.onDestruction: motion.endHover()
        }

        Item {
            id: rightColumn
            width: 50
            height: content.height
            Column {
                anchors.horizontalCenter: parent.horizontalCenter
                spacing: 6
                Repeater {
                    model: Timers.quickPresets.slice(0, Timers.presetsThatFit(rightColumn.height))
                    delegate: TimerRoundButton {
                        required property var modelData
                        objectName: "preset" + modelData.label
                        size: 26
                        hitOutset: 3
                        glyph: modelData.label
                        iconSize: 9
                        iconColor: Qt.rgba(1, 1, 1, 0.85)
                        onClicked: root.applyPreset(modelData.seconds)
                    }
                }
            }
            TimerRoundButton {
                id: startButton
                objectName: "startButton"
                anchors.bottom: parent.bottom
                anchors.horizontalCenter: parent.horizontalCenter
                size: 38
                hitOutset: 3
                icon: "qrc:/tarvik/symbols/play.fill.png"
                iconColor: "white"
                iconSize: 14
                tint: Qt.rgba(root.accent.r, root.accent.g, root.accent.b, root.selectedSeconds > 0 ? 0.6 : 0.15)
                enabled: root.selectedSeconds >= 1
                opacity: enabled ? 1 : 0.55
                onClicked: root.startTimer()
            }
        }
    }

    TimerRoundButton {
        id: closeButton
        objectName: "closeButton"
        x: 4
        size: 22
        hitOutset: 4
        glyph: "\u2715"
        iconSize: 10
        iconColor: Qt.rgba(1, 1, 1, 0.75)
        onClicked: root.closeRequested()
    }

    // For the log: once built, and where they stand when the pointer comes in.
    Component.onCompleted: Qt.callLater(noteControls)
    HoverHandler { onHoveredChanged: if (hovered) root.noteControls() }
}
