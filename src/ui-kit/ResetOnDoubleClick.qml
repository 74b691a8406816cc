import QtQuick

// Puts a setting back to its default on a double click over the item it sits in, through
// the nearest `sliderReset` function above it (see ResetToDefault); without one it does
// nothing. An item whose `sliderReset` is null shields what lies inside it from outer
// resets. A single click never resets, and the item keeps its own handling of the clicks.
TapHandler {
    id: handler

    function nearestReset() {
        for (let item = handler.parent; item; item = item.parent) {
            if (item.sliderReset === undefined)
                continue
            return typeof item.sliderReset === "function" ? item.sliderReset : null
        }
        return null
    }

    gesturePolicy: TapHandler.DragThreshold
    onDoubleTapped: {
        const reset = nearestReset()
        if (!reset)
            return
        reset()
        // A slider under the pointer handles the same release after us and would move the
        // value back to the pointer; resetting again once the event is done makes ours last.
        Qt.callLater(reset)
    }
}
