import QtQuick

// Up to four files' icons in two rows, at three quarters' opacity.
Column {
    id: root
    property var files: []
    property real iconsSize: 24
    property real gridSpacing: 8

    spacing: gridSpacing
    opacity: 0.75
    visible: files.length > 0
    Repeater {
        model: root.files.length > 2 ? 2 : (root.files.length > 0 ? 1 : 0)
        Row {
            id: gridRow
            required property int index
            spacing: root.gridSpacing
            Repeater {
                model: Math.min(2, root.files.length - 2 * gridRow.index)
                TrayFileIconView {
                    required property int index
                    width: root.iconsSize
                    height: root.iconsSize
                    file: root.files[2 * gridRow.index + index]
                }
            }
        }
    }
}
