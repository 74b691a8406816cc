import QtQuick
import QtQuick.Window
import Tarvik.Glass
import Tarvik.Notch.Glass

Window {
    property NotchSurface notchSurface: null
    width: 760
    height: 300
    visible: true
    color: "transparent"
    flags: Qt.FramelessWindowHint
    title: "Glass gallery"

    Text {
        x: 20; y: 8; color: "white"; style: Text.Outline
        text: "accessible: " + (GlassEnvironment.increasedContrast || GlassEnvironment.reduceTransparency)
              + "   GPU glass: " + GlassEnvironment.privateGlassAvailable
    }
    Row {
        x: 20; y: 40; spacing: 20
        LiquidGlassBackdrop { width: 200; height: 80; cornerRadius: 24 }
        LiquidGlassBackdrop { width: 120; height: 40; fallback: Component { PublicGlassCapsule {} } }
        LiquidGlassBackdrop { width: 160; height: 80; cornerRadius: 12; accessibilityFallback: null; nativeEnabled: false }
    }
    Row {
        x: 20; y: 160; spacing: 20
        PublicGlassCapsule { width: 140; height: 44 }
        PublicGlassLiveRect { width: 200; height: 100; rect: Qt.rect(30, 20, 140, 60); cornerRadius: 14 }
        PublicGlassShapeFill { width: 200; height: 100; cornerRadius: 30 }
    }
    Zoom { x: 20; y: 280 }
    Buttons { x: 400; y: 280 }
    Notch { x: 20; y: 410; surface: notchSurface }
    LensAndBlur { x: 20; y: 580; Component.onCompleted: Window.window.height = y + height + 30 }
}
