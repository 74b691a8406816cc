import QtQuick

// A part of the notch that the closed notch's first frame does without, in a file of its own:
// until it is due, neither its types are compiled nor its objects made. Once the panel has
// drawn (`warm`) it is made in the background, a few milliseconds between frames; the moment
// it is `wanted` on screen it is made at once, or an unfinished making is completed, so it
// never shows late or half made. Made, it stays, unless `keep` is off: then it goes when it
// is no longer wanted.
Loader {
    id: loader

    // The file, relative to the file that names it, and its initial (and required) properties.
    property url view
    property var properties: ({})
    property bool wanted: false
    property bool warm: false
    property bool keep: true
    // Its properties are all set: before, a change of one would load without the others.
    property bool complete: false

    function follow() {
        if (!complete)
            return
        // A making still under way in the background is dropped and done again at once: this
        // Qt drops the initial properties when a load still compiling its file is forced to
        // finish.
        if (wanted && status === Loader.Loading)
            source = ""
        asynchronous = !wanted
        const loaded = source.toString() !== ""
        const due = wanted || (warm && keep)
        if (due && !loaded)
            setSource(view, properties)
        else if (!due && loaded && !keep)
            source = ""
    }
    onWantedChanged: follow()
    onWarmChanged: follow()
    Component.onCompleted: {
        complete = true
        follow()
    }
}
