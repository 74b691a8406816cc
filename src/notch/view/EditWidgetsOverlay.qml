import QtQuick
import Tarvik.Nook as Nook

// The floating copy of a dragged widget, above everything (see DeferredView).
Nook.EditWidgetsOverlayView {
    // The notch's content scope: its environment `env` and edit space.
    required property QtObject content

    session: content.editSpace.editSession
    environment: content.env
}
