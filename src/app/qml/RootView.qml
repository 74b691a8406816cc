import QtQuick
import Tarvik.App
import Tarvik.Panel
import Tarvik.NotchView
import Tarvik.UiKit

// The root of one notch panel: hands the panel's environment to its content.
EnvironmentScope {
    id: root

    required property RootViewLogic logic

    environment: logic.environment

    NotchView {
        objectName: "notchView"
        anchors.fill: parent
        viewModel: root.logic.viewModel
        screen: root.logic.screen
        controller: root.logic.controller
    }

    // System drags of files, links and text; the panel's input shape keeps it to the notch.
    FileDropView {
        objectName: "notchFileDrop"
        anchors.fill: parent
    }
}
