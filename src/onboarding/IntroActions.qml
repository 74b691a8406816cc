import QtQuick
import Tarvik.GlassButtons

// The action row of an introduction page: its buttons side by side, 8 pt apart, drawn
// together as one glass button group.
GlassButtonContainer {
    default property alias buttons: row.data

    content: Row {
        id: row
        spacing: 8
    }
}
