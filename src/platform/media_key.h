#pragma once

#include <QMetaType>
#include <QString>

#include <array>
#include <cstdint>

namespace tarvik {

// The keys the key tap reports, in their raw order.
enum class MediaKey { playPause, previous, next, rewind, fastForward, brightnessUp, brightnessDown, volumeUp, volumeDown, mute };

inline constexpr std::array<MediaKey, 10> kAllMediaKeys{
    MediaKey::playPause,    MediaKey::previous,       MediaKey::next,     MediaKey::rewind,
    MediaKey::fastForward,  MediaKey::brightnessUp,   MediaKey::brightnessDown,
    MediaKey::volumeUp,     MediaKey::volumeDown,     MediaKey::mute};

// Which half of a key press is reported.
enum class KeyPressMode { keyDown, keyUp, keyDownAndUp };

// A decoded key event: `keycode` is the source's own code (an X keycode here).
struct KeyEvent {
    std::int32_t keycode = 0;
    std::int32_t keyFlags = 0;
    bool keyPressed = true;
    bool keyRepeat = false;

    bool operator==(const KeyEvent&) const = default;
};

QString mediaKeyName(MediaKey key);

} // namespace tarvik

Q_DECLARE_METATYPE(tarvik::MediaKey)
Q_DECLARE_METATYPE(tarvik::KeyEvent)
