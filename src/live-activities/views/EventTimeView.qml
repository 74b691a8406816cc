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

    Item {
        id: face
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

        Rectangle {
            id: pill
            objectName: "eventTimeBlock"
            anchors.centerIn: parent
            width: Math.min(parent.width, (label.visible ? label.implicitWidth : 10) + (root.started ? 12 : 0))
            height: root.started ? label.implicitHeight + 6 : label.implicitHeight
            radius: height / 2
            color: root.started ? Qt.rgba(white.r, white.g, white.b, 0.25) : "transparent"
            readonly property real restingOpacity: root.started ? 0.5 : 1
            opacity: restingOpacity + (0.3 - restingOpacity) * root.hover
            readonly property color white: Assets.nonShockingWhite
            // 1.25 pt of softening while hovered; this blur's radius reaches about twice as far.
            layer.enabled: root.hover > 0
            layer.effect: FastBlur { radius: 2.5 * root.hover; transparentBorder: true }

            Text {
                id: label
                objectName: "eventTime"
                anchors.centerIn: parent
                visible: root.text !== ""
                text: root.text
                textFormat: Text.PlainText
                font.pixelSize: 11
                font.weight: Font.Medium
                font.letterSpacing: root.started ? -0.4 : 0 // condensed
                color: pill.white
            }
            Image {
                anchors.centerIn: parent
                visible: root.text === "" && root.hasMeeting
                width: 10
                height: 10
                sourceSize: Qt.size(20, 20)
                source: LiveActivities.symbolSource("phone.fill")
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
