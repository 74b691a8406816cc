import QtQuick
import Tarvik.SettingsWindow

PlaceholderPane {
    title: "Drop Area"
}
