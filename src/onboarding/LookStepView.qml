import QtQuick
import Tarvik.UiKit
import QtQuick.Shapes
import Tarvik.Onboarding

// The look page: two tiles, liquid glass and classic. The notch itself is the preview: a
// pick morphs it into the chosen look while the setting is written.
IntroCard {
    id: root

    property bool reduceMotion: false
    signal next()
    signal back()

    readonly property bool look: IntroLookMorph.effectiveLook

    size: Qt.size(448, 136)

    Column {
        width: parent.width
        spacing: 10

        Row {
            x: 2
            spacing: 8
            Text {
                id: heading
                text: qsTr("Pick a look")
                textFormat: Text.PlainText
                Accessible.role: Accessible.StaticText
                Accessible.name: text
                font.pixelSize: 19
                font.weight: Font.DemiBold
                color: Assets.nonShockingWhite
            }
            Text {
                anchors.baseline: heading.baseline
                text: qsTr("The notch changes as you pick.")
                textFormat: Text.PlainText
                Accessible.role: Accessible.StaticText
                Accessible.name: text
                font.pixelSize: 13
                color: Assets.nonShockingWhite
                opacity: 0.6
            }
        }

        Row {
            width: parent.width
            spacing: 10
            LookTile {
                objectName: "glassTile"
                width: (parent.width - 10) / 2
                glass: true
                selected: root.look
                onChosen: IntroLookMorph.choose(true, root.reduceMotion)
            }
            LookTile {
                objectName: "classicTile"
                width: (parent.width - 10) / 2
                glass: false
                selected: !root.look
                onChosen: IntroLookMorph.choose(false, root.reduceMotion)
            }
        }
    }

    actions: [
        IntroGlassButton {
            text: qsTr("Back")
            onClicked: root.back()
        },
        IntroGlassButton {
            text: qsTr("Continue")
            primary: true
            onClicked: root.next()
        }
    ]

    component LookTile: Item {
        id: tile
        property bool glass: true
        property bool selected: false
        signal chosen()

        height: 52
        Accessible.role: Accessible.Button
        Accessible.name: title.text
        Accessible.description: subtitle.text
        Accessible.selectable: true
        Accessible.selected: tile.selected
        Accessible.onPressAction: tile.chosen()

        Rectangle {
            anchors.fill: parent
            radius: 12
            color: Qt.rgba(1, 1, 1, tile.selected ? 0.12 : mouse.containsMouse ? 0.08 : 0.05)
            border.width: tile.selected ? 1.5 : 1
            border.color: tile.selected ? "#0a84ff" : Qt.rgba(1, 1, 1, 0.08)
            Behavior on color { ColorAnimation { duration: 120; easing.type: Easing.OutQuad } }
        }
        Row {
            anchors.left: parent.left
            anchors.leftMargin: 10
            anchors.right: parent.right
            anchors.rightMargin: 8
            anchors.verticalCenter: parent.verticalCenter
            spacing: 8
            NotchGlyph {
                anchors.verticalCenter: parent.verticalCenter
                glass: tile.glass
            }
            Column {
                anchors.verticalCenter: parent.verticalCenter
                width: parent.width - 36 - 8
                spacing: 1
                Text {
                    id: title
                    width: parent.width
                    text: tile.glass ? qsTr("Liquid Glass") : qsTr("Classic")
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    maximumLineCount: 1
                    font.pixelSize: 14
                    font.weight: Font.DemiBold
                    color: Assets.nonShockingWhite
                    Accessible.ignored: true
                }
                Text {
                    id: subtitle
                    width: parent.width
                    text: tile.glass ? qsTr("Refracts what's behind it") : qsTr("Solid black, like the notch")
                    textFormat: Text.PlainText
                    wrapMode: Text.WordWrap
                    maximumLineCount: 2
                    font.pixelSize: 13
                    color: Assets.nonShockingWhite
                    opacity: 0.55
                    Accessible.ignored: true
                }
            }
        }
        MouseArea {
            id: mouse
            anchors.fill: parent
            hoverEnabled: true
            onClicked: tile.chosen()
        }
    }

    component NotchGlyph: Shape {
        property bool glass: true
        width: 36
        height: 15
        Accessible.ignored: true
        ShapePath {
            fillColor: glass ? Qt.rgba(1, 1, 1, 0.14) : "black"
            strokeColor: Qt.rgba(1, 1, 1, glass ? 0.45 : 0.2)
            strokeWidth: 1
            miterLimit: 10
            startX: 0.5; startY: 0
            PathLine { x: 35.5; y: 0 }
            PathLine { x: 35.5; y: 8.5 }
            PathArc { x: 29.5; y: 14.5; radiusX: 6; radiusY: 6 }
            PathLine { x: 6.5; y: 14.5 }
            PathArc { x: 0.5; y: 8.5; radiusX: 6; radiusY: 6 }
            PathLine { x: 0.5; y: 0 }
        }
    }
}
