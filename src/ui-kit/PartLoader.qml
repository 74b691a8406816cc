import QtQuick

// Makes a part of a view from its own file when it is first wanted: what a closed notch does
// not show (the pages, the introduction, the widget editor, the glass's decorations) is not
// made, nor are its types loaded. A part that `keep`s stays made after; one that does not
// goes when it is no longer wanted. The part is handed `host`, whose properties it binds to.
Loader {
    id: loader
    required property url part
    required property Item host
    property bool wanted: false
    property bool keep: true

    function follow() {
        if (wanted && status === Loader.Null)
            setSource(part, {host: host})
        else if (!wanted && !keep && status !== Loader.Null)
            source = ""
    }
    onWantedChanged: follow()
    Component.onCompleted: follow()
}
