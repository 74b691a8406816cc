import QtQuick
import QtQuick.Layouts

// The panes' section container: its SettingsSections one under another, their labels
// right-aligned in one column as wide as the widest label and never narrower than
// `minimumLabelWidth`; a section that asks for a divider gets one unless it is the last.
// The sections are `contentWidth` wide, padded 20 above and below and 30 either side.
Item {
    id: root

    property real contentWidth: 550
    property real minimumLabelWidth: 0
    default property alias sections: column.data
    readonly property real labelWidth: column.labelWidth

    implicitWidth: contentWidth + 60
    implicitHeight: column.implicitHeight + 40

    ColumnLayout {
        id: column

        readonly property real labelWidth: {
            let width = root.minimumLabelWidth
            for (let i = 0; i < children.length; ++i) {
                if (children[i].labelImplicitWidth !== undefined)
                    width = Math.max(width, children[i].labelImplicitWidth)
            }
            return width
        }
        readonly property Item lastSection: {
            for (let i = children.length - 1; i >= 0; --i) {
                if (children[i].labelImplicitWidth !== undefined && children[i].visible)
                    return children[i]
            }
            return null
        }

        x: 30
        y: 20
        width: root.contentWidth
        spacing: 10
    }
}
