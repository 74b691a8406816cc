import QtQuick

// The action row of an introduction page: its buttons side by side, 8 pt apart.
Row {
    spacing: 8
}
