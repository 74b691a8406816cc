import QtQuick
import QtQuick.Controls.Fusion
import QtQuick.Layouts
import Qt5Compat.GraphicalEffects
import Tarvik.Glass
import Tarvik.SettingsWindow

// The liquid-glass switches over one editor tab per glass surface. With liquid glass off
// the tabs fade, fold to their upper half and the pane (and so the window) gets shorter.
Item {
    id: pane

    property SettingsEnvironment env
    property int selectedTab: 0
    readonly property QtObject general: env ? env.binding("generalSettings") : null
    readonly property QtObject freeGlassSetting: env ? env.binding("freeGlass") : null
    readonly property bool transluscent: {
        const record = general ? general.value : null
        return !record || record.transluscent !== false
    }
    readonly property alias paneState: state
    readonly property real naturalHeight: column.implicitHeight + 24

    implicitWidth: column.implicitWidth + 24
    // Never nothing, also in a window shorter than the fold.
    implicitHeight: Math.max(1, naturalHeight - state.heightCut)
    clip: true

    PanePresence { id: presence }

    LiquidPaneState {
        id: state
        transluscent: pane.transluscent
        shown: presence.shown
        reduceMotion: GlassEnvironment.reduceMotion
        window: pane.Window.window
        scheduler: pane.env ? pane.env.scheduler : null
    }

    ColumnLayout {
        id: column
        x: 12
        y: 12
        spacing: 0

        SettingsContainer {
            Layout.alignment: Qt.AlignHCenter
            contentWidth: 520
            minimumLabelWidth: 170

            SettingsSection {
                label: "Liquid glass:"
                CheckBox {
                    objectName: "liquidEnable"
                    text: "Enable"
                    checked: pane.transluscent
                    onToggled: if (pane.general) pane.general.setField("transluscent", checked)
                }
                SettingsDescription { text: "Real refraction needs macOS 26+." }
            }

            SettingsSection {
                label: "Buttons:"
                CheckBox {
                    objectName: "freeGlass"
                    text: "Free the glass"
                    enabled: pane.transluscent
                    checked: pane.freeGlassSetting !== null && pane.freeGlassSetting.value === true
                    onToggled: if (pane.freeGlassSetting) pane.freeGlassSetting.value = checked
                }
                SettingsDescription {
                    text: "When you click and drag a glass button, it bends freely from its centre instead of staying pinned on the side opposite your drag."
                }
            }
        }

        KeptAliveTabView {
            id: tabs
            objectName: "surfaceTabs"
            Layout.alignment: Qt.AlignHCenter
            Layout.preferredHeight: 518
            contentWidth: 580
            scheduler: pane.env ? pane.env.scheduler : null
            selection: pane.selectedTab
            onSelectionChanged: pane.selectedTab = selection
            enabled: pane.transluscent
            opacity: pane.transluscent ? 1 : 0.4
            Behavior on opacity {
                enabled: !state.reduceMotion
                NumberAnimation { duration: 350; easing.type: Easing.InOutQuad }
            }

            // Faded from a quarter down, hidden below the half, while liquid glass is off.
            property real maskAlpha: pane.transluscent ? 1 : 0
            Behavior on maskAlpha {
                enabled: !state.reduceMotion
                NumberAnimation { duration: 350; easing.type: Easing.InOutQuad }
            }
            layer.enabled: maskAlpha < 1
            layer.effect: OpacityMask {
                maskSource: Rectangle {
                    width: tabs.width
                    height: tabs.height
                    gradient: Gradient {
                        GradientStop { position: 0; color: "black" }
                        GradientStop { position: 0.24; color: "black" }
                        GradientStop { position: 0.5; color: Qt.rgba(0, 0, 0, tabs.maskAlpha) }
                        GradientStop { position: 1; color: Qt.rgba(0, 0, 0, tabs.maskAlpha) }
                    }
                }
            }

            tabs: [
                { title: "Pane", systemImage: "capsule.portrait.fill", content: paneTab },
                { title: "Secondary", systemImage: "rectangle.stack", content: secondaryTab },
                { title: "Floatables", systemImage: "square.stack", content: floatablesTab },
                { title: "Selectors", systemImage: "capsule", content: selectorsTab },
                { title: "Track", systemImage: "capsule.fill", content: trackTab }
            ]
        }
    }

    Component { id: paneTab; HostedSurface { env: pane.env; surface: "pane"; title: "Pane" } }
    Component { id: secondaryTab; HostedSurface { env: pane.env; surface: "secondary"; title: "Secondary" } }
    Component { id: floatablesTab; HostedSurface { env: pane.env; surface: "floatables"; title: "Floatables" } }
    Component { id: selectorsTab; HostedSurface { env: pane.env; surface: "selectors"; title: "Selectors" } }
    Component { id: trackTab; HostedSurface { env: pane.env; surface: "track"; title: "Track" } }
}
