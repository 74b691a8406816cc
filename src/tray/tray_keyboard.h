#pragma once

#include <QObject>

#include <functional>
#include <memory>
#include <optional>

class QEvent;

namespace tarvik {

class Tray;
class TrayFile;

// The keys the tray acts on, known by their place on the keyboard, not by what the
// layout prints on them.
enum class TrayShortcutKey { a, c, v, space, returnKey, escape, deleteKey, left, right };

// A key by its X keycode (the key's position); none for every other key.
std::optional<TrayShortcutKey> trayShortcutKey(quint32 nativeScanCode);

// The tray's selection and its keys. While the tray holds files, two local monitors
// watch what is typed into the program's windows: one keeps the modifier keys held, the
// other hands the tray's keys to the key handler, which consumes what it acts on.
class TrayKeyboard : public QObject {
    Q_OBJECT
public:
    // `keyEvents`: the object whose events the monitors see (the application); none
    // leaves the monitors out.
    TrayKeyboard(Tray& tray, QObject* keyEvents, QObject* parent = nullptr);
    ~TrayKeyboard() override;

    void startFlagsChangedMonitor();
    void startKeyDownMonitor();
    // Removes both monitors.
    void stopMonitors();
    bool hasFlagsChangedMonitor() const { return flagsMonitor_ != nullptr; }
    bool hasKeyDownMonitor() const { return keyDownMonitor_ != nullptr; }
    // The modifier keys held at the latest change the monitor saw.
    Qt::KeyboardModifiers pressedModifiers() const { return pressed_; }

    // Whether the key was consumed (true) or passes on to whoever else receives it.
    bool handleKey(TrayShortcutKey key, Qt::KeyboardModifiers modifiers);
    bool handleRenameKey(TrayShortcutKey key);
    // Space: shows or hides the preview of the selection; whether it acted (none, or
    // false: Space goes on).
    std::function<bool()> previewToggle;

    // A click on `file` (none clears the selection), Shift for a range, Control to add
    // or drop one file.
    void select(TrayFile* file, Qt::KeyboardModifiers modifiers);
    void selectAll();
    void moveSelection(int step, Qt::KeyboardModifiers modifiers);
    void extendSelection(int step);

private:
    class Monitor;

    std::optional<int> position(const TrayFile* file) const;
    void selectRange(int from, int to);

    Tray& tray_;
    QObject* keyEvents_;
    std::unique_ptr<Monitor> flagsMonitor_;
    std::unique_ptr<Monitor> keyDownMonitor_;
    Qt::KeyboardModifiers pressed_;
};

} // namespace tarvik
