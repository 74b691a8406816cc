import QtQuick
import Tarvik.GlassButtons
import Tarvik.Notes

// Text size, bold, italic and underline for the rich editor that last had focus.
GlassButtonGroupHost {
    id: root
    property RichTextContext context: null
    property int kind: RichToolbarStyle.Kind.widget
    property bool transluscent: true
    property bool reduceMotion: false
    property color lightYellow: "yellow"
    property color nonShockingWhite: "white"

    // With the glass look off the row is drawn as one layer.
    layer.enabled: !transluscent

    RichToolbarStyle {
        id: style
        kind: root.kind
        transluscent: root.transluscent
        lightYellow: root.lightYellow
        nonShockingWhite: root.nonShockingWhite
    }

    Row {
        spacing: 3

        RichToolbarButtonView {
            objectName: "textSize"
            toolbarStyle: style
            reduceMotion: root.reduceMotion
            icon: style.sizeIcon(root.context ? root.context.fontSize : 0)
            tooltip: "Text Size"
            onTriggered: if (root.context) root.context.setFontSize(style.toggledSize(root.context.fontSize))
        }
        RichToolbarButtonView {
            objectName: "bold"
            toolbarStyle: style
            reduceMotion: root.reduceMotion
            icon: "bold"
            tooltip: "Bold"
            active: root.context ? root.context.isBold : false
            onTriggered: if (root.context) root.context.setBold(!root.context.isBold)
        }
        RichToolbarButtonView {
            objectName: "italic"
            toolbarStyle: style
            reduceMotion: root.reduceMotion
            icon: "italic"
            tooltip: "Italic"
            active: root.context ? root.context.isItalic : false
            onTriggered: if (root.context) root.context.setItalic(!root.context.isItalic)
        }
        RichToolbarButtonView {
            objectName: "underline"
            toolbarStyle: style
            reduceMotion: root.reduceMotion
            icon: "underline"
            tooltip: "Underline"
            active: root.context ? root.context.isUnderlined : false
            onTriggered: if (root.context) root.context.setUnderlined(!root.context.isUnderlined)
        }
    }
}
