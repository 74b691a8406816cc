import QtQuick

// What a DeferredView makes in the checks: a required property and a binding on it, and
// enough objects that making them takes a few steps in the background.
Item {
    required property QtObject host
    readonly property int doubled: host.value * 2

    Repeater {
        model: 40
        Rectangle { width: 2; height: 2; Text { text: index } }
    }
}
