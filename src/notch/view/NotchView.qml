import QtQuick
import Qt5Compat.GraphicalEffects
import Tarvik.Panel
import Tarvik.NotchView
import Tarvik.Hud
import Tarvik.LiveActivities
import Tarvik.UiKit as UiKit
import Tarvik.Glass as Glass
import Tarvik.Notch.Glass as NotchGlass

// The content of one notch panel: the notch hanging from the top centre, composed from
// the panel's mode and pointer model by its controller, which also tells the pointer
// model where it is drawn. QML only places what the controller decides.
Item {
    id: root

    // The panel's pointer model: the first one given stays for the panel's life.
    required property QtObject viewModel
    property QtObject screen: null
    // Handed down by the panel: the notch content's environment (its actions and fine-tuned
    // notch size), the pointer rules, the panel's own hooks and its controller.
    property PanelEnvironment notchEnvironment: null
    property QtObject gestures: null
    property QtObject bridge: null
    property NotchViewController controller: null

    readonly property PanelEnvironment environment: Env.environment
    readonly property bool disableTarvik: controller ? controller.disabled : (bridge ? bridge.disableTarvik : false)
    // The software renderer draws no shader effect: a masked or blurred layer would show nothing.
    readonly property bool effectsDraw: GraphicsInfo.api !== GraphicsInfo.Software

    Binding {
        target: root.controller
        property: "view"
        value: root
        when: root.controller !== null
    }

    Component.onCompleted: if (controller) controller.appear()

    EnvironmentScope {
        id: content
        anchors.fill: parent
        environment: root.notchEnvironment

        readonly property PanelEnvironment env: Env.environment
        readonly property NotchViewController c: root.controller
        readonly property var tarvik: env ? env.tarvik : null
        // Where the album cover's flight measures its ends.
        readonly property Item flightSpace: coverFlight
        // What the pages, made from their own files, reach here.
        readonly property Item editSpace: editWidgetsWindow
        readonly property Item dropZone: bubbleContent
        readonly property QtObject viewModel: root.viewModel
        readonly property QtObject bridge: root.bridge
        readonly property var quickPeekList: tarvik ? tarvik._quickPeek : undefined

        // Widget editing measures drag positions here.
        Item {
            id: editWidgetsWindow
            objectName: "editWidgetsWindow"
            anchors.fill: parent

            readonly property var editSession: content.tarvik ? content.tarvik.editSession : null

            // The widget editor's sheet behind the notch, while the screen edits its widgets.
            UiKit.PartLoader {
                objectName: "editWidgetsSheet"
                anchors.fill: parent
                part: Qt.resolvedUrl("EditSheetPart.qml")
                host: content
                wanted: editWidgetsWindow.editSession !== null
                keep: false
                visible: wanted
            }

            // The album cover's flight measures its ends here; the whole panel shifts
            // with a sideways scrub.
            Item {
                id: coverFlight
                objectName: "coverFlight"
                x: content.c ? content.c.offsetX : 0
                width: parent.width
                height: parent.height

                Item {
                    id: notch
                    objectName: "notch"
                    x: (parent.width - width) / 2
                    width: content.c ? content.c.bodyWidth : 0
                    height: content.c ? content.c.bodyHeight : 0
                    visible: !root.disableTarvik

                    readonly property real cornerRadius: content.c ? content.c.cornerRadius : 0
                    readonly property bool open: content.tarvik ? content.tarvik.mode !== 0 : false

                    function reportFrame() {
                        if (!content.c || !root.Window.window)
                            return
                        const p = notch.mapToGlobal(0, 0)
                        content.c.reportContentFrame(Qt.rect(p.x, p.y, notch.width, notch.height))
                    }
                    onWidthChanged: reportFrame()
                    onHeightChanged: reportFrame()
                    onXChanged: reportFrame()

                    // Hits follow the classic outline, never the glass one.
                    containmentMask: NotchShapeMask {
                        target: notch
                        notchSize: content.c ? content.c.notchSize : Qt.size(0, 0)
                        widthFineTuning: content.c !== null && content.c.shape.widthFineTuning
                    }

                    // The notch's drawn background, blooming with the bead. It shows at once
                    // and goes 0.6 s after the notch has nothing left to show.
                    NotchShapeView {
                        id: outline
                        objectName: "notchOutline"
                        anchors.top: parent.top
                        anchors.horizontalCenter: parent.horizontalCenter
                        width: implicitWidth
                        height: implicitHeight
                        presenter: content.c ? content.c.shape : null
                        viewModel: root.viewModel
                        filled: false

                        NotchGlass.ShadowedNotchShapeView {
                            objectName: "notchSurface"
                            anchors.fill: parent
                            surface: content.c ? content.c.shape.surface : null
                        }
                        opacity: content.c !== null && content.c.shape.renderVisible ? 1 : 0
                        Behavior on opacity {
                            SequentialAnimation {
                                PauseAnimation { duration: content.c !== null && content.c.shape.renderVisible ? 0 : 600 }
                                NumberAnimation { duration: 1 }
                            }
                        }
                    }

                    // The outline once more, never shown itself: the content is cut to it.
                    NotchShapeView {
                        id: contentMaskShape
                        objectName: "contentMaskShape"
                        anchors.top: parent.top
                        anchors.horizontalCenter: parent.horizontalCenter
                        width: implicitWidth
                        height: implicitHeight
                        presenter: content.c ? content.c.shape : null
                        isMask: true
                        visible: false
                        // Where the glass top bar's tabs stand, below their rounded tops.
                        insetProbeY: content.c !== null && content.c.glassTopBar ? 6 : 0
                    }
                    ShaderEffectSource {
                        id: contentMask
                        sourceItem: contentMaskShape
                        sourceRect: Qt.rect(-contentMaskShape.x, -contentMaskShape.y, notch.width, notch.height)
                        width: notch.width
                        height: notch.height
                        visible: false
                    }

                    // Beside the closed notch, in the wings its metrics leave for them. Over the
                    // notch's own input, they take the pointer only while live activities are
                    // interactive; otherwise their clicks reach the notch.
                    LiveActivityHalves {
                        objectName: "liveActivityHalves"
                        anchors.fill: parent
                        z: 1
                        closed: !notch.open && !indicatorSlot.active && !root.disableTarvik
                        fullscreen: root.controller ? root.controller.screenFullScreen : false
                        canFly: content.c !== null && content.c.coverCanFly
                        coverFlight: content.c ? content.c.coverFlight : null
                        flightSpace: content.flightSpace
                        enabled: TopBarRules.sideTakesHits(content.env !== null
                                                           && content.env.liveActivitiesSettings.interactive === true,
                                                           content.tarvik ? content.tarvik.mode : 0)
                    }

                    // The bubble's content: drop targets report their frames in it, and
                    // what follows the pull is measured in it.
                    Item {
                        id: bubbleContent
                        objectName: "dropZone"
                        anchors.fill: parent
                        clip: true
                        layer.enabled: root.effectsDraw && content.c !== null && notch.width > 0 && notch.height > 0
                        layer.effect: UiKit.AlphaMask {
                            maskSource: contentMask
                        }
                        // Its glass buttons lie on the notch's own glass.
                        Glass.GlassLayer.beneath: outline

                        Item {
                            id: contentGroup
                            objectName: "contentGroup"
                            x: (parent.width - width) / 2
                            y: content.c ? content.c.contentTop : 0
                            width: content.c ? content.c.contentWidth : 0
                            height: content.c ? content.c.contentHeight : 0
                            layer.enabled: root.effectsDraw && content.c !== null && content.c.contentBlur >= 0.5
                            layer.effect: FastBlur {
                                radius: content.c ? content.c.contentBlur : 0
                            }

                            readonly property int branch: content.c ? content.c.branch : 5

                            // The indicator asks for its own size and the frame grows to it; once
                            // it clears, the last one fades while the frame springs back.
                            IndicatorSlot {
                                id: indicatorSlot
                                anchors.horizontalCenter: parent.horizontalCenter
                                // Shown where the composition puts the indicator, and while the
                                // last one fades out.
                                suppressed: contentGroup.branch !== 0 && !closing
                                clearAnimation: content.tarvik ? content.tarvik.lastAnimation : undefined
                                indicator: content.tarvik ? content.tarvik.indicator : undefined
                                notchWidth: content.c ? content.c.notchSize.width : 0
                                disableColors: content.env.liveActivitiesSettings.disableColorsOnAudioHUDReplacement === true

                                readonly property bool asks: active && content.tarvik !== null
                                                             && content.tarvik.indicator !== undefined
                                function reportSize() {
                                    if (content.c)
                                        content.c.reportIdealSize(asks ? Qt.size(width, height) : Qt.size(0, 0))
                                }
                                onAsksChanged: reportSize()
                                onWidthChanged: reportSize()
                                onHeightChanged: reportSize()
                            }

                            // The width guide under the notch's band; the notch grows to hold it.
                            Column {
                                objectName: "widthGuideColumn"
                                anchors.centerIn: parent
                                spacing: 8
                                visible: contentGroup.branch === 1
                                readonly property size asks: visible ? Qt.size(0, implicitHeight) : Qt.size(0, 0)
                                onAsksChanged: if (content.c) content.c.reportGuideSize(asks)
                                TopBarSpacerView {
                                    height: content.c && content.c.notchSize.height > 0
                                            ? content.c.notchSize.height
                                            : TopBarRules.handleSize(content.env ? content.env.generalSettings : undefined).height
                                }
                                UiKit.ScaleAndBlurEffect {
                                    objectName: "widthGuideTransition"
                                    isActive: content.c !== null && content.c.widthGuide
                                    blur: 30
                                    anchor: Qt.point(0.5, -0.25)
                                    spring: "notchContentInSpring"
                                    removalSpring: "notchContentOutSpring"
                                    insertionDelay: 100
                                    width: contentGroup.width
                                    height: widthGuide.item ? widthGuide.item.implicitHeight : 0
                                    UiKit.PartLoader {
                                        id: widthGuide
                                        width: parent.width
                                        part: Qt.resolvedUrl("WidthGuidePart.qml")
                                        host: content
                                        wanted: content.c !== null && (content.c.widthGuide || contentGroup.branch === 1)
                                    }
                                }
                            }

                            UiKit.PartLoader {
                                anchors.centerIn: parent
                                part: Qt.resolvedUrl("IntroPart.qml")
                                host: content
                                wanted: contentGroup.branch === 4
                                keep: false
                            }

                            // The standard content: the top part, then the pages.
                            Item {
                                objectName: "standardContent"
                                anchors.fill: parent
                                visible: contentGroup.branch === 5

                                Column {
                                    anchors.horizontalCenter: parent.horizontalCenter
                                    visible: content.c !== null && content.c.glass
                                    Item {
                                        width: content.c ? content.c.glassSpacerWidth : 0
                                        height: 32
                                    }
                                    UiKit.PartLoader {
                                        visible: wanted
                                        part: Qt.resolvedUrl("QuickPeeksPart.qml")
                                        host: content
                                        wanted: content.c !== null && content.c.glassQuickPeeks
                                    }
                                }

                                // The classic look's bar, made when that look first shows.
                                UiKit.PartLoader {
                                    visible: wanted
                                    width: parent.width
                                    part: Qt.resolvedUrl("ClassicTopBarPart.qml")
                                    host: content
                                    wanted: content.c !== null && !content.c.glass
                                }

                                // The pages, shifted by the swipe's rubber band.
                                Item {
                                    id: pages
                                    objectName: "pages"
                                    anchors.fill: parent
                                    transform: [
                                        Translate { x: content.c ? content.c.stackOffsetX : 0 },
                                        Scale {
                                            xScale: content.c ? content.c.stackSquash : 1
                                            origin.x: content.c && content.c.stackOffsetX < 0 ? pages.width : 0
                                        },
                                        // Both looks: the stack follows the press and pull about a point
                                        // a quarter of its height above its top centre.
                                        Scale {
                                            xScale: content.c ? content.c.scaleX : 1
                                            yScale: content.c ? content.c.scaleY : 1
                                            origin.x: pages.width / 2
                                            origin.y: -pages.height / 4
                                        }
                                    ]
                                    readonly property var transition: content.c ? content.c.pageTransition : undefined

                                    PagePresence {
                                        id: nookPresence
                                        objectName: "nookPresence"
                                        anchors.fill: parent
                                        shown: content.c !== null && content.c.nookPage
                                        transition: pages.transition
                                        UiKit.PartLoader {
                                            anchors.fill: parent
                                            part: Qt.resolvedUrl("NookPage.qml")
                                            host: content
                                            wanted: nookPresence.shown
                                        }
                                    }

                                    PagePresence {
                                        id: dropAreaPresence
                                        objectName: "dropAreaPresence"
                                        anchors.fill: parent
                                        shown: content.c !== null && content.c.dropArea
                                        transition: pages.transition
                                        UiKit.PartLoader {
                                            anchors.fill: parent
                                            part: Qt.resolvedUrl("DropAreaPage.qml")
                                            host: content
                                            wanted: dropAreaPresence.shown
                                        }
                                    }

                                    PagePresence {
                                        id: trayPresence
                                        objectName: "trayPresence"
                                        anchors.fill: parent
                                        shown: content.c !== null && content.c.trayPage
                                        transition: pages.transition
                                        UiKit.PartLoader {
                                            anchors.fill: parent
                                            part: Qt.resolvedUrl("TrayPage.qml")
                                            host: content
                                            wanted: trayPresence.shown
                                        }
                                    }
                                }
                            }
                        }
                    }

                    // The height guide beside the notch, 40 pt wide and 100 pt left of its middle:
                    // outside the outline it is measured against, so not cut to it.
                    UiKit.PartLoader {
                        objectName: "heightGuide"
                        visible: content.c !== null && content.c.heightGuide && !root.disableTarvik
                        width: 40
                        x: (notch.width - width) / 2 - 100
                        part: Qt.resolvedUrl("HeightGuidePart.qml")
                        host: content
                        wanted: content.c !== null && content.c.heightGuide
                    }

                    // The lock badge, bottom-trailing, fading in over the last of the opening,
                    // shrinking and blurring with the press; it comes and goes growing from
                    // its top-leading corner.
                    UiKit.ScaleAndBlurEffect {
                        objectName: "lockBadgeTransition"
                        isActive: content.c !== null && content.c.lockBadge
                        blur: 30
                        anchor: Qt.point(0, 0)
                        width: 48
                        height: 48
                        anchors.right: parent.right
                        anchors.bottom: parent.bottom
                        anchors.rightMargin: -27
                        anchors.bottomMargin: -31
                        UiKit.PartLoader {
                            objectName: "lockBadgeLoader"
                            anchors.fill: parent
                            part: Qt.resolvedUrl("LockBadgePart.qml")
                            host: content
                            wanted: content.c !== null && content.c.lockBadge
                        }
                    }

                    HoverHandler {
                        enabled: !root.disableTarvik
                        onHoveredChanged: if (root.gestures) root.gestures.hoverChanged(hovered)
                    }

                    TapHandler {
                        acceptedButtons: Qt.RightButton
                        enabled: !root.disableTarvik
                        onTapped: contextMenu.popup()
                    }
                }

                // The glass top bar over the notch, cut to the outline as the content is.
                Item {
                    objectName: "glassTopBarFrame"
                    x: notch.x
                    width: notch.width
                    height: notch.height
                    visible: content.c !== null && content.c.glassTopBar && !root.disableTarvik
                    layer.enabled: bubbleContent.layer.enabled
                    layer.effect: UiKit.AlphaMask {
                        maskSource: contentMask
                    }
                    Glass.GlassLayer.beneath: outline

                    TopBarView {
                        objectName: "glassTopBar"
                        // Clear of the bubble's curved top corners, which would cut the tabs.
                        // Whole points: a bar at a fraction of a point blurs its tabs' edges.
                        readonly property real side: Math.max(content.c ? content.c.topBarSidePadding : 0,
                                                              Math.ceil(contentMaskShape.x + contentMaskShape.sideInset))
                        x: side
                        y: 1
                        width: Math.max(0, notch.width - 2 * side)
                        controller: content.c
                        panGestureCounter: root.viewModel ? root.viewModel.panGestureCounter : 0
                        panPadding: root.viewModel ? root.viewModel.panPadding : undefined
                        horizontalPanPadding: root.viewModel ? root.viewModel.horizontalPanPadding : undefined
                        isDisabledDueToFullscreen: content.c !== null && content.c.fullscreenDisabled
                        isHidden: content.tarvik ? content.tarvik.hidden : false
                        isScrubbing: content.c ? content.c.topBarScrubbing : false
                        reveal: content.c ? content.c.topBarReveal : 1
                        showsQuickPeeks: content.tarvik ? content.tarvik.mode !== 0 : false
                    }
                }

                // Over the bubble, not cut to it, yet moving with its pull as if inside.
                CoverFlightLayer {
                    width: parent.width
                    height: parent.height
                    controller: content.c
                    warpSource: content.c ? content.c.warpSource : null
                    warpSpace: bubbleContent
                }
            }

            // The floating copy of a dragged widget, above everything, from the first edit on.
            UiKit.PartLoader {
                anchors.fill: parent
                part: Qt.resolvedUrl("EditOverlayPart.qml")
                host: content
                wanted: editWidgetsWindow.editSession !== null
            }

            UiKit.PartLoader {
                objectName: "editPullHint"
                part: Qt.resolvedUrl("EditPullHintPart.qml")
                host: content
                wanted: visible
                visible: content.c !== null && content.c.editPullHint
                anchors.horizontalCenter: parent.horizontalCenter
                y: (content.c ? content.c.bodyHeight : 0) + 10
            }
        }
    }

    // The menu and its controls' module are made on the first right click: most runs never
    // open it, and the module costs the start about 20 ms.
    UiKit.PartLoader {
        id: contextMenu
        part: Qt.resolvedUrl("NotchMenuPart.qml")
        host: content
        function popup() {
            wanted = true
            if (item)
                item.popup()
        }
    }
}
