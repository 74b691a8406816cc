import QtQuick
import Tarvik.SettingsWindow

PlaceholderPane {
    title: "Live Activities"
}
