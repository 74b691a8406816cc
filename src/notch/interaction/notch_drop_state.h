#pragma once

#include "notch/interaction/pipeline.h"

#include <QList>
#include <QMap>
#include <QObject>
#include <QPointF>
#include <QRectF>
#include <QString>

#include <optional>

namespace tarvik {

// A file drag over one notch: where it is, the actions offered for it, where each drop
// target lies, and the target under the drag. Each change notifies only when it changes.
// Only targets on show count: the tray's, then each offered action's, in that order; a
// frame left by a target no longer offered is dropped, so it can never take a drop.
class NotchDropState : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    const std::optional<QPointF>& droppingCoords() const { return droppingCoords_; }
    void setDroppingCoords(const std::optional<QPointF>& point);
    const QList<Pipeline>& availableActions() const { return availableActions_; }
    void setAvailableActions(const QList<Pipeline>& actions);
    const QMap<QString, QRectF>& targetsCoords() const { return targetsCoords_; }
    void setTargetsCoords(const QMap<QString, QRectF>& coords);
    // A shown target's frame, written only when it moved; a key not on show is ignored.
    // True when written.
    bool setTargetFrame(const QString& key, const QRectF& frame);
    // The keys of the targets on show, in display order.
    QStringList shownTargets() const;
    // The key of the shown drop target under the drag, the first in display order that
    // holds it.
    const std::optional<QString>& hoveredDropAction() const { return hoveredDropAction_; }

Q_SIGNALS:
    void droppingCoordsChanged();
    void availableActionsChanged();
    void targetsCoordsChanged();
    void hoveredDropActionChanged();

private:
    void updateHoveredDropAction();
    bool dropHiddenTargets();

    std::optional<QPointF> droppingCoords_;
    QList<Pipeline> availableActions_;
    QMap<QString, QRectF> targetsCoords_;
    std::optional<QString> hoveredDropAction_;
};

} // namespace tarvik
