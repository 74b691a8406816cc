import QtQuick
import Tarvik.UiKit.Motion

// A symbol that swaps by replacement: the old one shrinks and fades out while the new one
// grows in from small, springing to its size.
Item {
    id: root

    property string symbol
    property size sourceSize: Qt.size(40, 40)
    // The symbol on its way out during a swap, else empty.
    readonly property string leavingSymbol: leaving.symbol
    // Width over height of the symbol shown (1 until it has loaded).
    readonly property real aspect: current.implicitHeight > 0 ? current.implicitWidth / current.implicitHeight : 1

    // The first symbol is simply there.
    property string shown: ""
    Component.onCompleted: shown = symbol
    onSymbolChanged: {
        if (shown === "" || symbol === shown)
            return
        leaving.symbol = shown
        shown = symbol
        replace.restart()
    }

    Image {
        id: leaving
        objectName: "leavingSymbol"
        property string symbol: ""
        anchors.fill: parent
        fillMode: Image.PreserveAspectFit
        sourceSize: root.sourceSize
        visible: symbol !== ""
        source: symbol !== "" ? "qrc:/tarvik/symbols/" + symbol + ".svg" : ""
    }

    Image {
        id: current
        objectName: "shownSymbol"
        anchors.fill: parent
        fillMode: Image.PreserveAspectFit
        sourceSize: root.sourceSize
        source: root.shown !== "" ? "qrc:/tarvik/symbols/" + root.shown + ".svg" : ""
    }

    ParallelAnimation {
        id: replace
        NumberAnimation { target: leaving; property: "scale"; from: 1; to: 0.4; duration: 150; easing.type: Easing.InQuad }
        NumberAnimation { target: leaving; property: "opacity"; from: 1; to: 0; duration: 150; easing.type: Easing.InQuad }
        NumberAnimation { target: current; property: "opacity"; from: 0; to: 1; duration: 150; easing.type: Easing.OutQuad }
        NumberAnimation {
            target: current; property: "scale"; from: 0.4; to: 1
            duration: Springs.duration("quickSpring"); easing: Springs.easing("quickSpring")
        }
        onFinished: leaving.symbol = ""
    }
}
