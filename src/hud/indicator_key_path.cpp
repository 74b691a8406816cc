/*
 * Turns a key press into up to two level readings, each raced against a time-out, and hands them
 * to the show callback. A press runs from handle through read to showLevel; the second read starts
 * 50 ms after the first answer and is shown only if the level moved by more than 0.001. Callbacks
 * hold a QPointer, so an answer that arrives after destruction shows nothing.
 */
#include "indicator_key_path.h"

#include "platform/level_reader.h"

#include <QPointer>

#include <cmath>
#include <memory>

namespace tarvik {

IndicatorKeyPath::IndicatorKeyPath(LevelReader& volume, LevelReader& brightness, Scheduler& scheduler, Show show,
                                   QObject* parent)
    : QObject(parent), volume_(volume), brightness_(brightness), scheduler_(scheduler), show_(std::move(show))
{
}

std::optional<IndicatorKeyPath::Kind> IndicatorKeyPath::kindFor(MediaKey key)
{
    switch (key) {
    case MediaKey::volumeUp:
    case MediaKey::volumeDown:
    case MediaKey::mute:
        return Kind::volume;
    case MediaKey::brightnessUp:
    case MediaKey::brightnessDown:
        return Kind::brightness;
    default:
        return std::nullopt;
    }
}

void IndicatorKeyPath::handle(MediaKey key)
{
    const std::optional<Kind> kind = kindFor(key);
    if (!kind)
        return;
    QPointer<IndicatorKeyPath> self(this);
    read(*kind, [self, kind = *kind](std::optional<double> first) {
        if (!self || !first)
            return;
        self->showLevel(kind, *first, false);
        self->scheduler_.after(kRereadAfter, self, [self, kind, first = *first] {
            self->read(kind, [self, kind, first](std::optional<double> second) {
                if (self && second && std::abs(*second - first) > kMovedBy)
                    self->showLevel(kind, *second, true);
            });
        });
    });
}

void IndicatorKeyPath::read(Kind kind, std::function<void(std::optional<double>)> done)
{
    // Whichever comes first, the answer or the time-out, is the only one taken.
    auto pending = std::make_shared<std::function<void(std::optional<double>)>>(std::move(done));
    auto finish = [pending](std::optional<double> value) {
        if (!*pending)
            return;
        // Moved out and cleared before the call, so the loser of the race finds nothing left to
        // run.
        auto fn = std::move(*pending);
        *pending = nullptr;
        fn(value);
    };
    const Scheduler::Handle timeout = scheduler_.after(kReadTimeout, this, [finish] { finish(std::nullopt); });
    LevelReader& reader = kind == Kind::volume ? volume_ : brightness_;
    QPointer<IndicatorKeyPath> self(this);
    reader.read(this, [self, finish, timeout](std::optional<double> value) {
        if (self)
            self->scheduler_.cancel(timeout);
        // A NaN or infinite level counts as a failed read.
        if (value && !std::isfinite(*value))
            value.reset();
        finish(value);
    });
}

void IndicatorKeyPath::showLevel(Kind kind, double value, bool correction)
{
    // Dropping a first read does not stop handle from scheduling its second one, so a level that
    // moves during a burst still appears, as a correction.
    if (isAnimating_ && !correction)
        return;
    isAnimating_ = true;
    scheduler_.after(kShowGuard, this, [this] { isAnimating_ = false; });
    if (show_)
        show_(kind, value);
}

} // namespace tarvik
