import QtQuick
import Tarvik.Nook as Nook

// The widget editor's sheet behind the notch, made only while the screen edits its widgets
// (see DeferredView).
Nook.EditWidgetsBackgroundView {
    // The notch's content scope: its panel state `tarvik`, environment `env` and edit space.
    required property QtObject content

    session: content.editSpace.editSession
    tarvik: content.tarvik
    environment: content.env
    space: content.editSpace
}
