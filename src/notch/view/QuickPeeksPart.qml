import QtQuick
import Tarvik.NotchView

// The quick peeks, made when they first show: a start has none to show.
QuickPeeksView {
    required property Item host
    quickPeeks: host.quickPeekList || []
}
