import QtQuick
import Tarvik.Nook
import Qt5Compat.GraphicalEffects
import Tarvik.Glass

// Above everything while editing: the floating copy of the dragged widget on its glass
// card, following the pointer from where the drag began and flying to where it is
// released. It never takes the pointer.
Item {
    id: overlay
    property var session: null
    property var environment: null
    readonly property bool glass: environment !== null && environment.generalSettings.transluscent === true
    enabled: false

    readonly property bool shown: session !== null && session.hasDrag && session.draggedWidget !== "quickApps"

    FloatingWidgetFlight {
        id: flight
        session: overlay.session
    }
    FloatingWidgetReveal {
        id: reveal
        session: overlay.session
    }

    Item {
        id: card
        objectName: "floatingWidget"
        visible: overlay.shown
        readonly property rect from: overlay.session ? overlay.session.draggedRect : Qt.rect(0, 0, 0, 0)
        readonly property size catalogSize: overlay.shown ? Qt.size(overlay.session.widgetSize(overlay.session.draggedWidget).width,
                                                                    overlay.session.previewHeight())
                                                          : Qt.size(0, 0)
        // A Nook widget is shown fitted into the size it had in the row.
        readonly property bool fromNook: overlay.shown && overlay.session.draggedFromNook
        readonly property real fit: fromNook && catalogSize.width > 0 && catalogSize.height > 0
                                    ? Math.min(overlay.session.draggedSize.width / catalogSize.width,
                                               overlay.session.draggedSize.height / catalogSize.height)
                                    : 1
        readonly property real cornerRadius: 16
        width: catalogSize.width * fit + 32
        height: catalogSize.height * fit + 32
        x: from.x + from.width / 2 - width / 2 + flight.translation.x
        y: from.y + from.height / 2 - height / 2 + flight.translation.y
        scale: flight.cardScale
        opacity: flight.cardOpacity

        // The card behind the preview, all of it at the cursor's `chrome`.
        Item {
            id: chrome
            objectName: "floatingWidgetChrome"
            anchors.fill: parent
            opacity: flight.chrome
            visible: opacity > 0

            Item {
                id: base
                anchors.fill: parent
                UserLiquidGlass {
                    objectName: "floatingWidgetGlass"
                    anchors.fill: parent
                    visible: overlay.glass
                    surface: "secondary"
                    environment: overlay.environment
                    elementHeight: (card.fromNook ? overlay.session.draggedSize.height : card.catalogSize.height) + 32
                    cornerRadius: card.cornerRadius
                }
                Rectangle {
                    objectName: "floatingWidgetFill"
                    anchors.fill: parent
                    visible: !overlay.glass
                    radius: card.cornerRadius
                    color: Qt.rgba(0.075, 0.08, 0.1, 1)
                }
            }
            // Revealed from the bottom-trailing corner outward.
            RadialGradient {
                id: revealMask
                anchors.fill: parent
                visible: false
                horizontalOffset: width / 2
                verticalOffset: height / 2
                horizontalRadius: width / 2
                verticalRadius: height / 2
                gradient: Gradient {
                    GradientStop { position: 0; color: Qt.rgba(1, 1, 1, reveal.mask) }
                    GradientStop { position: 1; color: Qt.rgba(1, 1, 1, reveal.background) }
                }
            }
            ShaderEffectSource {
                id: baseSource
                anchors.fill: parent
                visible: false
                sourceItem: base
                hideSource: true
            }
            OpacityMask {
                id: masked
                anchors.fill: parent
                visible: false
                source: baseSource
                maskSource: revealMask
            }
            DropShadow {
                anchors.fill: parent
                source: masked
                transparentBorder: true
                radius: 16
                samples: 33
                verticalOffset: 4
                color: Qt.rgba(0, 0, 0, reveal.background)
            }
            // Rim and sheen, added to the glass.
            ShaderEffect {
                anchors.fill: parent
                readonly property size size: Qt.size(width, height)
                readonly property real radius: card.cornerRadius
                readonly property real rimAlpha: 0.15 + 0.05 * reveal.highlight
                readonly property real rimEndAlpha: 0
                readonly property real sheenAlpha: 0.15 * 0.25 * reveal.highlight
                readonly property real glareAlpha: 0
                readonly property point glareCenter: Qt.point(0, 0)
                readonly property real glareLength: 0
                fragmentShader: "qrc:/Tarvik/Nook/shaders/cardLight.frag.qsb"
            }
        }

        EditWidgetPreviewView {
            anchors.centerIn: parent
            widget: overlay.shown ? overlay.session.draggedWidget : ""
            size: card.catalogSize
            glass: overlay.glass
            scale: card.fit
        }

        // A glare sweeping diagonally across the card as it appears.
        ShaderEffect {
            objectName: "floatingWidgetGlare"
            anchors.fill: parent
            visible: !reveal.glareFinished && opacity > 0
            opacity: flight.chrome
            readonly property size size: Qt.size(width, height)
            readonly property real radius: card.cornerRadius
            readonly property real rimAlpha: 0
            readonly property real rimEndAlpha: 0
            readonly property real sheenAlpha: 0
            readonly property real glareAlpha: 0.25
            readonly property point glareCenter: Qt.point(-48 + reveal.glare * (144 + width),
                                                          -48 + reveal.glare * (144 + width * 0.5))
            readonly property real glareLength: width * 1.5
            fragmentShader: "qrc:/Tarvik/Nook/shaders/cardLight.frag.qsb"
        }
    }
}
