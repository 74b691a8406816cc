import QtQuick
import Tarvik.UiKit.Motion
import Qt5Compat.GraphicalEffects
import Tarvik.Panel
import Tarvik.LiveActivities

// The calendar activity's left half: a blue calendar symbol, marked with a clock until the
// event begins; hovering shows its title and time while quick peeks are on.
Item {
    id: root

    required property var event
    required property bool enableQuickPeek
    readonly property alias started: clock.started

    readonly property PanelEnvironment env: Env.environment
    readonly property bool grown: env && env.tarvik
                                  ? LiveActivities.firstPeekAnchoredAt(env.tarvik._quickPeek, Qt.point(0, 0)) : false

    EventCountdown {
        id: clock
        environment: root.env
        startDate: root.event ? root.event.startDate : new Date(NaN)
    }

    Image {
        objectName: "eventIcon"
        anchors.centerIn: parent
        anchors.verticalCenterOffset: 2
        width: 14
        height: 14
        sourceSize: Qt.size(28, 28)
        source: LiveActivities.symbolSource(root.started ? "calendar" : "calendar.badge.clock.rtl")
        layer.enabled: true
        layer.effect: ColorOverlay { color: "#0a84ff" }
        transform: Scale {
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
    }

    MouseArea {
        anchors.fill: parent
        hoverEnabled: root.enableQuickPeek
        enabled: root.enableQuickPeek
        onContainsMouseChanged: LiveActivities.eventHovered(root.env ? root.env.tarvik : null, containsMouse,
                                                            root.enableQuickPeek, root.event ? root.event.title : "",
                                                            root.event ? root.event.startDate : new Date(),
                                                            root.event ? root.event.endDate : new Date(), true)
    }
}
