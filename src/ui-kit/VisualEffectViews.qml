import QtQuick
import Tarvik.UiKit

// A system backdrop material. X11 gives no blur of what lies behind a window, so each
// material stands as its translucent fill; like the material it stands for, it is taken
// once, when the view is made.
Rectangle {
    property int material: VisualEffect.sidebar

    Component.onCompleted: color = ViewKit.materialFill(material)
}
