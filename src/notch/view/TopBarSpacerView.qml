import QtQuick
import Tarvik.Panel
import Tarvik.NotchView

// The clear gap as wide as the notch, or as the handle on a screen without one.
Item {
    readonly property PanelEnvironment env: Env.environment
    implicitWidth: TopBarRules.spacerWidth(env ? env.notchSize.width : 0,
                                           env ? env.generalSettings.handleSize.width : 184)
    implicitHeight: 32
}
