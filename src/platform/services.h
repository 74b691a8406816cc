#pragma once

namespace tarvik {

class Scheduler;
class UserDefaults;
class Haptics;
class AppPresence;
class SystemHud;
class BluetoothAccess;
class Updater;
class ScreenProvider;
class FocusBackend;
class InputRegion;
class PanelWindowHints;
class GlobalInputMonitor;
class NowPlayingService;
class NaturalScrolling;
class FileOps;
class FileWatch;
class KeyTapFactory;
class AudioOutput;
class LevelReader;
class WallpaperSource;
class ClipboardReader;
class DragPasteboard;
class CameraService;
class PowerSource;
class BluetoothBackend;
class LoginItem;

// The platform services the program runs on. `main()` installs the real ones; tests
// install fakes. Process-wide `shared()` objects take their collaborators from here.
struct Services {
    Scheduler* scheduler = nullptr;
    UserDefaults* defaults = nullptr;
    Haptics* haptics = nullptr;
    AppPresence* appPresence = nullptr;
    SystemHud* systemHud = nullptr;
    BluetoothAccess* bluetoothAccess = nullptr;
    Updater* updater = nullptr;
    ScreenProvider* screens = nullptr;
    FocusBackend* focusBackend = nullptr;
    InputRegion* inputRegion = nullptr;
    PanelWindowHints* panelHints = nullptr;
    GlobalInputMonitor* inputMonitor = nullptr;
    NowPlayingService* nowPlaying = nullptr;
    NaturalScrolling* naturalScrolling = nullptr; // none: wheel events are believed
    FileOps* fileOps = nullptr;
    FileWatch* fileWatch = nullptr;
    KeyTapFactory* keyTaps = nullptr;
    AudioOutput* audioOutput = nullptr;
    LevelReader* backlight = nullptr;
    WallpaperSource* wallpaper = nullptr; // none: no wallpaper
    DragPasteboard* dragPasteboard = nullptr; // none: other programs' drags are seen only over our windows
    ClipboardReader* clipboardReader = nullptr; // none: the tray does not paste
    CameraService* camera = nullptr; // none: the system's cameras through Qt Multimedia
    PowerSource* powerSource = nullptr; // none: no battery
    BluetoothBackend* bluetoothBackend = nullptr; // none: Bluetooth unavailable
    LoginItem* loginItem = nullptr; // none: launch at login shows off and cannot be switched on
    void (*releaseFreedMemory)() = nullptr; // none: what the program frees stays its own

    // The installed services; every member is set once `install` has run, except where
    // a member says what none means.
    static Services& current();
    static void install(const Services& services);
};

inline Scheduler& scheduler() { return *Services::current().scheduler; }
inline UserDefaults& userDefaults() { return *Services::current().defaults; }

} // namespace tarvik
