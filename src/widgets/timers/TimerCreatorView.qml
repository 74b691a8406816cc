import QtQuick
import Tarvik.Glass
import Tarvik.Timers

// The new-timer panel: hours, minutes and seconds wheels under a pill that marks the
// focused wheel and follows the pointer, the presets that fit, start and close.
Item {
    id: root

    // {top, bottom, leading, trailing}
    property var insets: ({ top: 8, bottom: 12, leading: 14, trailing: 6 })
    property var environment: null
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
        onScrubbed: (dx, dy) => motion.scrub(dx, dy)
        onScrubEnded: motion.endScrub()
        onWheelTicked: (dx, dy) => motion.wheelTick(dx, dy)
    }
    WheelScroll {
        id: minuteWheel; lower: 0; upper: 59; unit: 1
        onInteracted: motion.focusedWheel = 1
        onValueCommitted: (value) => root.minutes = value
        onScrubbed: (dx, dy) => motion.scrub(dx, dy)
        onScrubEnded: motion.endScrub()
        onWheelTicked: (dx, dy) => motion.wheelTick(dx, dy)
    }
    WheelScroll {
        id: secondWheel; lower: 0; upper: 59; unit: 2
        onInteracted: motion.focusedWheel = 2
        onValueCommitted: (value) => root.seconds = value
        onScrubbed: (dx, dy) => motion.scrub(dx, dy)
        onScrubEnded: motion.endScrub()
        onWheelTicked: (dx, dy) => motion.wheelTick(dx, dy)
    }
    onHoursChanged: hourWheel.setValue(hours)
    onMinutesChanged: minuteWheel.setValue(minutes)
    onSecondsChanged: secondWheel.setValue(seconds)
    readonly property PillMotion pillMotion: motion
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

            // Where the pill is shown: its spring toward `pillX`, and its opening.
            property real shownX: motion.pillX
            Behavior on shownX { SpringAnimation { spring: 6; damping: 0.6; epsilon: 0.05 } }
            property real opening: motion.hovering ? 1 : 0
            Behavior on opening { SpringAnimation { spring: 5; damping: 0.5; epsilon: 0.005 } }
            readonly property size restSize: Qt.size(motion.restWidth, 34)
            readonly property size pillSize: Qt.size(motion.pillWidth, 48)
            readonly property var selectors: root.environment ? root.environment.selectorsGlassSettings : undefined
            readonly property var trackGlass: root.environment ? root.environment.trackGlassSettings : undefined

            PillLensTrack {
                objectName: "pillLensTrack"
                width: parent.width
                height: 38
                anchors.verticalCenter: parent.verticalCenter
                motion: root.pillMotion
                centerX: wheelArea.shownX
                amount: wheelArea.opening
                restSize: wheelArea.restSize
                pillSize: wheelArea.pillSize
                sigma: Qt.size(Math.max(wheelArea.pillSize.width / 2, 24), 43.2)
                lensScale: wheelArea.selectors && wheelArea.selectors.backdropZoom !== undefined
                           ? wheelArea.selectors.backdropZoom : 1
                readonly property var faceTint: wheelArea.trackGlass && wheelArea.trackGlass.faceTintEnabled !== false
                                                ? wheelArea.trackGlass.faceTint : undefined
                tint: faceTint ? Qt.rgba(faceTint.r, faceTint.g, faceTint.b, faceTint.a) : "transparent"
            }

            // The resting capsule on the focused column; it grows into the glass pill's
            // size and fades while the pointer is in the band.
            Rectangle {
                objectName: "restingPill"
                width: motion.restWidth
                height: 34
                radius: 17
                anchors.verticalCenter: parent.verticalCenter
                x: wheelArea.shownX - width / 2
                color: Qt.rgba(0, 0, 0, 0.10)
                visible: restCollapse.present
                opacity: restCollapse.opacity
                transform: Scale {
                    origin.x: motion.restWidth / 2; origin.y: 17
                    xScale: restCollapse.scaleX; yScale: restCollapse.scaleY
                }
                GlassCollapse {
                    id: restCollapse
                    restSize: wheelArea.restSize
                    pillSize: wheelArea.pillSize
                    intoRest: false
                    shown: 1 - wheelArea.opening
                }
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

            // The glass pill: the native morph where our native glass runs, else the user's
            // glass of the selectors surface that shrinks into the resting capsule.
            Item {
                id: glassPill
                objectName: "glassPill"
                width: motion.pillWidth
                height: 48
                anchors.verticalCenter: parent.verticalCenter
                x: wheelArea.shownX - width / 2
                readonly property bool nativeMorph: motion.usesNativeGlass(GlassEnvironment.privateGlassAvailable,
                                                                           GlassEnvironment.reduceTransparency,
                                                                           GlassEnvironment.increasedContrast)
                readonly property bool shown: nativeMorph ? morph.drawn : pillCollapse.present

                NativePillMorph {
                    id: morph
                    anchors.fill: parent
                    amount: glassPill.nativeMorph ? wheelArea.opening : 0
                    from: Qt.size(wheelArea.restSize.width / Math.max(1, wheelArea.pillSize.width), 34 / 48)
                    pillSize: wheelArea.pillSize
                    motion: root.pillMotion
                    Item {
                        anchors.centerIn: parent
                        width: parent.width * morph.pillMorphScale.width
                        height: parent.height * morph.pillMorphScale.height
                        // Until our native glass draws its slab, the face stands in under it.
                        PillFace { anchors.fill: parent }
                        LiquidGlassBackdrop {
                            anchors.fill: parent
                            anchors.margins: -34
                            aspect: GlassEnvironment.userGlassParams("selectors", wheelArea.selectors, 48)
                            cornerRadius: 24
                            slabsProvider: morph.slabs
                            fallback: Component { PillFace {} }
                        }
                    }
                }
                Item {
                    id: userPill
                    anchors.fill: parent
                    visible: !glassPill.nativeMorph && pillCollapse.present
                    opacity: pillCollapse.opacity
                    transform: [
                        Matrix4x4 { matrix: motion.glassTransform },
                        Scale {
                            origin.x: motion.pillWidth / 2; origin.y: 24
                            xScale: pillCollapse.scaleX; yScale: pillCollapse.scaleY
                        }
                    ]
                    UserLiquidGlass {
                        anchors.fill: parent
                        surface: "selectors"
                        elementHeight: 48
                        cornerRadius: 24
                        environment: root.environment
                        fallback: Component { PillFace {} }
                    }
                    GlassCollapse {
                        id: pillCollapse
                        restSize: wheelArea.restSize
                        pillSize: wheelArea.pillSize
                        intoRest: true
                        shown: wheelArea.opening
                    }
                }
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
