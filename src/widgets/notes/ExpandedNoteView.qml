import QtQuick
import QtQuick.Dialogs
import Tarvik.Notes
import Tarvik.UiKit

// A note in its own window: its editor at 840 x 560 with rounded corners and, in the
// window's toolbar strip above it, the formatting toolbar and the export button (none in
// code mode).
FocusScope {
    id: root

    required property QtObject note
    property bool isCodeMode: false
    property ExpandedNoteManager manager: null
    property color noteBG: "black"
    property color textColor: "white"
    // The strip above the view that the window keeps for its toolbar.
    property real toolbarHeight: 51
    property bool isExporting: false
    readonly property alias document: document

    focus: true
    implicitWidth: 840 + 2 * 16
    implicitHeight: 560 + 2 * 16

    Rectangle {
        anchors.fill: parent
        color: root.noteBG
    }

    Item {
        id: frame
        anchors.centerIn: parent
        width: Math.min(840, parent.width - 32)
        height: Math.min(560, parent.height - 32)
        // The rounded clip of the editor.
        layer.enabled: true
        layer.effect: ShaderEffect {
            property real radius: 10
            property size size: Qt.size(frame.width, frame.height)
            fragmentShader: "qrc:/Tarvik/Notes/shaders/roundedClip.frag.qsb"
        }

        Loader {
            anchors.fill: parent
            focus: true
            sourceComponent: root.isCodeMode ? codeEditor : richEditor
            // The editor's text sits deeper than the focus chain reaches: it takes the
            // keyboard itself, and has it once the window does.
            onLoaded: {
                const edit = item.textEdit ? item.textEdit : item.editor ? item.editor.textEdit : null
                if (edit)
                    edit.forceActiveFocus()
            }
        }
    }

    // The window's toolbar, laid over the strip above the view.
    Item {
        objectName: "toolbar"
        visible: !root.isCodeMode
        y: -root.toolbarHeight
        width: parent.width
        height: root.toolbarHeight

        RichToolbarView {
            anchors.centerIn: parent
            context: root.manager ? root.manager.richTextContext : null
            kind: RichToolbarStyle.Kind.expanded
            transluscent: false
            nonShockingWhite: root.textColor
        }
        Text {
            objectName: "exportError"
            anchors.right: exportButton.left
            anchors.rightMargin: 8
            anchors.verticalCenter: parent.verticalCenter
            width: Math.min(implicitWidth, parent.width / 3)
            elide: Text.ElideRight
            textFormat: Text.PlainText
            visible: document.error.length > 0
            text: "Export failed: " + document.error
            color: "#ff6961"
            font.pixelSize: 12
        }
        RichToolbarStyle {
            id: exportStyle
            kind: RichToolbarStyle.Kind.expanded
            transluscent: false
            nonShockingWhite: root.textColor
        }
        RichToolbarButtonView {
            id: exportButton
            objectName: "export"
            anchors.right: parent.right
            anchors.rightMargin: 12
            anchors.verticalCenter: parent.verticalCenter
            toolbarStyle: exportStyle
            icon: "square.and.arrow.up"
            tooltip: "Export Note"
            onTriggered: root.isExporting = true
        }
    }

    NoteDocument {
        id: document
        note: root.note
    }

    Loader {
        active: root.isExporting
        sourceComponent: FileDialog {
            title: "Export Note"
            fileMode: FileDialog.SaveFile
            nameFilters: ["Plain text (*.txt)"]
            defaultSuffix: "txt"
            selectedFile: document.proposedFile()
            onAccepted: {
                document.exportTo(selectedFile)
                root.isExporting = false
            }
            onRejected: root.isExporting = false
            Component.onCompleted: open()
        }
    }

    Component {
        id: codeEditor
        NoteCodeEditor {
            note: root.note
            manager: root.manager
            scheduler: NoteSymbols.scheduler
            transluscent: false
            noteBG: root.noteBG
            textColor: root.textColor
            showScrollIndicator: true
        }
    }
    Component {
        id: richEditor
        NoteRichEditor {
            note: root.note
            manager: root.manager
            scheduler: NoteSymbols.scheduler
            transluscent: false
            noteBG: root.noteBG
            nonShockingWhite: root.textColor
            showScrollIndicator: true
            // Laid out at the editor's own size, never per frame of an animation.
            proposedSize: Qt.size(frame.width, frame.height)
        }
    }
}
