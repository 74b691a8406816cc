#pragma once

#include "platform/sound_player.h"

#include <QPointer>
#include <QProcessEnvironment>

#include <functional>
#include <memory>

class QSoundEffect;

namespace tarvik::linux_platform {

// Named sounds through one effect kept for the process (destroying it cuts the sound).
// Qt audio connects to the sound server once, at its first use, and never again; so
// nothing here touches it before the server's socket exists: until then a request is
// silent and said once.
class QtSoundPlayer final : public SoundPlayer {
public:
    // `socketExists` answers whether the sound server listens (tests give their own).
    explicit QtSoundPlayer(std::function<bool()> socketExists = {});
    ~QtSoundPlayer() override;

    void play(const QString& name) override;
    // The default check: the local socket the sound server would be reached at exists.
    static bool serverSocketExists(const QProcessEnvironment& env);

private:
    std::function<bool()> socketExists_;
    QPointer<QSoundEffect> effect_;
    bool warned_ = false;
};

} // namespace tarvik::linux_platform
