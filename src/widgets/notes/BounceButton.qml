import QtQuick

// Stand-in for the glass button kit's button: counts its taps, then runs its action.
MouseArea {
    id: root
    property int tapCount: 0
    signal triggered()
    hoverEnabled: true
    onClicked: {
        tapCount += 1
        triggered()
    }
}
