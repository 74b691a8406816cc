#pragma once

#include "platform/media_key.h"
#include "platform/scheduler.h"

#include <QObject>

#include <functional>
#include <optional>

namespace tarvik {

class LevelReader;

// What a volume or brightness key ends in: the level is read and shown as the notch's
// indicator, then read once more 50 ms later and shown again when it moved. The path keeps
// no panel state: it only hands the level to `show`, which routes it.
class IndicatorKeyPath : public QObject {
    Q_OBJECT
public:
    enum class Kind { brightness, volume };
    using Show = std::function<void(Kind kind, double value)>;

    static constexpr double kRereadAfter = 0.05;
    static constexpr double kReadTimeout = 0.25;
    static constexpr double kShowGuard = 0.001;
    static constexpr double kMovedBy = 0.001;

    IndicatorKeyPath(LevelReader& volume, LevelReader& brightness, Scheduler& scheduler, Show show,
                     QObject* parent = nullptr);

    // Media keys show nothing.
    static std::optional<Kind> kindFor(MediaKey key);

    void handle(MediaKey key);

private:
    // Reads once; `done` gets the level, or none on failure or after the time-out.
    void read(Kind kind, std::function<void(std::optional<double>)> done);
    // A correction (the second read of a key) is always shown; a first read is dropped while
    // another was shown within the guard.
    void showLevel(Kind kind, double value, bool correction);

    LevelReader& volume_;
    LevelReader& brightness_;
    Scheduler& scheduler_;
    Show show_;
    bool isAnimating_ = false;
};

} // namespace tarvik
