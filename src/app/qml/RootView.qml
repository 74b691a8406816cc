import QtQuick
import Tarvik.App
import Tarvik.Panel
import Tarvik.NotchView
import Tarvik.UiKit

// The root of one notch panel: hands the panel's environment to its content, and the
// panel's own objects to its notch view.
EnvironmentScope {
    id: root

    required property RootViewLogic logic
    // The notch content's environment (the panel's, with the notch's actions).
    required property PanelEnvironment notchEnvironment
    // The pointer rules the notch's hover reaches.
    required property QtObject gestures
    // The context menu's tracking and quit, and whether the notch takes the pointer.
    required property NotchPanelBridge bridge

    environment: logic.environment

    NotchView {
        objectName: "notchView"
        anchors.fill: parent
        viewModel: root.logic.viewModel
        screen: root.logic.screen
        controller: root.logic.controller
        notchEnvironment: root.notchEnvironment
        gestures: root.gestures
        bridge: root.bridge
    }

    // System drags of files, links and text; the panel's input shape keeps it to the notch.
    FileDropView {
        objectName: "notchFileDrop"
        anchors.fill: parent
    }
}
