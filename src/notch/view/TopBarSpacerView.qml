import QtQuick
import Tarvik.Panel
import Tarvik.NotchView

// The clear gap as wide as the notch, or as the handle on a screen without one.
Item {
    readonly property PanelEnvironment env: Env.environment
    implicitWidth: TopBarRules.spacerWidth(env ? env.notchSize.width : 0,
                                           TopBarRules.handleSize(env ? env.generalSettings : undefined).width)
    implicitHeight: 32
}
