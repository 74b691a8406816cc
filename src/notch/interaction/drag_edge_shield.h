#pragma once

#include <QObject>

namespace tarvik {

// Keeps system drags that reach the top edge of the screen from being taken by the
// desktop. The drop view asks it whether the pointer is in its zone.
class DragEdgeShield : public QObject {
    Q_OBJECT
public:
    static DragEdgeShield& shared();

    // False while the shield is disabled or has no zone.
    bool isPointerInZone(double margin) const;

private:
    DragEdgeShield() = default;
};

} // namespace tarvik
