import QtQuick
import Tarvik.UiKit

// Receives system drags of files, links and text, and reports each drag to four optional
// callbacks: dropEntered(info), dropUpdated(info, point), performDrop(info) -> bool and
// dropExited(info). The callbacks in force are those set when the view was completed.
Item {
    id: root

    property var dropEntered: null
    property var dropUpdated: null
    property var performDrop: null
    property var dropExited: null

    FileDropViewLogic {
        id: logic
        view: area
    }

    DropArea {
        id: area
        anchors.fill: parent
        keys: logic.draggedTypes
        // Accepted even when no operation is offered, so the moves keep coming.
        onEntered: (drag) => drag.accept(logic.enter(drag))
        onPositionChanged: (drag) => drag.accept(logic.move(drag))
        onDropped: (drop) => {
            if (logic.drop(drop))
                drop.accept(Qt.CopyAction)
            else
                drop.accepted = false
        }
        onExited: logic.exit()
    }

    Component.onCompleted: logic.makeCoordinator(dropEntered, dropUpdated, performDrop, dropExited)
}
