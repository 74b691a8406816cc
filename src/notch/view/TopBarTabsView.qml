import QtQuick
import Tarvik.Panel
import Tarvik.UiKit
import Tarvik.UiKit.Motion
import Tarvik.NotchView

// The Nook and Tray tabs; in the glass look one pill slides to the active tab.
Item {
    id: root

    property bool collapsed: false
    property bool reduceMotion: false

    readonly property PanelEnvironment env: Env.environment
    readonly property var tarvik: env ? env.tarvik : null
    readonly property int mode: tarvik ? tarvik.mode : 0
    readonly property bool glass: env ? env.generalSettings.transluscent === true : true
    readonly property bool round: env ? env.generalSettings.preferRoundButtons === true : true
    readonly property Item activeTab: mode === 1 ? nookTab : mode === 2 ? trayTab : null

    implicitWidth: tabs.implicitWidth + 4
    implicitHeight: tabs.implicitHeight

    // The sliding pill: under the active tab, moving with the swap's spring.
    Rectangle {
        id: pill
        objectName: "activeTabPill"
        visible: root.glass && root.activeTab !== null
        x: root.activeTab ? root.activeTab.x : 0
        width: root.activeTab ? root.activeTab.width : 0
        height: 26
        anchors.verticalCenter: tabs.verticalCenter
        radius: 13
        color: Qt.rgba(1, 1, 1, 0.16)
        Behavior on x {
            NumberAnimation {
                duration: root.reduceMotion ? 250 : Springs.duration("glassSpringAnimation")
                easing: root.reduceMotion ? still.easing : Springs.easing("glassSpringAnimation")
            }
        }
        Behavior on width {
            NumberAnimation {
                duration: root.reduceMotion ? 250 : Springs.duration("glassSpringAnimation")
                easing: root.reduceMotion ? still.easing : Springs.easing("glassSpringAnimation")
            }
        }
        PropertyAnimation { id: still; easing.type: Easing.InOutQuad }
    }

    Row {
        id: tabs
        spacing: 2
        anchors.verticalCenter: parent.verticalCenter

        TopBarTabView {
            id: nookTab
            objectName: "nookTab"
            icon: "lamp.desk.fill"
            label: root.collapsed ? "" : qsTr("Nook")
            active: root.mode === 1
            round: root.round
            glass: root.glass
            reduceMotion: root.reduceMotion
            page: 1
            enabled: TopBarRules.tabTakesHits(1, root.tarvik ? root.tarvik.isEditing : false)
            onTapped: TopBarRules.tapTab(root.tarvik, 1, root.reduceMotion, root.glass)
        }
        TopBarTabView {
            id: trayTab
            objectName: "trayTab"
            icon: "tray.fill"
            label: root.collapsed ? "" : qsTr("Tray")
            active: root.mode === 2
            round: root.round
            glass: root.glass
            reduceMotion: root.reduceMotion
            page: 2
            enabled: TopBarRules.tabTakesHits(2, root.tarvik ? root.tarvik.isEditing : false)
            onTapped: TopBarRules.tapTab(root.tarvik, 2, root.reduceMotion, root.glass)
        }
    }
}
