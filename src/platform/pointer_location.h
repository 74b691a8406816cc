#pragma once

#include <QPointF>

namespace tarvik {

// Where the pointer is, in global logical coordinates (y down), for rules that hit-test by
// position rather than by event.
class PointerLocation {
public:
    virtual ~PointerLocation() = default;
    virtual QPointF location() const = 0;
};

// The system cursor. The hover shield works through the panel's input region here and
// never holds a pointer move back, so the cursor is always the answer.
class CursorPointerLocation final : public PointerLocation {
public:
    QPointF location() const override;
};

} // namespace tarvik
