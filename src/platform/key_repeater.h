#pragma once

#include <cstdint>
#include <optional>

namespace tarvik {

// Auto-repeat of a held key for a source that reports only presses and releases (X raw
// events): after `delay` ms the key repeats every `interval` ms until it is released or
// another key is pressed. Times are milliseconds on any monotonic clock.
class KeyRepeater {
public:
    void setRates(int delayMs, int intervalMs);
    void press(std::uint32_t keycode, std::int64_t now);
    // True when the release ended the held key's repeats.
    bool release(std::uint32_t keycode);
    // Another key was pressed: the held key stops repeating, as the server's own repeat does.
    void cancel() { held_.reset(); }
    // When the next repeat is due, if a key is held.
    std::optional<std::int64_t> nextDue() const;
    // The held key when a repeat is due at `now` (advancing to the next one), else none.
    std::optional<std::uint32_t> take(std::int64_t now);

private:
    std::optional<std::uint32_t> held_;
    std::int64_t due_ = 0;
    int delay_ = 660;
    int interval_ = 40;
};

} // namespace tarvik
