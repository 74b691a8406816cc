import QtQuick
import Tarvik.Nook as Nook

// The floating copy of a dragged widget, above everything; `host` is the notch view's
// content.
Nook.EditWidgetsOverlayView {
    required property Item host

    session: host.editSpace.editSession
    environment: host.env
}
