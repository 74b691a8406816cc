import QtQuick
import Tarvik.Nook as Nook

// The capsule below the notch while a downward pull would open the widget editor; `host` is
// the notch view's content.
Nook.EditPullHintView {
    required property Item host

    environment: host.env
}
