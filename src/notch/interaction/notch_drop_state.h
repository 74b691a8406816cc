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
    // The key of the drop target under the drag, the first in key order that holds it.
    const std::optional<QString>& hoveredDropAction() const { return hoveredDropAction_; }

Q_SIGNALS:
    void droppingCoordsChanged();
    void availableActionsChanged();
    void targetsCoordsChanged();
    void hoveredDropActionChanged();

private:
    void updateHoveredDropAction();

    std::optional<QPointF> droppingCoords_;
    QList<Pipeline> availableActions_;
    QMap<QString, QRectF> targetsCoords_;
    std::optional<QString> hoveredDropAction_;
};

} // namespace tarvik
