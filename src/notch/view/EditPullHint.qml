import QtQuick
import Tarvik.Nook as Nook

// The capsule below the notch while a downward pull would open the widget editor (see
// DeferredView).
Nook.EditPullHintView {
    // The notch's content scope: its environment `env`.
    required property QtObject content

    environment: content.env
}
