import QtQuick
import Qt5Compat.GraphicalEffects
import Tarvik.Panel
import Tarvik.LiveActivities
import Tarvik.UiKit
import Tarvik.UiKit.Motion

// The calendar activity's right half: the countdown to the event, then the time left in a
// pill (or a phone symbol when the time is not shown). With a meeting link, hovering shows
// the service's logo and a click opens the link; without one it shows the event peeks.
Item {
    id: root

    required property var event
    // Entry of the live-activity view: quick peeks of this item.
    required property bool enableQuickPeek
    property bool showEventTimeLapsed: false
    readonly property alias started: countdown.started
    readonly property alias text: countdown.text

    readonly property PanelEnvironment env: Env.environment
    readonly property string meetingUrl: event ? event.meetingUrl : ""
    readonly property bool hasMeeting: meetingUrl !== ""
    readonly property bool isHovering: hasMeeting && mouse.containsMouse
    // How far the hovered look has come in: the time dims and softens, the logo grows in.
    property real hover: isHovering ? 1 : 0
    Behavior on hover {
        NumberAnimation { duration: Springs.duration("activityHoverSpring"); easing: Springs.easing("activityHoverSpring") }
    }
    readonly property bool grown: env && env.tarvik
                                  ? LiveActivities.firstPeekAnchoredAt(env.tarvik._quickPeek, Qt.point(1, 0)) : false

    EventCountdown {
        id: countdown
        environment: root.env
        startDate: root.event ? root.event.startDate : new Date(NaN)
        endDate: root.event ? root.event.endDate : new Date(NaN)
        showEventTimeLapsed: root.showEventTimeLapsed
    }

    // The time block's and the digits' spring.
    readonly property string blockSpring: "effectSwitchSpring"
    readonly property bool reduceMotion: env ? env.reduceMotion === true : false

    // The countdown, or the time left in a pill once the event has begun (the phone symbol
    // there when the time is not shown and a meeting waits).
    component TimeBlock: Rectangle {
        id: pill
        property bool startedLook
        property string shownText
        anchors.centerIn: parent
        width: Math.min(parent.width, (shownText !== "" ? label.width : 10) + (startedLook ? 12 : 0))
        height: startedLook ? label.height + 6 : label.height
        radius: height / 2
        color: startedLook ? Qt.rgba(white.r, white.g, white.b, 0.25) : "transparent"
        readonly property real restingOpacity: startedLook ? 0.5 : 1
        opacity: restingOpacity + (0.3 - restingOpacity) * root.hover
        readonly property color white: Assets.nonShockingWhite
        // 1.25 pt of softening while hovered; this blur's radius reaches about twice as far.
        layer.enabled: root.hover > 0
        layer.effect: FastBlur { radius: 2.5 * root.hover; transparentBorder: true }

        RollingText {
            id: label
            objectName: "eventTime"
            anchors.centerIn: parent
            visible: pill.shownText !== ""
            text: pill.shownText
            condensed: pill.startedLook
            color: pill.white
        }
        Image {
            anchors.centerIn: parent
            visible: pill.shownText === "" && root.hasMeeting
            width: 10
            height: 10
            sourceSize: Qt.size(20, 20)
            source: LiveActivities.symbolSource("phone.fill")
        }
    }

    // Text whose new value rolls in from below as the old one rolls out above, counting up.
    component RollingText: Item {
        id: rolling
        property string text
        property bool condensed: false
        property color color
        // Which of the two slots holds `text`; the other rolls out.
        property int current: 0
        property var strings: ["", ""]
        // 0 as a new value starts in, 1 once it is in place.
        property real roll: 1
        Component.onCompleted: {
            const s = ["", ""]
            s[current] = text
            strings = s
        }
        onTextChanged: {
            if (text === strings[current])
                return
            // A first value is simply there.
            const first = strings[current] === ""
            const next = 1 - current
            const s = strings.slice()
            s[next] = text
            strings = s
            current = next
            if (root.reduceMotion || first) {
                rollIn.stop()
                roll = 1
                return
            }
            rollIn.restart()
        }
        NumberAnimation {
            id: rollIn
            target: rolling
            property: "roll"
            from: 0
            to: 1
            duration: Springs.duration(root.blockSpring)
            easing: Springs.easing(root.blockSpring)
        }
        readonly property Text currentText: current === 0 ? first : second
        width: currentText.implicitWidth
        height: currentText.implicitHeight
        clip: roll < 1

        Text {
            id: first
            readonly property bool incoming: rolling.current === 0
            anchors.horizontalCenter: parent.horizontalCenter
            visible: incoming || rolling.roll < 1
            y: (incoming ? 1 - rolling.roll : -rolling.roll) * height
            opacity: incoming ? rolling.roll : 1 - rolling.roll
            text: rolling.strings[0]
            textFormat: Text.PlainText
            font.pixelSize: 11
            font.weight: Font.Medium
            font.letterSpacing: rolling.condensed ? -0.4 : 0 // condensed
            color: rolling.color
        }
        Text {
            id: second
            readonly property bool incoming: rolling.current === 1
            anchors.horizontalCenter: parent.horizontalCenter
            visible: incoming || rolling.roll < 1
            y: (incoming ? 1 - rolling.roll : -rolling.roll) * height
            opacity: incoming ? rolling.roll : 1 - rolling.roll
            text: rolling.strings[1]
            textFormat: Text.PlainText
            font.pixelSize: 11
            font.weight: Font.Medium
            font.letterSpacing: rolling.condensed ? -0.4 : 0
            color: rolling.color
        }
    }

    Item {
        id: face
        objectName: "eventTimeFace"
        anchors.fill: parent
        anchors.rightMargin: 2
        scale: mouse.pressed ? 0.85 : 1
        Behavior on scale {
            NumberAnimation { duration: Springs.duration("shrinkSpring"); easing: Springs.easing("shrinkSpring") }
        }
        transform: Scale {
            origin.x: face.width
            objectName: "peekGrowth"
            xScale: root.grown ? 1.2 : 1
            // The peeks come and go on the notch's spring; the growth goes with them.
            Behavior on xScale {
                NumberAnimation {
                    duration: Springs.duration(Springs.notchSpring(root.env ? root.env.generalSettings.transluscent : true))
                    easing: Springs.easing(Springs.notchSpring(root.env ? root.env.generalSettings.transluscent : true))
                }
            }
            yScale: xScale
        }

        // The time block is made anew when the event begins: the countdown goes into a
        // blur as the pill with the time left comes out of one.
        ScaleAndBlurEffect {
            anchors.fill: parent
            isActive: !root.started
            blur: 24
            spring: root.blockSpring
            reduceMotion: root.reduceMotion
            TimeBlock {
                objectName: "eventTimeBlock"
                startedLook: false
                // Frozen once begun, while it goes.
                Binding on shownText { when: !root.started; value: root.text; restoreMode: Binding.RestoreNone }
            }
        }
        ScaleAndBlurEffect {
            anchors.fill: parent
            isActive: root.started
            blur: 24
            spring: root.blockSpring
            reduceMotion: root.reduceMotion
            TimeBlock {
                objectName: "eventTimeBlockStarted"
                startedLook: true
                Binding on shownText { when: root.started; value: root.text; restoreMode: Binding.RestoreNone }
            }
        }

        ScaleAndBlurEffect {
            objectName: "meetingLogo"
            anchors.centerIn: parent
            height: 12
            width: 24
            blur: 24
            progress: root.hover
            opacity: 0.9
            Image {
                anchors.fill: parent
                fillMode: Image.PreserveAspectFit
                source: root.hasMeeting ? "qrc:/tarvik/images/" + root.event.meetingLogo + ".png" : ""
            }
        }
    }

    MouseArea {
        id: mouse
        anchors.fill: parent
        // Clicks pass to the notch unless there is a link to open or peeks to show.
        enabled: root.hasMeeting || root.enableQuickPeek
        hoverEnabled: enabled
        onClicked: if (root.hasMeeting) LiveActivities.openMeetingLink(root.meetingUrl)
        onContainsMouseChanged: if (!root.hasMeeting)
            LiveActivities.eventHovered(root.env ? root.env.tarvik : null, containsMouse, root.enableQuickPeek,
                                        root.event ? root.event.title : "", countdown.startDate, countdown.endDate,
                                        false)
    }
}
