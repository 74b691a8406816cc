#pragma once

#include <QList>
#include <QPointF>
#include <QRectF>
#include <QString>

#include <optional>

namespace tarvik {

// Where one drop target of the open notch lies, in the drop area's "drop-zone" space.
struct DropTargetFrame {
    QString key;  // the target's action key: "sheld" for the tray, a pipeline's id
    QRectF frame;

    bool operator==(const DropTargetFrame&) const = default;
};

// The frames of the drop targets in the order they were first reported (the drop area's
// layout order), one per key.
using DropTargetFrames = QList<DropTargetFrame>;

// Writes a reported frame into `bound` only when one of its four values differs, so that
// observers of `bound` see no change for a frame that did not move. True when written.
bool writeIfChanged(QRectF& bound, const QRectF& frame);

// Records the frame a target reported: a new key goes last, a known key keeps its place.
// True when `frames` changed.
bool setTargetFrame(DropTargetFrames& frames, const QString& key, const QRectF& frame);

// The key of the target under the drag: the first, in `targets` order, whose frame holds
// the point. A frame holds its left and top edges but not its right and bottom ones, so
// a point on the edge two targets share belongs to one of them.
std::optional<QString> hoveredDropAction(const std::optional<QPointF>& droppingCoords,
                                         const DropTargetFrames& targets);

} // namespace tarvik
