import QtQuick
import Tarvik.Glass
import Tarvik.Notes
import Tarvik.UiKit
import Tarvik.UiKit.Motion

// One note's card in the notes widget: the selected card with its editor, icon and
// controls, or a tile with a miniature of the note.
Item {
    id: card

    required property QtObject note
    property bool isSelected: false
    property real cardWidth: 0
    property int widgetArrPosition: 3
    property bool blursControlsIn: false
    property bool glassChromeAllowed: true
    property bool initialDownScaled: false
    property bool initialShapeSettled: true
    property var environment: null
    property bool shownOnScreen: false
    property bool prewarming: false
    property bool scrubbing: false
    // The widget's registry of where each card and tile last stood, for the hand-over.
    property var frames: null
    property Item frameSpace: null
    property bool hovering: false

    readonly property string noteId: NoteSymbols.identifierOf(note)
    readonly property alias controller: ctl
    readonly property alias outlineItem: outline
    readonly property var general: environment ? environment.generalSettings : undefined
    readonly property bool transluscent: general ? general.transluscent : true
    readonly property var prefs: environment ? environment.notesWidgetSettings : undefined
    readonly property var manager: environment ? environment.expandedNoteManager : null
    readonly property bool chromeOn: ctl.shapeSettled && glassChromeAllowed
    readonly property real contentWidth: Math.max(0, ctl.downScaled ? cardWidth : cardWidth - 8)

    z: isSelected ? 1 : 0
    clip: false

    NoteCardController {
        id: ctl
        note: card.note
        isSelected: card.isSelected
        blursControlsIn: card.blursControlsIn
        codeModeSetting: card.prefs ? card.prefs.codeMode : false
        manager: card.manager
        environment: card.environment
        prewarming: card.prewarming
        scrubbing: card.scrubbing
    }
    Component.onCompleted: {
        ctl.downScaled = card.initialDownScaled
        ctl.shapeSettled = card.initialShapeSettled
        // Once the card or tile has its place in the row.
        if (frames && frames[noteId])
            Qt.callLater(startHandOver)
        ctl.shownOnScreen = Qt.binding(() => card.shownOnScreen)
    }
    Component.onDestruction: rememberFrame()

    // ---- the hand-over: a new card or tile starts where the other of its note stood ----
    function rememberFrame() {
        if (!frames || !frameSpace)
            return
        const p = card.mapToItem(frameSpace, 0, 0)
        frames[noteId] = Qt.rect(p.x, p.y, card.width, card.height)
    }
    transform: Translate { id: handOver }
    function startHandOver() {
        const from = frames ? frames[noteId] : undefined
        if (!from || !frameSpace)
            return
        const p = card.mapToItem(frameSpace, 0, 0)
        handOver.x = from.x - p.x
        handOver.y = from.y - p.y
        handOverAnimation.restart()
    }
    ParallelAnimation {
        id: handOverAnimation
        NumberAnimation { target: handOver; property: "x"; to: 0; duration: Springs.duration("noteSwitchSpring"); easing: Springs.easing("noteSwitchSpring") }
        NumberAnimation { target: handOver; property: "y"; to: 0; duration: Springs.duration("noteSwitchSpring"); easing: Springs.easing("noteSwitchSpring") }
    }

    // ---- the card, shrunk, blurred and moved down while its note is out ----
    Item {
        id: body
        anchors.fill: parent
        // A tile shows what of the scaled card fits its square.
        clip: !card.isSelected
        transformOrigin: Item.Bottom
        scale: ctl.flownAway ? 0.5 : 1
        opacity: ctl.flownAway ? 0 : 1
        transform: Translate { y: ctl.flownAway ? 200 : 0; Behavior on y { NumberAnimation { duration: Springs.duration("noteSwitchSpring"); easing: Springs.easing("noteSwitchSpring") } } }
        Behavior on scale { NumberAnimation { duration: Springs.duration("noteSwitchSpring"); easing: Springs.easing("noteSwitchSpring") } }
        Behavior on opacity { NumberAnimation { duration: Springs.duration("noteSwitchSpring"); easing: Springs.easing("noteSwitchSpring") } }

        // Background: the user's glass of the secondary surface, or the classic dark card.
        UserLiquidGlass {
            anchors.fill: parent
            visible: card.transluscent
            surface: "secondary"
            environment: card.environment
            elementHeight: ctl.downScaled ? 29 : 50 * (card.environment && card.environment.nookSettings ? card.environment.nookSettings.size.height.value : 2)
            cornerRadius: ctl.downScaled ? 8 : 13
        }
        NoteCardOutline {
            id: outline
            objectName: "outline"
            anchors.fill: parent
            downScaled: ctl.downScaled
            selected: card.isSelected
            arrayPosition: card.widgetArrPosition
            transluscent: card.transluscent
            contentPadding: card.general ? card.general.contentPadding : undefined
            glassContentPadding: card.general ? card.general.glassContentPadding : undefined
            classicContentPadding: card.general ? card.general.classicContentPadding : undefined
            color: card.transluscent ? Qt.rgba(1, 1, 1, card.hovering && !card.isSelected ? 0.12 : 0)
                                     : Qt.rgba(Assets.noteBG.r, Assets.noteBG.g, Assets.noteBG.b,
                                               card.hovering && !card.isSelected ? 0.75 : 1)
        }

        // The editor, or the miniature on a tile.
        Item {
            id: content
            objectName: "content"
            x: ctl.downScaled ? 2 : 0
            y: ctl.downScaled ? 2 : 0
            width: card.contentWidth
            height: card.isSelected ? card.height : 100
            scale: ctl.downScaled ? 0.29 : 1
            transformOrigin: Item.TopLeft
            opacity: (ctl.downScaled && !ctl.showsCode ? 0.25 : 0.9) * (card.hovering && !card.isSelected ? 0.75 : 1)
            enabled: card.isSelected
            Behavior on scale { NumberAnimation { duration: Springs.duration("noteOpenSpring"); easing: Springs.easing("noteOpenSpring") } }
            Behavior on opacity { NumberAnimation { duration: Springs.duration("noteOpenSpring"); easing: Springs.easing("noteOpenSpring") } }
            clip: !card.isSelected

            Loader {
                id: editorLoader
                anchors.fill: parent
                focus: true
                sourceComponent: !card.isSelected ? miniature : ctl.showsCode ? codeEditor : richEditor
            }
            // A press into the editor claims the panel's keyboard for text; not once the note
            // has flown out to its window, which has the keyboard (a double click on Expand
            // would take it back).
            TapHandler {
                enabled: card.isSelected && !ctl.flownAway
                gesturePolicy: TapHandler.DragThreshold
                grabPermissions: PointerHandler.ApprovesTakeOverByAnything
                onPressedChanged: if (pressed) card.claimText()
                // A click below the text still puts the caret in it.
                onTapped: {
                    const item = editorLoader.item
                    const edit = item ? (item.textEdit ? item.textEdit : item.editor ? item.editor.textEdit : null) : null
                    if (edit && !edit.activeFocus)
                        edit.forceActiveFocus()
                }
            }
        }

        NoteIconView {
            objectName: "icon"
            noteId: card.noteId
            icon: card.note ? card.note.icon : ""
            downScaled: ctl.downScaled
            color: ctl.showsCode ? "cyan" : "#0a84ff"
            anchors.bottom: parent.bottom
            anchors.left: card.isSelected ? parent.left : undefined
            anchors.right: card.isSelected ? undefined : parent.right
        }

        // The controls of the selected card.
        Row {
            id: controls
            objectName: "controls"
            visible: card.isSelected
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            anchors.margins: 4
            spacing: 3
            opacity: ctl.showControls ? 1 : 0
            scale: ctl.showControls ? 1 : 0.75
            transformOrigin: Item.Right
            Behavior on opacity { NumberAnimation { duration: Springs.duration("noteSwitchSpring"); easing: Springs.easing("noteSwitchSpring") } }
            Behavior on scale {
                NumberAnimation {
                    duration: Springs.duration("noteSwitchSpring"); easing: Springs.easing("noteSwitchSpring")
                    onRunningChanged: if (!running) card.reportControls()
                }
            }

            RichToolbarStyle {
                id: buttonStyle
                kind: RichToolbarStyle.Kind.widget
                transluscent: card.transluscent
                nonShockingWhite: Assets.nonShockingWhite
            }
            RichToolbarButtonView {
                id: expandButton
                objectName: "expand"
                toolbarStyle: buttonStyle
                icon: "arrow.up.left.and.arrow.down.right"
                tooltip: "Expand"
                onTriggered: {
                    const p = expandButton.mapToGlobal(expandButton.width / 2, expandButton.height / 2)
                    ctl.expand(Qt.point(p.x, p.y))
                }
            }
            RichToolbarButtonView {
                objectName: "codeToggle"
                visible: card.prefs ? card.prefs.codeMode : false
                toolbarStyle: buttonStyle
                icon: ctl.showsCode ? "square.and.pencil" : "curlybraces"
                tooltip: ctl.showsCode ? "Edit as Text" : "Edit as Code"
                onTriggered: ctl.toggleCodeMode()
            }
            RichToolbarView {
                objectName: "formatting"
                visible: !ctl.showsCode
                context: card.manager ? card.manager.richTextContext : null
                kind: RichToolbarStyle.Kind.widget
                reduceMotion: card.environment ? card.environment.reduceMotion === true : false
                transluscent: card.transluscent
                nonShockingWhite: Assets.nonShockingWhite
            }
        }
    }

    // Behind the card while its note is in its own window.
    Item {
        objectName: "flownAwayMessage"
        anchors.fill: parent
        visible: opacity > 0
        opacity: ctl.flownAway ? 1 : 0
        Behavior on opacity {
            SequentialAnimation {
                PauseAnimation { duration: ctl.flownAway ? 250 : 0 }
                NumberAnimation { duration: 300; easing.type: Easing.InOutQuad }
            }
        }
        NoteExpandedMsgView { anchors.centerIn: parent }
    }

    // A tile's hover, shown through its outline.
    HoverHandler {
        enabled: !card.isSelected
        onHoveredChanged: card.hovering = hovered
    }

    // Where the controls lie on the screen, for the debug log.
    function reportControls() {
        if (!card.isSelected || !ctl.showControls)
            return
        for (const item of [expandButton]) {
            const p = item.mapToGlobal(0, 0)
            ctl.reportControl(item.objectName, Qt.rect(p.x, p.y, item.width, item.height))
        }
        const c = card.mapToGlobal(0, 0)
        ctl.reportControl("card", Qt.rect(c.x, c.y, card.width, card.height))
    }
    Connections {
        target: ctl
        function onShowControlsChanged() { Qt.callLater(card.reportControls) }
    }
    HoverHandler {
        enabled: card.isSelected
        onHoveredChanged: if (hovered) card.reportControls()
    }

    function claimText() {
        if (!environment)
            return
        environment.updateEditingTextStateFor(environment.displayKitId, true)
        if (card.Window.window)
            card.Window.window.requestActivate()
    }

    Component {
        id: miniature
        NoteMiniatureView {
            note: card.note
            codeMode: ctl.showsCode
            transluscent: card.transluscent
        }
    }
    Component {
        id: richEditor
        NoteRichEditor {
            note: card.note
            manager: card.manager
            scheduler: NoteSymbols.scheduler
            transluscent: card.transluscent
            nonShockingWhite: Assets.nonShockingWhite
            noteBG: Assets.noteBG
            fadeScrollEdges: card.prefs ? card.prefs.fadeScrollEdges : true
            showScrollIndicator: card.prefs ? card.prefs.showScrollIndicator : false
            proposedSize: Qt.size(card.contentWidth, card.height)
        }
    }
    Component {
        id: codeEditor
        NoteCodeEditor {
            note: card.note
            manager: card.manager
            scheduler: NoteSymbols.scheduler
            transluscent: card.transluscent
            textColor: Assets.nonShockingWhite
            noteBG: Assets.noteBG
            fadeScrollEdges: card.prefs ? card.prefs.fadeScrollEdges : true
            showScrollIndicator: card.prefs ? card.prefs.showScrollIndicator : false
        }
    }
}
