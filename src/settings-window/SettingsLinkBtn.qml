import QtQuick
import QtQuick.Controls.Fusion
import QtQuick.Layouts

// A button that opens `url` through `opener` (nothing without a URL): inline, as wide as
// its label; otherwise it fills the width with the label at the left. It lights up under
// the pointer and darkens while pressed.
AbstractButton {
    id: root

    property url url
    property bool inline: false
    // Called with the URL.
    property var opener: null
    readonly property bool hovering: hovered
    default property alias content: row.data

    Layout.fillWidth: !inline
    hoverEnabled: true
    topPadding: 10
    bottomPadding: 10
    leftPadding: inline ? 16 : 10
    rightPadding: inline ? 16 : 10
    implicitWidth: implicitContentWidth + leftPadding + rightPadding
    implicitHeight: implicitContentHeight + topPadding + bottomPadding

    contentItem: Item {
        implicitWidth: row.implicitWidth
        implicitHeight: row.implicitHeight
        RowLayout {
            id: row
            anchors.verticalCenter: parent.verticalCenter
        }
    }

    background: Rectangle {
        objectName: "linkBackground"
        radius: 24
        color: Qt.rgba(root.palette.windowText.r, root.palette.windowText.g, root.palette.windowText.b,
                       root.hovering ? 0.2 : 0.1)
        Rectangle {
            anchors.fill: parent
            radius: parent.radius
            color: "black"
            opacity: root.pressed ? 0.05 : 0
        }
    }

    onClicked: {
        if (root.url.toString().length > 0 && root.opener)
            root.opener(root.url)
    }
}
