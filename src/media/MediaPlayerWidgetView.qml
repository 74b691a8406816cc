import QtQuick
import QtQuick.Controls.Basic
import Qt5Compat.GraphicalEffects
import Tarvik.Media
import Tarvik.UiKit
import Tarvik.UiKit.Motion

// The Nook's media tile: the playing track's cover, texts, controls and scrubber, or
// buttons that start a player while nothing plays.
Item {
    id: root

    property var environment: null
    // 0 first, 1 middle, 2 last, 3 single.
    property int arrayPosition: 3
    readonly property real padding: environment && environment.nookSettings
                                    ? environment.nookSettings.widgetsPadding : 12
    readonly property var prefs: environment ? environment.mediaWidgetSettings : undefined
    readonly property color white: MediaViews.nonShockingWhite
    // The album cover's flight: while it can run the flying cover stands in for this one
    // (which still takes clicks); in the glass look this cover tells it where it is.
    property bool canFly: false
    property QtObject coverFlight: null
    property Item flightSpace: null
    readonly property bool glass: environment && environment.generalSettings
                                  ? environment.generalSettings.transluscent === true : false

    width: MediaViews.tileWidth(prefs && prefs.size ? prefs.size.width.value : 5)

    // A tap anywhere the buttons leave free brings the playing application forward.
    CoverFlightFrame {
        id: flightFrame
        target: playerCover
        space: root.coverFlight ? root.flightSpace : null
        // Told after the change settles: the panel may move in answer.
        onFrameChanged: Qt.callLater(root.reportFrame)
        property bool wasShown: false
    }
    // Gone from view, the cover is no place to fly to. In the classic look a cover that
    // shows again comes from where the closed notch's cover was last.
    function reportFrame() {
        if (!root.coverFlight)
            return
        const frame = flightFrame.frame
        const appeared = frame !== undefined && !flightFrame.wasShown
        flightFrame.wasShown = frame !== undefined
        if (root.glass || frame === undefined) {
            root.coverFlight.reportOpenLiveRect(frame === undefined ? null : frame)
            return
        }
        if (appeared)
            playerCover.arriveFrom(root.coverFlight.albumCoverStart(true), frame)
        root.coverFlight.reportAlbumCover(true, frame)
    }
    Component.onCompleted: reportFrame()
    Component.onDestruction: if (root.coverFlight) root.coverFlight.reportOpenLiveRect(null)

    TapHandler {
        objectName: "playerTileTap"
        onTapped: MediaViews.openPlayer()
    }

    Item {
        id: content
        anchors.fill: parent
        anchors.leftMargin: root.arrayPosition === 0 ? 0 : root.padding
        anchors.rightMargin: root.arrayPosition === 2 ? 0 : root.padding

        // The empty face comes and goes growing out of a blur from its top-trailing corner.
        ScaleAndBlurEffect {
            id: emptyFace
            objectName: "noMediaFace"
            anchors.centerIn: parent
            width: parent.width
            height: noMedia.height
            isActive: !MediaManager.hasTrack
            blur: 30
            anchor: Qt.point(1, 0)
            Loader {
                id: noMedia
                objectName: "noMedia"
                width: parent.width
                active: emptyFace.isActive || emptyFace.shown > 0
                sourceComponent: NoMediaAppsView {}
            }
        }

        Column {
            objectName: "mediaPlayer"
            visible: MediaManager.hasTrack
            anchors.verticalCenter: parent.verticalCenter
            width: parent.width
            spacing: 8

            Row {
                spacing: 12
                width: parent.width
                // The cover button: the cover, and the playing application's icon over its
                // bottom-trailing corner, which stays while the flying cover stands in.
                Item {
                    objectName: "playerCoverButton"
                    width: 64
                    height: 64
                    scale: coverButton.pressed ? 0.85 : 1
                    Behavior on scale {
                        NumberAnimation { duration: Springs.duration("shrinkSpring"); easing: Springs.easing("shrinkSpring") }
                    }
                    AlbumCoverView {
                        id: playerCover
                        objectName: "playerCover"
                        anchors.fill: parent
                        artworkId: MediaManager.artworkKey
                        artwork: MediaManager.albumArt
                        cornerRadius: 14
                        opacity: root.canFly ? 0 : 1
                    }
                    Item {
                        objectName: "appBadge"
                        x: parent.width - width + 6
                        y: parent.height - height + 6
                        width: 32
                        height: 32
                        visible: badge.hasImage
                        layer.enabled: visible
                        layer.effect: DropShadow {
                            color: "black"
                            radius: 12
                            samples: 25
                            verticalOffset: 3
                            transparentBorder: true
                        }
                        AlbumCoverImage {
                            id: badge
                            anchors.fill: parent
                            image: MediaViews.appIcon(MediaManager.appBundleId)
                            cornerRadius: 0
                            layer.enabled: hasImage
                            layer.effect: DropShadow {
                                color: Qt.rgba(0, 0, 0, 0.33)
                                radius: 8
                                samples: 17
                                transparentBorder: true
                            }
                        }
                    }
                    MouseArea {
                        id: coverButton
                        anchors.fill: parent
                        onClicked: MediaViews.openPlayer()
                    }
                }
                Column {
                    width: parent.width - 76
                    spacing: 2
                    Text {
                        objectName: "playerTitle"
                        width: parent.width
                        text: MediaManager.title
                        textFormat: Text.PlainText
                        font.pixelSize: 14
                        font.weight: Font.DemiBold
                        elide: Text.ElideRight
                        wrapMode: Text.Wrap
                        maximumLineCount: 2
                        color: root.white
                    }
                    Text {
                        width: parent.width
                        visible: MediaManager.album !== ""
                        text: MediaManager.album
                        textFormat: Text.PlainText
                        font.pixelSize: 12
                        font.weight: Font.DemiBold
                        elide: Text.ElideRight
                        maximumLineCount: 1
                        opacity: 0.65
                        color: root.white
                    }
                    Text {
                        objectName: "playerArtist"
                        width: parent.width
                        visible: MediaManager.artist !== ""
                        text: MediaManager.artist
                        textFormat: Text.PlainText
                        font.pixelSize: 11
                        font.weight: Font.Medium
                        elide: Text.ElideRight
                        maximumLineCount: 1
                        opacity: 0.5
                        color: root.white
                    }
                    MediaControlsView {
                        objectName: "mediaControls"
                        x: -4
                        mediaControls: MediaManager
                        spacing: 6
                        reduceMotion: root.environment ? root.environment.reduceMotion === true : false
                    }
                }
            }

            SourceSwitcherView {
                objectName: "sourceSwitcher"
            }

            // Blurs in when a length becomes known and out when it is lost.
            ScaleAndBlurEffect {
                id: scrubberFace
                objectName: "scrubberFace"
                width: parent.width
                height: scrubberColumn.implicitHeight
                isActive: MediaManager.hasDuration && MediaManager.duration > 0
                blur: 24

                Column {
                    id: scrubberColumn
                    objectName: "scrubber"
                    width: parent.width
                    spacing: 2

                    ScrubberModel {
                        id: scrubber
                        manager: MediaManager
                        views: MediaViews
                        active: root.visible && scrubberFace.visible
                    }
                    Slider {
                        id: slider
                        objectName: "scrubberSlider"
                        width: parent.width
                        height: 14
                        from: 0
                        to: Math.max(MediaManager.duration, 0.001)
                        value: scrubber.position
                        onMoved: scrubber.drag(value)
                        onPressedChanged: if (!pressed) scrubber.release()
                        background: Rectangle {
                            x: slider.leftPadding
                            y: slider.topPadding + slider.availableHeight / 2 - height / 2
                            width: slider.availableWidth
                            height: 4
                            radius: 2
                            color: Qt.rgba(root.white.r, root.white.g, root.white.b, 0.2)
                            Rectangle {
                                width: slider.visualPosition * parent.width
                                height: parent.height
                                radius: 2
                                color: Qt.rgba(root.white.r, root.white.g, root.white.b, 0.8)
                            }
                        }
                        handle: Rectangle {
                            x: slider.leftPadding + slider.visualPosition * (slider.availableWidth - width)
                            y: slider.topPadding + slider.availableHeight / 2 - height / 2
                            width: 8
                            height: 8
                            radius: 4
                            color: root.white
                        }
                    }
                    Item {
                        width: parent.width
                        height: elapsed.implicitHeight
                        Text {
                            id: elapsed
                            text: scrubber.positionText
                            font.pixelSize: 9
                            font.weight: Font.Medium
                            opacity: 0.5
                            color: root.white
                        }
                        Text {
                            anchors.right: parent.right
                            text: scrubber.timeText(MediaManager.duration)
                            font.pixelSize: 9
                            font.weight: Font.Medium
                            opacity: 0.5
                            color: root.white
                        }
                    }
                }
            }
        }
    }
}
