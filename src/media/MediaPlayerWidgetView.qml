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

    // One line of the player's texts. A new string takes the place of the old one, which
    // goes into a blur as the new one comes out of it (about the middle), and the lines
    // below move to make room, all on the track's spring. Empty, the line takes no room.
    component SwapText: Item {
        id: swap
        property string text
        property int pixelSize: 12
        property int weight: Font.Normal
        property bool wrap: false
        property int maximumLineCount: 1
        property real textOpacity: 1
        // Which of the two slots holds `text`; the other holds the string going out.
        property int current: 0
        property var strings: ["", ""]
        // Made with its first string in place: no transition.
        Component.onCompleted: {
            const s = ["", ""]
            s[current] = text
            strings = s
        }
        readonly property Text currentText: current === 0 ? firstText : secondText
        readonly property bool going: (current === 0 ? secondSlot : firstSlot).visible

        onTextChanged: {
            if (text === strings[current])
                return
            const next = 1 - current
            const s = strings.slice()
            s[next] = text
            strings = s
            current = next
        }
        height: text === "" ? 0 : currentText.implicitHeight
        Behavior on height {
            enabled: !root.reduceMotion
            NumberAnimation { duration: Springs.duration("standardSpring"); easing: Springs.easing("standardSpring") }
        }
        visible: text !== "" || going || height > 0

        ScaleAndBlurEffect {
            id: firstSlot
            width: swap.width
            height: firstText.implicitHeight
            isActive: swap.current === 0 && swap.text !== ""
            blur: 24
            spring: "standardSpring"
            reduceMotion: root.reduceMotion
            Text {
                id: firstText
                width: parent.width
                text: swap.strings[0]
                textFormat: Text.PlainText
                font.pixelSize: swap.pixelSize
                font.weight: swap.weight
                elide: Text.ElideRight
                wrapMode: swap.wrap ? Text.Wrap : Text.NoWrap
                maximumLineCount: swap.maximumLineCount
                opacity: swap.textOpacity
                color: root.white
            }
        }
        ScaleAndBlurEffect {
            id: secondSlot
            width: swap.width
            height: secondText.implicitHeight
            isActive: swap.current === 1 && swap.text !== ""
            blur: 24
            spring: "standardSpring"
            reduceMotion: root.reduceMotion
            Text {
                id: secondText
                width: parent.width
                text: swap.strings[1]
                textFormat: Text.PlainText
                font.pixelSize: swap.pixelSize
                font.weight: swap.weight
                elide: Text.ElideRight
                wrapMode: swap.wrap ? Text.Wrap : Text.NoWrap
                maximumLineCount: swap.maximumLineCount
                opacity: swap.textOpacity
                color: root.white
            }
        }
    }
    readonly property bool reduceMotion: environment ? environment.reduceMotion === true : false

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
    readonly property bool nookShown: environment && environment.tarvik ? environment.tarvik.mode !== 0 : true
    onNookShownChanged: reportFrame()
    // In the glass look the cover tells where it rests once it has kept still for a moment:
    // while the Nook slides open around it, the flight aims at where it rested last.
    Timer {
        id: stillness
        interval: 150
        onTriggered: if (root.coverFlight && root.nookShown && flightFrame.frame !== undefined)
            root.coverFlight.reportOpenLiveRect(flightFrame.frame)
    }
    // Gone from view, the cover is no place to fly to. In the classic look a cover that
    // shows again comes from where the closed notch's cover was last.
    function reportFrame() {
        if (!root.coverFlight)
            return
        // Still laid out while the notch is closed (ready for the next opening), yet not shown.
        const frame = root.nookShown ? flightFrame.frame : undefined
        const appeared = frame !== undefined && !flightFrame.wasShown
        flightFrame.wasShown = frame !== undefined
        if (frame === undefined) {
            stillness.stop()
            root.coverFlight.reportOpenLiveRect(null)
            return
        }
        if (root.glass) {
            stillness.restart()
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
                        cornerRadius: 28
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
                            // Read again once the icon has been looked up.
                            image: MediaViews.iconsLoaded >= 0 ? MediaViews.appIcon(MediaManager.appBundleId) : null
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
                    SwapText {
                        objectName: "playerTitle"
                        width: parent.width
                        text: MediaManager.title
                        pixelSize: 14
                        weight: Font.DemiBold
                        wrap: true
                        maximumLineCount: 2
                    }
                    SwapText {
                        objectName: "playerAlbum"
                        width: parent.width
                        text: MediaManager.album
                        pixelSize: 12
                        weight: Font.DemiBold
                        textOpacity: 0.65
                    }
                    SwapText {
                        objectName: "playerArtist"
                        width: parent.width
                        text: MediaManager.artist
                        pixelSize: 11
                        weight: Font.Medium
                        textOpacity: 0.5
                    }
                    MediaControlsView {
                        objectName: "mediaControls"
                        x: -4
                        mediaControls: MediaManager
                        spacing: 6
                        reduceMotion: root.reduceMotion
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
