#pragma once

#include <QObject>

#include <optional>

namespace tarvik {

// The data of a drag between programs. Another program's drag shows here as soon as it
// begins, before it reaches any window of ours.
class DragPasteboard : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    ~DragPasteboard() override = default;

    // False where other programs' drags cannot be seen; nothing below changes then.
    virtual bool available() = 0;
    // Grows by one each time another program begins a drag; this program's drags leave it.
    virtual int changeCount() const = 0;
    // Whether the latest drag carries file URLs; none while the dragging program is still
    // being asked.
    virtual std::optional<bool> holdsFileUrls() const = 0;

Q_SIGNALS:
    // The count or the answer about file URLs changed.
    void changed();
};

} // namespace tarvik
