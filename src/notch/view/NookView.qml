import QtQuick
import Tarvik.Calendar
import Tarvik.Notes
import Tarvik.Media
import Tarvik.Timers
import Tarvik.TodoMirrorShortcuts
import Tarvik.Nook
import Tarvik.UiKit as UiKit

// The open Nook's widgets in one row, in the order the settings enable them, each told its
// place in the row. Widgets without a view here keep an empty cell of their width. While
// the widgets are edited, each one is dragged by a surface over it, and a dashed slot shows
// where a dragged widget would land; the widgets glide aside to make room for it.
NookRowLayout {
    id: page
    model: row

    property var environment: null
    // What the notch does with the Nook: a scrub drives it, or it is mounted ahead of an
    // opening. Widgets that hold off work while either holds read these.
    property bool nookScrubbing: false
    property bool nookPrewarming: false
    // Where edit-mode drags and frames are measured.
    property Item editSpace: null
    // The album cover's flight, for the media widget's cover.
    property bool coverCanFly: false
    property QtObject coverFlight: null
    property Item flightSpace: null
    readonly property var enabledWidgets: environment && environment.nookSettings ? environment.nookSettings.enabledWidgets : []
    readonly property var tarvik: environment ? environment.tarvik : null
    readonly property var session: tarvik ? tarvik.editSession : null
    readonly property bool editing: tarvik !== null && tarvik.isEditing === true && session !== null
    // The widgets are built at the Nook's first showing (or its warm-up), not with the panel.
    property bool widgetsBuilt: visible || nookPrewarming
    onVisibleChanged: if (visible) widgetsBuilt = true
    onNookPrewarmingChanged: if (nookPrewarming) widgetsBuilt = true

    function cellWidth(name) {
        const record = environment ? environment[name + "WidgetSettings"] : undefined
        return record && record.size ? record.size.width.value * 50 : 0
    }
    // A widget's size in the row; the mirror is always 3 x 2 cells.
    function naturalSize(name) {
        if (name === "mirror")
            return Qt.size(150, 100)
        const record = environment ? environment[name + "WidgetSettings"] : undefined
        const clamp = v => Math.max(1, Math.min(100, v)) * 50
        return record && record.size ? Qt.size(clamp(record.size.width.value), clamp(record.size.height.value))
                                     : Qt.size(0, 0)
    }

    function followDrag(widget, surface, p, start) {
        const s = page.session
        if (!s || !page.editSpace)
            return
        if (s.isReleasing || !s.hasDrag || !s.draggedFromNook || s.draggedWidget !== widget)
            s.beginDrag(widget, true, page.enabledWidgets,
                        surface.mapToItem(page.editSpace, 0, 0, surface.width, surface.height))
        s.updateDrag(p, Qt.point(p.x - start.x, p.y - start.y), page.editSpace.width)
    }
    function endDrag() {
        const s = page.session
        if (s && s.hasDrag && s.draggedFromNook)
            s.releaseNookDrag()
    }

    NookRowModel {
        id: row
        enabledWidgets: page.enabledWidgets
        session: page.session
        editing: page.tarvik !== null && page.tarvik.isEditing === true
        showDividers: !page.environment || !page.environment.nookSettings
                      || page.environment.nookSettings.showDividers !== false
    }

    Text {
        objectName: "nookEmptyState"
        visible: row.empty
        width: 260
        anchors.verticalCenter: parent.verticalCenter
        horizontalAlignment: Text.AlignHCenter
        text: qsTr("No widgets configured")
        textFormat: Text.PlainText
        font.pixelSize: 13
        font.weight: Font.Medium
        color: Qt.rgba(1, 1, 1, 0.55)
    }

    Repeater {
        model: row
        delegate: Item {
            id: cell
            required property int index
            required property string widget
            required property bool placeholder
            required property int position
            required property bool collapsed
            required property bool divider
            required property bool removalPreview
            objectName: (placeholder ? "nookPlaceholder-" : "nookCell-") + widget
            readonly property size natural: page.naturalSize(widget)
            height: page.height
            width: collapsed ? 0 : placeholder ? holder.implicitWidth
                 : (loader.item ? loader.item.width : page.cellWidth(widget))
            opacity: collapsed ? 0.001 : 1

            // While edited, a widget wiggles, shows and does nothing.
            UiKit.Wiggle {
                anchors.fill: parent
                animating: page.editing && !cell.collapsed && !cell.placeholder
                Loader {
                    id: loader
                    readonly property int arrayPosition: cell.position
                    active: !cell.placeholder && page.widgetsBuilt
                    enabled: !page.editing
                    height: cell.height
                    sourceComponent: cell.widget === "todoList" ? todo : cell.widget === "shortcuts" ? shortcuts
                                   : cell.widget === "mirror" ? mirror : cell.widget === "calendar" ? calendar
                                   : cell.widget === "notes" ? notes : cell.widget === "timer" ? timer : cell.widget === "media" ? media : null
                }
            }

            WidgetDropPlaceholder {
                id: holder
                visible: cell.placeholder
                anchors.verticalCenter: parent.verticalCenter
                size: cell.natural
                isRemovalPreview: cell.removalPreview
                reporting: cell.placeholder
                session: page.session
                space: page.editSpace
                // The row is centred in its parent; reading `settledWidth` re-reads this
                // whenever the row's places change.
                glide: page.settledX(cell) - cell.x - (page.settledWidth - page.width) / 2
            }

            VDivider {
                visible: cell.divider
                anchors.right: parent.right
                height: parent.height
            }

            // The drag surface: only while editing; it keeps presses, drags, hover and the
            // wheel away from the widget under it.
            MouseArea {
                id: surface
                objectName: "nookDragSurface-" + cell.widget
                visible: page.editing && !cell.placeholder
                enabled: visible
                anchors.centerIn: parent
                width: cell.natural.width
                height: cell.natural.height
                preventStealing: true
                hoverEnabled: true
                onWheel: (wheel) => wheel.accepted = true
                property point start
                function spacePoint(mouse) { return surface.mapToItem(page.editSpace, mouse.x, mouse.y) }
                onPressed: (mouse) => { start = spacePoint(mouse); page.followDrag(cell.widget, surface, start, start) }
                onPositionChanged: (mouse) => { if (pressed) page.followDrag(cell.widget, surface, spacePoint(mouse), start) }
                onReleased: page.endDrag()
                onCanceled: page.endDrag()
                // The dragged widget's own cell going ends its drag; its slot going (the
                // placeholder bears the same name) does not.
                Component.onDestruction: {
                    const s = page.session
                    if (!cell.placeholder && s && s.hasDrag && s.draggedFromNook && s.draggedWidget === cell.widget)
                        s.flushPendingCommit()
                }
            }
        }
    }

    Component {
        id: todo
        TodoWidgetView {
            environment: page.environment
            arrayPosition: parent ? parent.arrayPosition : 3
            height: page.height
        }
    }
    Component {
        id: shortcuts
        ShortcutsWidgetView {
            environment: page.environment
            arrayPosition: parent ? parent.arrayPosition : 3
        }
    }
    Component {
        id: calendar
        CalendarWidgetView {
            environment: page.environment
            height: page.height
        }
    }
    Component {
        id: notes
        NotesWidgetView {
            environment: page.environment
            arrayPosition: parent ? parent.arrayPosition : 3
            prewarming: page.nookPrewarming
            scrubbing: page.nookScrubbing
            height: page.height
        }
    }
    Component {
        id: media
        MediaPlayerWidgetView {
            environment: page.environment
            canFly: page.coverCanFly
            coverFlight: page.coverFlight
            flightSpace: page.flightSpace
            arrayPosition: parent ? parent.arrayPosition : 3
            height: page.height
        }
    }
    Component {
        id: timer
        TimerWidgetView {
            environment: page.environment
            arrayPosition: parent ? parent.arrayPosition : 3
            nookScrubbing: page.nookScrubbing
            height: page.height
        }
    }
    Component {
        id: mirror
        MirrorWidgetView {
            environment: page.environment
            arrayPosition: parent ? parent.arrayPosition : 3
            height: page.height
        }
    }
}
