import QtQuick

// The maker's logo at its fixed size; the artwork overflows the 356 × 84 frame.
Item {
    implicitWidth: 356
    implicitHeight: 84
    Accessible.name: "Maker"

    Image {
        anchors.centerIn: parent
        anchors.horizontalCenterOffset: 0.7794561933534743
        anchors.verticalCenterOffset: 1.688821752265861
        width: 284.50151057401814
        height: 175.24773413897282
        source: "qrc:/tarvik/images/makerLogo.png"
    }
}
