import QtQuick
import QtQuick.Controls.Basic
import Tarvik.GlassButtons
import Tarvik.Media
import Tarvik.UiKit

// One chip per application that reports what it plays, when there are two or more: the
// followed one lit, the pinned one dotted. A click pins that source, or unpins it.
ScaleAndBlurEffect {
    id: root

    readonly property var sources: MediaManager.nowPlayingSources
    readonly property color white: MediaViews.nonShockingWhite

    isActive: sources.length >= 2
    blur: 24
    implicitWidth: chips.implicitWidth
    implicitHeight: chips.implicitHeight

    Row {
        id: chips
        objectName: "sourceChips"
        spacing: 6

        Repeater {
            model: root.sources
            delegate: ShrinkOnClick {
                id: chip
                required property var modelData
                readonly property string sourceId: modelData.bundleIdentifier
                readonly property bool isActive: MediaManager.activeSourceID !== "" && MediaManager.activeSourceID === sourceId
                readonly property bool isPinned: MediaManager.userPinnedClientID !== "" && MediaManager.userPinnedClientID === sourceId

                objectName: "sourceChip"
                minSize: 0.85
                hoverEnabled: true
                focusPolicy: Qt.NoFocus
                padding: 4
                implicitWidth: 28
                implicitHeight: 28
                ToolTip.text: modelData.displayName
                ToolTip.visible: hovered && modelData.displayName !== ""
                ToolTip.delay: 500

                background: Rectangle {
                    radius: 7
                    color: Qt.rgba(1, 1, 1, chip.isActive ? 0.15 : chip.hovered ? 0.08 : 0)
                }
                contentItem: Item {
                    AlbumCoverImage {
                        objectName: "sourceIcon"
                        width: 20
                        height: 20
                        image: MediaViews.iconsLoaded >= 0 ? MediaViews.sourceIcon(chip.sourceId) : null
                        cornerRadius: 5
                        opacity: chip.isActive ? 1 : 0.45
                    }
                    Rectangle {
                        objectName: "pinDot"
                        visible: chip.isPinned
                        x: 20 - width + 2
                        y: 20 - height + 2
                        width: 5
                        height: 5
                        radius: 2.5
                        color: root.white
                    }
                }
                onClicked: {
                    if (isPinned)
                        MediaManager.unpinSource()
                    else
                        MediaManager.userPinnedClientID = sourceId
                }
            }
        }
    }
}
