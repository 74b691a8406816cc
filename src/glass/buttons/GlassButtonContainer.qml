import QtQuick
import Tarvik.GlassButtons

// Content holding glass buttons, drawn as one glass button group.
GlassButtonGroupHost {
}
