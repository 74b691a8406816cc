import QtQuick

// Stand-in until the top bar lands.
Item {
    implicitWidth: 1
}
