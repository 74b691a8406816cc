import QtQuick
import QtQuick.Controls
import Tarvik.UiKit

// A vertical scroll view over its content, with nothing drawn behind it and a scroll bar laid
// over the content. Whenever `resetKey` changes it scrolls back to the top; the key it is made
// with does not scroll.
Flickable {
    id: view

    property bool showsIndicators: true
    property var resetKey
    default property alias content: document.data

    flickableDirection: Flickable.VerticalFlick
    boundsBehavior: Flickable.DragAndOvershootBounds
    contentWidth: width
    contentHeight: document.height
    clip: true

    Item {
        id: document
        objectName: "document"
        width: view.width
        height: childrenRect.height
    }

    ScrollBar.vertical: ScrollBar {
        objectName: "verticalScroller"
        policy: view.showsIndicators ? ScrollBar.AsNeeded : ScrollBar.AlwaysOff
    }

    VScrollViewCoordinator {
        resetKey: view.resetKey
        onResetRequested: {
            view.cancelFlick()
            view.contentY = view.originY
        }
    }
}
