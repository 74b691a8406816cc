#pragma once

#include <QObject>

#include <functional>
#include <optional>

namespace tarvik {

// A one-shot read of a level from 0 to 1 (output volume, display brightness). The answer
// comes on the GUI thread, later, and only while `context` lives: a level, or none when the
// read failed. A reader may never answer (a stalled server): callers keep their own time-out.
class LevelReader {
public:
    virtual ~LevelReader() = default;
    virtual void read(QObject* context, std::function<void(std::optional<double>)> done) = 0;
};

} // namespace tarvik
