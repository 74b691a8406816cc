import QtQuick
import Tarvik.Notes
import Tarvik.UiKit.Motion

// The notes widget of the Nook: the selected note as a large card, the others as a column
// of tiles beside it; a tile's click hands its note over into the card.
Item {
    id: root

    // 0 first, 1 middle, 2 last, 3 single
    property int arrayPosition: 3
    property var environment: null
    property bool prewarming: false
    property bool scrubbing: false
    property real internalPadding: environment && environment.nookSettings ? environment.nookSettings.widgetsPadding : 12
    readonly property alias model: widget
    readonly property var prefs: environment ? environment.notesWidgetSettings : undefined
    readonly property bool transluscent: environment && environment.generalSettings ? environment.generalSettings.transluscent : true
    // Where each card and tile last stood, by note: a new one grows from there.
    property var frames: ({})

    width: widget.width

    NotesWidgetModel {
        id: widget
        modelContext: root.environment && root.environment.modelContext ? root.environment.modelContext : null
        arrayPosition: root.arrayPosition
        internalPadding: root.internalPadding
        widthCells: root.prefs && root.prefs.size ? root.prefs.size.width.value : 5
        // The page stays built while the notch is closed: shown only while it is.
        shown: root.visible
    }

    // Escape ends the typing in the card.
    Keys.onEscapePressed: if (root.environment) root.environment.resignFirstResponder()

    Row {
        id: row
        x: widget.leadingPadding
        height: parent.height
        spacing: 6

        // The card is made anew for every selected note.
        Repeater {
            id: selectedCard
            model: widget.selectedNote ? [widget.selectedNote] : []
            NoteView {
                required property QtObject modelData
                objectName: "selectedCard"
                note: modelData
                isSelected: true
                width: widget.cardWidth
                height: row.height
                cardWidth: widget.cardWidth
                widgetArrPosition: root.arrayPosition
                blursControlsIn: widget.switchedNote
                glassChromeAllowed: true
                initialDownScaled: true
                initialShapeSettled: true
                environment: root.environment
                shownOnScreen: root.visible
                prewarming: root.prewarming
                scrubbing: root.scrubbing
                frames: root.frames
                frameSpace: root
            }
        }

        ListView {
            id: column
            objectName: "tiles"
            width: widget.selectedNote || widget.tiles.count > 0 ? 29 : 0
            height: row.height
            spacing: 6
            clip: true
            interactive: contentHeight > height
            boundsBehavior: Flickable.StopAtBounds
            model: widget.tiles
            move: Transition { NumberAnimation { properties: "y"; duration: Springs.duration("noteSwitchSpring"); easing: Springs.easing("noteSwitchSpring") } }
            displaced: Transition { NumberAnimation { properties: "y"; duration: Springs.duration("noteSwitchSpring"); easing: Springs.easing("noteSwitchSpring") } }

            delegate: MouseArea {
                id: tile
                required property QtObject note
                required property int index
                objectName: "tile"
                width: 29
                height: 29
                hoverEnabled: true
                containmentMask: tileCard.outlineItem
                // Without glass the press shows as the tile shrinking.
                scale: pressed && !root.transluscent ? 0.925 : 1
                Behavior on scale { NumberAnimation { duration: Springs.duration("tilePressSpring"); easing: Springs.easing("tilePressSpring") } }
                onClicked: {
                    // Where both stand now: the tile grows into the card, the card shrinks into a tile.
                    tileCard.rememberFrame()
                    if (selectedCard.count > 0)
                        selectedCard.itemAt(0).rememberFrame()
                    widget.switchTo(note)
                }

                NoteView {
                    id: tileCard
                    anchors.fill: parent
                    note: tile.note
                    isSelected: false
                    cardWidth: widget.cardWidth
                    widgetArrPosition: tile.index === column.count - 1 ? root.arrayPosition : 1
                    blursControlsIn: true
                    glassChromeAllowed: widget.activeSwitch === 0
                    initialDownScaled: false
                    initialShapeSettled: widget.activeSwitch === 0
                    environment: root.environment
                    shownOnScreen: root.visible
                    prewarming: root.prewarming
                    scrubbing: root.scrubbing
                    frames: root.frames
                    frameSpace: root
                }
            }
        }
    }
}
