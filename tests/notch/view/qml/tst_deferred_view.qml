import QtQuick
import QtTest
import Tarvik.NotchView

// A part made apart from the notch: in the background once warm, at once when wanted, in
// every case with its initial properties.
Item {
    id: top
    width: 200
    height: 200
    property int value: 21

    Component {
        id: deferred
        DeferredView {}
    }

    TestCase {
        name: "DeferredView"
        when: windowShown

        // Each case loads its own copy of the page: a query of its own compiles it afresh,
        // so a making under way is still compiling its file, not only making its objects.
        function make(tag, props) {
            return createTemporaryObject(deferred, top, Object.assign(
                {view: Qt.resolvedUrl("DeferredViewPage.qml?" + tag), properties: {host: top}}, props))
        }

        function test_madeOnlyWhenDue() {
            const view = make("cold", {})
            wait(50)
            compare(view.status, Loader.Null, "neither warm nor wanted: nothing is made")
            view.warm = true
            tryCompare(view, "status", Loader.Ready)
            compare(view.item.doubled, 42)
            top.value = 5
            compare(view.item.doubled, 10, "the page binds to what it was given")
            top.value = 21
        }

        // Wanted while cold, or while the background making has only begun: made at once,
        // with its properties (this Qt drops them when a load from a file is forced on).
        function test_madeAtOnceWhenWanted_data() {
            return [{tag: "cold", warmFirst: false}, {tag: "under way", warmFirst: true}]
        }
        function test_madeAtOnceWhenWanted(data) {
            failOnWarning(/not initialized/)
            const view = make("wanted-" + data.tag, {})
            view.warm = data.warmFirst
            if (data.warmFirst)
                compare(view.status, Loader.Loading, "the background making has begun")
            view.wanted = true
            compare(view.status, Loader.Ready)
            compare(view.item.doubled, 42)
        }

        // Not kept: it goes when no longer wanted, and is made afresh the next time.
        function test_unkeptGoesWhenNoLongerWanted() {
            const view = make("unkept", {keep: false, warm: true})
            wait(50)
            compare(view.status, Loader.Null, "warmth alone makes nothing that is not kept")
            view.wanted = true
            compare(view.item.doubled, 42)
            view.wanted = false
            compare(view.status, Loader.Null)
            compare(view.item, null)
            view.wanted = true
            compare(view.item.doubled, 42)
        }
    }
}
