import QtQuick
import Tarvik.TrayViews

// The drag surface that tiles, stack tiles and stack rows lie on: its top-right corner
// is left to the remove button there.
CustomDraggableView {
    passThroughCorner: 20
}
