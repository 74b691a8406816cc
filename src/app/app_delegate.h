#pragma once

#include <QObject>
#include <QStringList>
#include <QUrl>

#include <functional>
#include <memory>

namespace tarvik {

class UpdaterDelegate;
class WindowsManager;

// The application delegate: prepares the updater before launching finishes, brings the
// shared objects and the panels into being when launching has finished, answers reopen
// and open-URL requests, and runs the quit steps.
class AppDelegate : public QObject {
    Q_OBJECT
public:
    // The steps that reach the notes store and the window manager; tests replace them.
    struct Hooks {
        std::function<void()> tidyNotesStore;
        std::function<bool()> saveNotesStore; // false: changes could not be kept
        std::function<WindowsManager*()> makeWindowsManager;
    };

    explicit AppDelegate(Hooks hooks = defaultHooks(), QObject* parent = nullptr);
    ~AppDelegate() override;

    static Hooks defaultHooks();

    void applicationDidFinishLaunching() { performLaunch(); }
    // False when something could not be saved.
    bool applicationWillTerminate();
    // Answers whether the default handling should go on.
    bool applicationShouldHandleReopen();
    void openUrls(const QList<QUrl>& urls);

    bool appInitialized() const { return appInitialized_; }
    WindowsManager* windowsManager() const { return windowsManager_; }
    // What the launch did, in order (for diagnostics and tests).
    const QStringList& launchLog() const { return launchLog_; }

private:
    void performLaunch();
    void startBluetoothIfAllowed();
    void followBluetoothActivity();
    void installMainMenu();

    Hooks hooks_;
    WindowsManager* windowsManager_ = nullptr;
    bool appInitialized_ = false;
    std::unique_ptr<UpdaterDelegate> updaterDelegate_;
    QStringList launchLog_;
};

} // namespace tarvik
