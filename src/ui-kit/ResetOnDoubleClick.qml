import QtQuick

// Puts a setting back to its default on a double click over the item it sits in, through
// the nearest `sliderReset` function above it (see ResetToDefault); without one it does
// nothing. An item whose `sliderReset` is null shields what lies inside it from outer
// resets. A single click never resets, and the item keeps its own handling of the clicks.
TapHandler {
    id: handler

    gesturePolicy: TapHandler.DragThreshold
    onDoubleTapped: {
        for (let item = handler.parent; item; item = item.parent) {
            if (item.sliderReset === undefined)
                continue
            if (typeof item.sliderReset === "function")
                item.sliderReset()
            return
        }
    }
}
