import QtQuick
import Tarvik.NotchView
import Tarvik.Onboarding

// The introduction in the notch, made only while it shows (see DeferredView): a daily start
// never compiles it.
IntroView {
    // The notch's content scope: its controller `c`, pointer model and bubble.
    required property QtObject content

    pager: content.viewModel ? content.viewModel.introPager : null
    steps: ["accessibility", "calendar", "bluetooth", "camera", "automation"]
    stretch: content.c ? content.c.introStretch : Qt.size(0, 0)
    warp: Component {
        BubbleWarpContent {
            source: content.c ? content.c.warpSource : null
            space: content.bubble
        }
    }
    onWidthChanged: if (content.c) content.c.reportIntroSize(Qt.size(width, height))
    onHeightChanged: if (content.c) content.c.reportIntroSize(Qt.size(width, height))
    Component.onCompleted: if (content.c) content.c.reportIntroSize(Qt.size(width, height))
    Component.onDestruction: if (content.c) content.c.reportIntroSize(Qt.size(0, 0))
}
