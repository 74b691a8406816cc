import QtQuick
import Tarvik.UiKit.Motion

// A symbol that swaps by replacement: the old one shrinks and fades out while the new one
// grows in from small, springing to its size. `face` draws one symbol (it is given
// `symbol`); without one the symbol's picture is shown as it is.
Item {
    id: root

    property string symbol
    property size sourceSize: Qt.size(40, 40)
    property Component face: pictureFace
    // The symbol on its way out during a swap, else empty.
    readonly property string leavingSymbol: leaving.symbol
    // Width over height of the symbol shown (1 until it has loaded).
    readonly property real aspect: current.item && current.item.implicitHeight > 0
                                   ? current.item.implicitWidth / current.item.implicitHeight : 1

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

    Component {
        id: pictureFace
        Image {
            property string symbol
            fillMode: Image.PreserveAspectFit
            sourceSize: root.sourceSize
            source: symbol !== "" ? "qrc:/tarvik/symbols/" + symbol + ".svg" : ""
        }
    }

    Loader {
        id: leaving
        property string symbol: ""
        anchors.fill: parent
        active: symbol !== ""
        sourceComponent: root.face
        onLoaded: {
            item.objectName = "leavingSymbol"
            item.anchors.fill = leaving
            item.symbol = Qt.binding(() => leaving.symbol)
        }
    }

    Loader {
        id: current
        anchors.fill: parent
        sourceComponent: root.face
        onLoaded: {
            item.objectName = "shownSymbol"
            item.anchors.fill = current
            item.symbol = Qt.binding(() => root.shown)
        }
    }

    ParallelAnimation {
        id: replace
        NumberAnimation { target: leaving; property: "scale"; from: 1; to: 0.4; duration: 150; easing.type: Easing.InQuad }
        NumberAnimation { target: leaving; property: "opacity"; from: 1; to: 0; duration: 150; easing.type: Easing.InQuad }
        NumberAnimation { target: current.item; property: "opacity"; from: 0; to: 1; duration: 150; easing.type: Easing.OutQuad }
        NumberAnimation {
            target: current.item; property: "scale"; from: 0.4; to: 1
            duration: Springs.duration("quickSpring"); easing: Springs.easing("quickSpring")
        }
        onFinished: leaving.symbol = ""
    }
}
