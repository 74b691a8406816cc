#pragma once

#include "hud/indicator_key_path.h"

#include <QObject>

#include <functional>
#include <memory>

namespace tarvik {

class LevelReader;
class Scheduler;
class UserDefaults;
class VolumeAndBrightnessListener;

// The notch's HUD duty: follows `enableHUDReplacement`, starting the key listener and
// registering the "default" side effect with the setting on, stopping it with the setting
// off. The side effect routes every level through `route` (main screen or every screen);
// it holds no panel's state, so a screen rebuild leaves nothing dangling.
class HudSideEffects : public QObject {
    Q_OBJECT
public:
    using Route = std::function<void(IndicatorKeyPath::Kind kind, double value, bool allScreens)>;
    static inline const QString kName = QStringLiteral("default");

    HudSideEffects(VolumeAndBrightnessListener& listener, LevelReader& volume, LevelReader& brightness,
                   Scheduler& scheduler, UserDefaults& store, Route route, QObject* parent = nullptr);

    // Reads the setting and switches the listener; again on every change of the setting.
    void configure();

private:
    VolumeAndBrightnessListener& listener_;
    UserDefaults& store_;
    std::unique_ptr<IndicatorKeyPath> keyPath_;
    bool configured_ = false;
    bool enabled_ = false;
};

} // namespace tarvik
