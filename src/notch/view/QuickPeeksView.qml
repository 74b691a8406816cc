import QtQuick
import Tarvik.Panel
import Tarvik.UiKit
import Tarvik.NotchView

// The notices of the closed notch in one row that scrolls when wider than the space beside
// the notch. Clicks pass through it.
Item {
    id: root
    property var quickPeeks: []
    readonly property PanelEnvironment env: Env.environment

    implicitWidth: TopBarRules.quickPeeksWidth(env ? env.notchSize.width : 0,
                                               TopBarRules.handleSize(env ? env.generalSettings : undefined).width)
    implicitHeight: 26
    enabled: false

    TheMarquee {
        anchors.fill: parent
        secsBeforeLooping: 0
        speedPtsPerSec: 30
        nonMovingAlignment: Qt.AlignHCenter
        spacingBetweenElements: 12
        horizontalPadding: 8
        fadeLength: 8
        content: Component {
            Row {
                spacing: 12
                Repeater {
                    model: root.quickPeeks || []
                    QuickPeekView {
                        required property var modelData
                        quickPeek: modelData
                    }
                }
            }
        }
    }
}
