import QtQuick
import Tarvik.Glass

// A group's native glass: one surface merged from its buttons' slabs.
LiquidGlassBackdrop {
    cornerRadius: 99
    nativeEnabled: true
    shadowScale: 1
    fallback: Component { Item {} }
}
