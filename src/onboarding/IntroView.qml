import QtQuick
import Tarvik.Panel
import Tarvik.Glass
import Tarvik.Onboarding

// The first-run introduction inside the open notch: the welcome page, the page deck (look,
// one page per permission, completion) with its slides, rubber band and dots, and the
// gesture tutorial. It keeps no state of its own: it follows the display's pager, which
// the buttons here and the notch's two-finger swipes move.
Item {
    id: root

    // The display's pager.
    property QtObject pager: null
    // Extra room while the glass notch is pulled; (0, 0) in the classic look.
    property size stretch: Qt.size(0, 0)
    // The permissions, one page each, in page order.
    property var steps: []
    // Makes the transform that moves an item with the warped notch bubble; none: no warp.
    property Component warp: null

    readonly property PanelEnvironment env: Env.environment
    readonly property size notchSize: env ? env.notchSize : Qt.size(184, 32)
    readonly property bool transluscent: env && env.generalSettings ? env.generalSettings.transluscent === true : true
    readonly property bool reduceMotion: GlassEnvironment.reduceMotion
    readonly property real margin: transluscent ? 28 * IntroLookMorph.pose : 0

    implicitWidth: (stage.shown ? stage.shown.implicitWidth : 0) + 2 * margin + stretch.width
    implicitHeight: notchSize.height + (stage.shown ? stage.shown.implicitHeight : 0) + margin + stretch.height

    IntroFlow {
        id: flow
        pager: root.pager
        steps: root.steps
        reduceMotion: root.reduceMotion
        transluscent: root.transluscent
    }
    Component.onCompleted: flow.appeared()
    Component.onDestruction: flow.disappeared()

    // The content: the deck while the page is one of its pages, else the welcome page or the
    // tutorial alone; a change between them slides the old one out and the new one in.
    Item {
        id: stage
        x: root.margin + root.stretch.width / 2
        y: root.notchSize.height
        width: shown ? shown.implicitWidth : 0
        height: shown ? shown.implicitHeight : 0

        property Item shown: null
        readonly property string key: flow.branch
        onKeyChanged: swap(false)
        Component.onCompleted: swap(true)

        function swap(first) {
            const component = key === "deck" ? deckPage : key === "tutorial" ? tutorialPage : helloPage
            // The key settles while this view is made: one page per branch, not one per notice.
            if (shown && shown.content === component)
                return
            const s = root.pager && root.pager.backward ? -1 : 1
            if (shown)
                shown.leave(s)
            shown = slot.createObject(stage, { content: component })
            // The welcome page's first showing comes without a transition.
            if (!(key === "hello" && !(root.pager && root.pager.backward)))
                shown.enter(s)
        }
    }

    // One showing of a content branch, with its insertion and removal.
    Component {
        id: slot
        Item {
            id: holder
            property Component content
            implicitWidth: loader.item ? loader.item.implicitWidth : 0
            implicitHeight: loader.item ? loader.item.implicitHeight : 0
            width: implicitWidth
            height: implicitHeight
            property real shift: 0
            transform: Translate { x: holder.shift }

            Loader {
                id: loader
                sourceComponent: holder.content
            }

            function enter(s) {
                if (root.reduceMotion) {
                    opacity = 0
                    fadeIn.restart()
                    return
                }
                shift = 24 * s
                opacity = 0
                slideIn.restart()
            }
            function leave(s) {
                enabled = false
                if (root.reduceMotion) {
                    fadeOut.restart()
                    return
                }
                slideOut.to = -24 * s
                slideOut.restart()
            }

            NumberAnimation {
                id: fadeIn
                target: holder; property: "opacity"; to: 1; duration: 200; easing.type: Easing.InOutQuad
            }
            ParallelAnimation {
                id: slideIn
                NumberAnimation {
                    target: holder; property: "shift"; to: 0
                    duration: IntroRules.springDuration(0.5, 0.8); easing: IntroRules.springEasing(0.5, 0.8)
                }
                NumberAnimation {
                    target: holder; property: "opacity"; to: 1
                    duration: IntroRules.springDuration(0.5, 0.8); easing: IntroRules.springEasing(0.5, 0.8)
                }
            }
            SequentialAnimation {
                id: fadeOut
                NumberAnimation { target: holder; property: "opacity"; to: 0; duration: 200; easing.type: Easing.InOutQuad }
                ScriptAction { script: holder.destroy() }
            }
            SequentialAnimation {
                id: slideOut
                property real to: 0
                ParallelAnimation {
                    NumberAnimation { target: holder; property: "shift"; to: slideOut.to; duration: 180; easing.type: Easing.OutQuad }
                    NumberAnimation { target: holder; property: "opacity"; to: 0; duration: 180; easing.type: Easing.OutQuad }
                }
                ScriptAction { script: holder.destroy() }
            }
        }
    }

    Component {
        id: helloPage
        HelloView {
            again: root.pager ? root.pager.backward : false
            reduceMotion: root.reduceMotion
            transluscent: root.transluscent
            notchSize: root.notchSize
            onGetStarted: flow.getStarted()
        }
    }

    Component {
        id: tutorialPage
        TutorialView {
            onFinish: flow.finish()
        }
    }

    Component {
        id: deckPage
        Item {
            id: deckView
            implicitWidth: deck.frameWidth
            implicitHeight: deck.frameHeight

            IntroDeck {
                id: deck
                pager: root.pager
                reduceMotion: root.reduceMotion
            }

            // The pages, shifted and squeezed by the rubber band.
            Item {
                id: pages
                width: deck.frameWidth
                height: deck.frameHeight
                transform: [
                    Translate { x: deck.rubberBand },
                    Scale {
                        xScale: deck.squash
                        origin.x: deck.rubberBand < 0 ? pages.width : 0
                    }
                ]

                Repeater {
                    model: root.pager ? root.pager.pageCount : 0
                    Item {
                        id: page
                        required property int index
                        readonly property var place: deck.stage[index] === undefined ? null : deck.stage[index]
                        readonly property string kind: root.pager ? deck.pageName(index) : ""
                        readonly property int stepIndex: root.pager ? root.pager.pageIndex(index) : 0
                        anchors.horizontalCenter: parent.horizontalCenter
                        width: kind === "done" ? 472 : 480
                        height: kind === "done" ? 136 : 168
                        visible: place !== null
                        enabled: place !== null && place.takesClicks
                        opacity: place !== null ? place.opacity : 0
                        transform: Translate { x: page.place !== null ? page.place.offset : 0 }

                        Loader {
                            id: pageLoader
                            active: page.place !== null
                            sourceComponent: page.kind === "look" ? lookPage : page.kind === "permission" ? permissionPage : donePage
                            onLoaded: {
                                if (root.warp)
                                    item.transform = [root.warp.createObject(item, { target: item })]
                            }
                        }

                        Component {
                            id: lookPage
                            LookStepView {
                                reduceMotion: root.reduceMotion
                                onNext: flow.next("look", 0)
                                onBack: flow.backFromLook()
                            }
                        }
                        Component {
                            id: permissionPage
                            PermissionStepView {
                                permission: root.steps[page.stepIndex] || ""
                                reduceMotion: root.reduceMotion
                                onNext: flow.next("permission", page.stepIndex)
                            }
                        }
                        Component {
                            id: donePage
                            SetupDoneView {
                                onFinish: flow.finish()
                                onShowGestures: flow.showGestures()
                            }
                        }
                    }
                }
            }

            // The page dots, over the deck's bottom-leading corner; they take no clicks.
            IntroProgressDots {
                id: dots
                objectName: "introDots"
                x: 16 + 6
                y: deck.frameHeight - 16 - 28 + (28 - height) / 2
                height: 5
                position: deck.dotsPosition
                count: deck.dotsCount
                Component.onCompleted: if (root.warp) transform = [root.warp.createObject(dots, { target: dots })]
            }
        }
    }
}
