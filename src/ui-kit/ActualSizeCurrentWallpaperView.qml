import QtQuick
import QtQuick.Window
import Tarvik.UiKit

// The wallpaper at its real on-screen size: laid out as large as the main screen, of which
// the top centre shows through this view.
Item {
    id: root

    // The current wallpaper image; empty: nothing shown.
    property url wallpaper
    readonly property size layoutSize: ViewKit.wallpaperLayoutSize(Screen.width, Screen.height)
    clip: true

    Image {
        visible: root.wallpaper != ""
        source: root.wallpaper
        width: root.layoutSize.width
        height: root.layoutSize.height
        x: -ViewKit.wallpaperVisibleRect(width, height, root.width, root.height).x
        y: 0
        fillMode: Image.PreserveAspectCrop
    }
}
