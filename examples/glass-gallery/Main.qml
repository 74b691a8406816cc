import QtQuick
import QtQuick.Window
import Tarvik.Glass

Window {
    width: 760
    height: 520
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
    // An open notch: one contour slab with its ears, as the notch hands it over.
    LiquidGlassBackdrop {
        objectName: "notch"
        x: 20; y: 290; width: 400; height: 160
        slabsProvider: notchSlabs
        shadowScale: 0.6
    }
    // A row of buttons merged into one glass.
    LiquidGlassBackdrop {
        objectName: "buttons"
        x: 450; y: 290; width: 280; height: 48
        slabsProvider: buttonSlabs
        sdfSmoothness: 8
    }
    // A selector that magnifies what lies beneath (zoom 0.5).
    LiquidGlassBackdrop {
        objectName: "selector"
        x: 450; y: 370; width: 200; height: 60
        cornerRadius: 30
        aspect: ({ backdropZoom: 0.5 })
    }
    LensAndBlur { x: 20; y: 460; Component.onCompleted: Window.window.height = y + height + 30 }
}
