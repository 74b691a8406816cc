import QtQuick
import Tarvik.GlassButtons

// Makes the glass buttons inside one group, drawn together; inside another group it adds
// nothing and its buttons join that one. Sized by its content.
GlassButtonGroupRoot {
    hostMode: true
    default property alias content: holder.data
    implicitWidth: holder.childrenRect.width
    implicitHeight: holder.childrenRect.height

    Item {
        id: holder
        anchors.fill: parent
    }
}
