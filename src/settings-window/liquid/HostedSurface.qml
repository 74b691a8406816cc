import QtQuick
import Tarvik.SettingsWindow

// One surface tab's content: its editor, disabled while liquid glass is off.
SurfaceTab {
    enabled: glass
}
