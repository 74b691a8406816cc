import QtQuick
import QtQuick.Controls.Fusion
import QtQuick.Layouts
import Tarvik.UiKit
import Tarvik.SettingsWindow

// The program's name and version, the update switches, the introduction once more, the
// makers and two ways to reach them.
DefaultSettingsPaneSize {
    id: pane

    property SettingsEnvironment env
    readonly property QtObject welkor: env ? env.welkorManager : null
    readonly property bool hasUpdater: welkor !== null && welkor.hasUpdater
    readonly property QtObject general: env ? env.binding("generalSettings") : null
    readonly property bool glass: !general || general.value.transluscent !== false

    scheduler: env ? env.scheduler : null

    // Only what changes while the pane is shown, never its appearing.
    Connections {
        target: pane.welkor
        enabled: pane.presence.shown
        function onAutomaticallyChecksForUpdatesChanged() {
            pane.env.automaticChecksChanged(pane.welkor.automaticallyChecksForUpdates)
        }
    }

    ColumnLayout {
        width: 610
        spacing: 16

        RowLayout {
            Layout.fillWidth: true
            Layout.topMargin: 16
            Layout.leftMargin: 16
            Layout.rightMargin: 16
            spacing: 12

            Image {
                source: "qrc:/tarvik/images/internalAppIcon.png"
                sourceSize: Qt.size(192, 192)
                Layout.preferredWidth: 96
                Layout.preferredHeight: 96
                fillMode: Image.PreserveAspectFit
                Accessible.ignored: true
            }

            ColumnLayout {
                Layout.fillWidth: true
                spacing: 3

                RowLayout {
                    Layout.fillWidth: true
                    Label {
                        text: "TARVIK!"
                        font.pixelSize: 22
                        font.bold: true
                        Layout.alignment: Qt.AlignBottom
                    }
                    Item { Layout.fillWidth: true }
                    PaneButton {
                        objectName: "repeatTutorial"
                        text: "Repeat Tutorial"
                        glass: pane.glass
                        Layout.alignment: Qt.AlignBottom
                        Layout.bottomMargin: 3
                        onClicked: pane.env.repeatTutorial()
                    }
                    PaneButton {
                        objectName: "checkForUpdates"
                        text: "Check for Updates…"
                        glass: pane.glass
                        enabled: pane.welkor !== null && pane.welkor.canCheckForUpdates
                        Layout.alignment: Qt.AlignBottom
                        Layout.bottomMargin: 3
                        onClicked: pane.welkor.checkForUpdates()
                    }
                }

                RowLayout {
                    Layout.fillWidth: true
                    Label {
                        objectName: "version"
                        text: "v" + (pane.env ? pane.env.appVersion : "")
                        textFormat: Text.PlainText
                        opacity: 0.75
                        Layout.alignment: Qt.AlignTop
                    }
                    Item { Layout.fillWidth: true }
                    CheckBox {
                        objectName: "autoDownload"
                        text: "Auto download updates"
                        visible: pane.welkor !== null && pane.welkor.automaticallyChecksForUpdates
                        enabled: pane.hasUpdater
                        checked: pane.welkor !== null && pane.welkor.automaticallyDownloadsUpdates
                        onToggled: pane.welkor.automaticallyDownloadsUpdates = checked
                    }
                    CheckBox {
                        objectName: "autoCheck"
                        text: "Auto check for updates"
                        enabled: pane.hasUpdater
                        checked: pane.welkor !== null && pane.welkor.automaticallyChecksForUpdates
                        onToggled: pane.welkor.automaticallyChecksForUpdates = checked
                    }
                }

                SettingsDescription {
                    objectName: "noUpdaterNote"
                    visible: !pane.hasUpdater && text !== ""
                    Layout.alignment: Qt.AlignRight
                    horizontalAlignment: Text.AlignRight
                    text: pane.welkor ? pane.welkor.unavailableReason : ""
                }
            }
        }

        Rectangle {
            Layout.fillWidth: true
            Layout.leftMargin: 16
            Layout.rightMargin: 16
            implicitHeight: 1
            color: credit.palette.mid
        }

        // The makers and the links, centred.
        Column {
            Layout.fillWidth: true
            Layout.bottomMargin: 16
            spacing: 24

            Column {
                anchors.horizontalCenter: parent.horizontalCenter
                spacing: 8
                Label {
                    id: credit
                    anchors.horizontalCenter: parent.horizontalCenter
                    text: "Made with care by"
                    font.weight: Font.Medium
                    opacity: 0.25
                }
                // The logo's artwork reaches past its frame: room for all of it.
                Item {
                    anchors.horizontalCenter: parent.horizontalCenter
                    width: 356
                    height: 176
                    LogoView { anchors.centerIn: parent }
                }
                Label {
                    anchors.horizontalCenter: parent.horizontalCenter
                    width: 610 - 96
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.WordWrap
                    text: "A small studio making tools that help the desktop get out of your way."
                    opacity: 0.75
                }
            }

            Column {
                anchors.horizontalCenter: parent.horizontalCenter
                spacing: 8
                Label {
                    anchors.horizontalCenter: parent.horizontalCenter
                    text: "Some links:"
                    font.weight: Font.Medium
                    opacity: 0.75
                }
                Row {
                    anchors.horizontalCenter: parent.horizontalCenter
                    spacing: 8
                    SettingsLinkBtn {
                        objectName: "communityLink"
                        text: "Discord server"
                        inline: true
                        url: pane.env ? pane.env.communityUrl : ""
                        opener: u => pane.env.openUrl(u)
                        Image {
                            source: "qrc:/tarvik/images/discordLogo.png"
                            sourceSize: Qt.size(28, 28)
                            fillMode: Image.PreserveAspectFit
                            Layout.preferredWidth: 14
                            Layout.preferredHeight: 14
                        }
                        Label { text: "Discord server" }
                    }
                    SettingsLinkBtn {
                        objectName: "emailLink"
                        text: "Email us!"
                        inline: true
                        url: pane.env ? pane.env.supportEmailUrl : ""
                        opener: u => pane.env.openUrl(u)
                        Image {
                            source: "qrc:/tarvik/symbols/at.svg"
                            sourceSize: Qt.size(14, 14)
                            Layout.preferredWidth: 14
                            Layout.preferredHeight: 14
                        }
                        Label { text: "Email us!" }
                    }
                }
            }
        }
    }
}
