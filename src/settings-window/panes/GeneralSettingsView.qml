import QtQuick
import Tarvik.SettingsWindow

PlaceholderPane {
    title: "General"
}
