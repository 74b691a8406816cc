import QtQuick
import Tarvik.NotchView
import Tarvik.Onboarding

// The introduction inside the open notch; `host` is the notch view's content. It tells the
// controller its size, so the notch grows to hold it, and nothing once it goes.
IntroView {
    id: intro
    required property Item host
    readonly property var c: host.c

    pager: host.viewModel ? host.viewModel.introPager : null
    steps: ["accessibility", "calendar", "bluetooth", "camera", "automation"]
    stretch: c ? c.introStretch : Qt.size(0, 0)
    warp: Component {
        BubbleWarpContent {
            source: intro.c ? intro.c.warpSource : null
            space: intro.host.dropZone
        }
    }
    function reportSize() {
        if (c)
            c.reportIntroSize(Qt.size(width, height))
    }
    onWidthChanged: reportSize()
    onHeightChanged: reportSize()
    Component.onCompleted: reportSize()
    Component.onDestruction: if (c) c.reportIntroSize(Qt.size(0, 0))
}
