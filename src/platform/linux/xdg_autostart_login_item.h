#pragma once

#include "platform/login_item.h"

#include <QByteArray>
#include <QString>
#include <QThreadPool>

#include <filesystem>
#include <vector>

namespace tarvik::linux_platform {

// Launch at login through an XDG autostart entry named "tarvik.desktop": on, the user's
// entry starts this program; off, the user's entry is removed, or written hidden when a
// system-wide entry of the name would start it anyway. The entry is written atomically;
// every request reads the effective entry back. File work runs on a worker thread.
class XdgAutostartLoginItem final : public LoginItem {
    Q_OBJECT
public:
    struct Paths {
        std::filesystem::path configHome;              // the user's entry goes in its "autostart"
        std::vector<std::filesystem::path> configDirs; // system folders, most important first
        QByteArray program;                            // this program's absolute path, as bytes
    };
    // $XDG_CONFIG_HOME (or ~/.config), $XDG_CONFIG_DIRS (or /etc/xdg), /proc/self/exe.
    static Paths standardPaths();
    static const char* entryName() { return "tarvik.desktop"; }

    explicit XdgAutostartLoginItem(Paths paths, QObject* parent = nullptr);
    ~XdgAutostartLoginItem() override;

    void refresh() override;
    void setRegistered(bool on) override;

    // What the worker does; blocking. `write` says why it failed in `error`.
    static bool readRegistered(const Paths& paths);
    static bool write(const Paths& paths, bool on, QString* error);

private:
    void run(bool change, bool on);

    Paths paths_;
    QThreadPool pool_;
};

} // namespace tarvik::linux_platform
