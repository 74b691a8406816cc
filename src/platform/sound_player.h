#pragma once

#include <QString>

namespace tarvik {

// Plays one of the program's named short sounds ("Glass"); an unknown name plays nothing.
class SoundPlayer {
public:
    virtual ~SoundPlayer() = default;
    virtual void play(const QString& name) = 0;
};

} // namespace tarvik
