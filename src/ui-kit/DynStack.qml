import QtQuick

// A stack whose axis is a value: children side by side (Qt.Horizontal) or one above the
// other (Qt.Vertical), `spacing` apart and centred across the axis.
Grid {
    property int direction: Qt.Vertical

    // Only the column count follows the axis, so a switch never passes through a grid
    // too small for the children.
    columns: direction === Qt.Horizontal ? Math.max(1, children.length) : 1
    horizontalItemAlignment: Grid.AlignHCenter
    verticalItemAlignment: Grid.AlignVCenter
}
