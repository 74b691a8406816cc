import QtQuick
import Tarvik.Panel
import Tarvik.Media
import Tarvik.LiveActivities
import Tarvik.UiKit.Motion

// The playing track's small cover beside the closed notch. Hovering it, or resting over
// the notch's left wing, shows its title and artist while quick peeks are on; a new title
// shows them for a while when asked; a click brings its player forward.
Item {
    id: root

    required property bool enableQuickPeek
    property bool quickPeekEvent: false
    property real albumCornerRadius: 5
    // A cover flight may run: the flying cover stands in for this one.
    property bool canFly: false
    // The panel's cover flight, told where this cover is in the glass look, and the space
    // its frames are measured in.
    property QtObject coverFlight: null
    property Item flightSpace: null
    // Shown beside the closed notch now (the item stays while its half leaves).
    property bool shown: true

    readonly property PanelEnvironment env: Env.environment
    readonly property bool glass: env ? env.generalSettings.transluscent : true
    readonly property bool grown: env && env.tarvik
                                  ? LiveActivities.firstPeekAnchoredAt(env.tarvik._quickPeek, Qt.point(0, 0)) : false

    MediaPeekController {
        state: root.env ? root.env.tarvik : null
        model: MediaManager
        enableQuickPeek: root.enableQuickPeek
        quickPeekEvent: root.quickPeekEvent
        directHover: mouse.containsMouse
    }

    // A square at the bottom-leading corner, inside 6 pt of padding (less beside a small
    // handle), moved by (1, -1) in the glass look.
    Item {
        id: face
        readonly property real inset: Math.min(6, Math.min(root.width, root.height) * 0.2)
        readonly property real side: Math.max(0, Math.min(root.width, root.height) - 2 * inset)
        x: inset + (root.glass ? 1 : 0)
        y: root.height - inset - side - (root.glass ? 1 : 0)
        width: side
        height: side
        opacity: root.glass && root.canFly ? 0 : 1
        scale: mouse.pressed ? 0.85 : 1
        Behavior on scale {
            NumberAnimation { duration: Springs.duration("shrinkSpring"); easing: Springs.easing("shrinkSpring") }
        }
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

        AlbumCoverView {
            id: miniCover
            objectName: "miniAlbumCover"
            anchors.fill: parent
            artworkId: MediaManager.artworkKey
            artwork: MediaManager.albumArt
            cornerRadius: root.glass ? 7 : root.albumCornerRadius
        }
    }

    CoverFlightFrame {
        id: flightFrame
        target: face
        space: root.coverFlight ? root.flightSpace : null
        pose: root.grown ? 1 : 0
        // Told after the change settles: the panel may move in answer.
        onFrameChanged: Qt.callLater(root.reportFrame)
    }
    function reportFrame() {
        if (!root.coverFlight || flightFrame.frame === undefined)
            return
        if (root.glass)
            root.coverFlight.reportClosedLive(flightFrame.frame)
        else if (root.shown)
            root.coverFlight.reportAlbumCover(false, flightFrame.frame)
    }
    Component.onCompleted: reportFrame()
    // The classic look: shown again, the cover comes from where the Nook's cover was last.
    onShownChanged: {
        if (shown && !glass && coverFlight && flightFrame.frame !== undefined)
            miniCover.arriveFrom(coverFlight.albumCoverStart(false), flightFrame.frame)
        reportFrame()
    }

    MouseArea {
        id: mouse
        anchors.fill: parent
        hoverEnabled: true
        onClicked: MediaViews.openPlayer()
    }
}
