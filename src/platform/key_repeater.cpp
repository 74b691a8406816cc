/*
 * Holds one key and its next due time, with the clock passed in: the caller waits until nextDue(),
 * then calls take().
 */
#include "key_repeater.h"

#include <algorithm>

namespace tarvik {

void KeyRepeater::setRates(int delayMs, int intervalMs)
{
    delay_ = std::max(0, delayMs);
    interval_ = std::max(0, intervalMs);
}

void KeyRepeater::press(std::uint32_t keycode, std::int64_t now)
{
    // An interval of 0 turns repeating off, and a key held from before is dropped too.
    if (interval_ <= 0) {
        held_.reset();
        return;
    }
    held_ = keycode;
    due_ = now + delay_;
}

bool KeyRepeater::release(std::uint32_t keycode)
{
    if (held_ != keycode)
        return false;
    held_.reset();
    return true;
}

std::optional<std::int64_t> KeyRepeater::nextDue() const
{
    if (!held_)
        return std::nullopt;
    return due_;
}

std::optional<std::uint32_t> KeyRepeater::take(std::int64_t now)
{
    if (!held_ || now < due_)
        return std::nullopt;
    // A late wake-up yields one repeat, not a burst of missed ones.
    due_ += interval_;
    // Due at 1000, interval 40, taken at 1100: 1040 has passed, so the next is 1140.
    if (due_ <= now)
        due_ = now + interval_;
    return held_;
}

} // namespace tarvik
