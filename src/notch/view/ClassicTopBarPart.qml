import QtQuick
import Tarvik.NotchView

// The band of the classic look, with the quick peeks under it.
TopBarView {
    required property Item host
    objectName: "classicTopBar"
    controller: host.c
    panGestureCounter: host.viewModel ? host.viewModel.panGestureCounter : 0
    panPadding: host.viewModel ? host.viewModel.panPadding : undefined
    horizontalPanPadding: host.viewModel ? host.viewModel.horizontalPanPadding : undefined
    isDisabledDueToFullscreen: host.c !== null && host.c.fullscreenDisabled
    scaleX: host.c ? host.c.scaleX : 1
    scaleY: host.c ? host.c.scaleY : 1
    isHidden: host.tarvik ? host.tarvik.hidden : false
    reveal: host.c ? host.c.topBarReveal : 1
    showsQuickPeeks: true
    opacity: host.tarvik && host.tarvik.indicator !== undefined ? 0 : 1
}
