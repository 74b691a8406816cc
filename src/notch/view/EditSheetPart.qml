import QtQuick
import Tarvik.Nook as Nook

// The widget editor's sheet behind the notch; `host` is the notch view's content.
Nook.EditWidgetsBackgroundView {
    required property Item host

    session: host.editSpace.editSession
    tarvik: host.tarvik
    environment: host.env
    space: host.editSpace
}
