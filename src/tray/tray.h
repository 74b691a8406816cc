#pragma once

#include "platform/file_ops.h"
#include "platform/file_watch.h"
#include "platform/scheduler.h"
#include "ui-kit/motion/animation_spec.h"

#include <QAbstractItemModel>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QUrl>

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QThreadPool;

namespace tarvik {

class ClipboardReader;
struct ClipboardContent;
class UrlOpener;
class TrayFile;
class TrayFolderMonitor;
class TrayItemsModel;
class TrayKeyboard;
class TrayStateWriter;
struct TrayItem;
struct TrayLoadResult;
struct TrayCopyResult;

// The tray's live activity in the shared set of active activities.
class TrayActivity {
public:
    virtual ~TrayActivity() = default;
    virtual bool isTrayActive() const = 0;
    virtual void insertTray() = 0;
    virtual void removeTray() = 0;
};

struct TrayContext {
    Scheduler* scheduler = nullptr;
    FileOps* fileOps = nullptr;
    FileWatch* fileWatch = nullptr;
    TrayActivity* activity = nullptr;
    // Opens files with their default applications; none: files are not opened.
    UrlOpener* opener = nullptr;
    // Reads the clipboard for paste; none: paste does nothing.
    ClipboardReader* clipboard = nullptr;
    // Whose key events the tray's local key monitors see: the application. None: no monitors.
    QObject* keyEvents = nullptr;
    // Holds "TrayFiles" and "tray_state.json"; none when there is no writable data folder.
    std::optional<std::filesystem::path> dataFolder;
    // The private per-user folder of temporary drop files.
    std::optional<std::filesystem::path> temporaryRoot;

    // `$XDG_DATA_HOME/Tarvik` and `$XDG_RUNTIME_DIR/Tarvik`.
    static std::optional<std::filesystem::path> standardDataFolder();
    static std::optional<std::filesystem::path> standardTemporaryRoot();
};

// The file shelf: the ordered files, each a copy in the tray folder, with the state file
// that brings them back at the next start. Disk work runs on workers; the GUI thread
// snapshots and applies, keeping the order of calls.
class Tray : public QObject {
    Q_OBJECT
    Q_MOC_INCLUDE("tray/tray_file.h")
    Q_PROPERTY(Status status READ status NOTIFY statusChanged)
    Q_PROPERTY(QString errorText READ errorText NOTIFY statusChanged)
    Q_PROPERTY(QAbstractItemModel* items READ itemsModel CONSTANT)
    Q_PROPERTY(bool hasFiles READ hasFiles NOTIFY hasFilesChanged)
    Q_PROPERTY(bool isMonitoring READ isMonitoring NOTIFY isMonitoringChanged)
    Q_PROPERTY(tarvik::TrayFile* editingFile READ editingFile NOTIFY editingChanged)
    Q_PROPERTY(QString editingName READ editingName WRITE setEditingName NOTIFY editingChanged)
    // Moves on with every change of the selection, so a tile can re-read whether it is
    // selected without its delegate being rebuilt.
    Q_PROPERTY(int selectionRevision READ selectionRevision NOTIFY selectedFilesChanged)
    Q_PROPERTY(int visibleTrayViews READ visibleTrayViews NOTIFY visibleTrayViewsChanged)

public:
    enum class Status { loading, ready, failed };
    Q_ENUM(Status)

    explicit Tray(TrayContext context, QObject* parent = nullptr);
    ~Tray() override;

    Status status() const { return status_; }
    QString errorText() const { return errorText_; }
    QAbstractItemModel* itemsModel() const;
    const std::vector<TrayItem>& items() const;
    const std::vector<TrayFile*>& files() const { return files_; }
    bool hasFiles() const { return !files_.empty(); }
    bool isMonitoring() const { return isMonitoring_; }
    const std::optional<std::filesystem::path>& trayFolder() const { return trayFolder_; }
    std::optional<std::filesystem::path> stateFile() const;
    std::optional<std::filesystem::path> temporaryDropFolder() const;

    // Assigns the list with the change steps: selection pruned, live activity, monitors,
    // save. Items not yet owned are adopted; items that leave are released.
    void setFiles(std::vector<TrayFile*> files);

    // The spring files arrive and leave in.
    static AnimationSpec filesSpring();
    // Makes `changes` inside `animation`: the items' rows report it to the views.
    void withAnimation(const AnimationSpec& animation, const std::function<void()>& changes);

    // Copies the files into the tray folder; the call's files appear together, in order,
    // as one stack when there are two or more.
    void addFiles(const std::vector<std::filesystem::path>& sources);
    Q_INVOKABLE void addUrls(const QList<QUrl>& urls);

    // Opens the file with the default application of its type. Launchers and executable
    // files are not opened: the tray says why in its error text.
    Q_INVOKABLE void open(tarvik::TrayFile* file);

    void removeFile(TrayFile* file);
    Q_INVOKABLE void remove(tarvik::TrayFile* file);

    // Puts the selection, in its order, on the clipboard for file managers; `clicked` (a
    // file the menu was opened on) alone when it is not selected. With nothing to copy the
    // clipboard is left as it is. Whether anything was copied.
    Q_INVOKABLE bool copySelection(tarvik::TrayFile* clicked = nullptr);
    // Adds what the clipboard holds, one kind only: its files, else an image written as a
    // new PNG in the tray folder, else text written as a new UTF-8 file. The clipboard is
    // read off the GUI thread; a paste while one is read is dropped.
    Q_INVOKABLE void paste();

    const QList<TrayFile*>& selectedFiles() const { return selectedFiles_; }
    void setSelectedFiles(QList<TrayFile*> files);
    std::optional<int> baseFileIndex() const { return baseFileIndex_; }
    void setBaseFileIndex(std::optional<int> index);
    std::optional<int> lastSelectedIndex() const { return lastSelectedIndex_; }
    void setLastSelectedIndex(std::optional<int> index);

    // The rename under way; a claim on the keyboard lasts from its start to its end.
    TrayFile* editingFile() const;
    QString editingName() const { return editingName_; }
    void setEditing(TrayFile* file, const QString& newName);
    // The typed text of the rename under way; nothing without one.
    void setEditingName(const QString& name);
    Q_INVOKABLE void endEditing();
    // Renames the edited file with the typed text, then ends the rename.
    Q_INVOKABLE void commitRename();

    int selectionRevision() const { return selectionRevision_; }
    Q_INVOKABLE bool isSelected(const tarvik::TrayFile* file) const;

    // Tray pages on screen and the windows that show them. The tray's keys act only on
    // key presses that reach such a window; its monitors run while one is shown.
    int visibleTrayViews() const { return int(pageWindows_.size()); }
    void trayPageShown(QObject* window);
    void trayPageHidden(QObject* window);
    bool showsPageIn(const QObject* window) const;

    TrayKeyboard& keyboard() const { return *keyboard_; }

    void startFolderMonitor();
    void stopMonitors();
    void cleanUpTemporaryFiles(const std::optional<std::filesystem::path>& folder = std::nullopt);

    // Waits for the disk work under way and writes the latest state (quit, tests).
    void flush();

    // The files' names or places changed on disk: the rows and the state file follow.
    void filesMoved();
    // The time files are added at, by the tray's clock.
    QDateTime now() const;

Q_SIGNALS:
    void statusChanged();
    void filesChanged();
    void hasFilesChanged();
    void selectedFilesChanged();
    void isMonitoringChanged();
    void editingChanged();
    void visibleTrayViewsChanged();
    void loadFinished();
    void addFinished(int added, int failed);
    void stateWritten(bool ok);
    void rescanFinished(bool applied);
    // A rename began (true) or ended (false).
    void renameClaimChanged(bool claimed);

private:
    void applyLoad(TrayLoadResult result);
    void applyAdd(std::vector<TrayCopyResult> copied);
    void applyPaste(const ClipboardContent& content);
    void renameFile(TrayFile* file, const QString& text);
    void adopt(TrayFile* file);
    void requestSave();
    void setStatus(Status status, const QString& error);
    void setMonitoring(bool on);

    TrayContext ctx_;
    std::unique_ptr<TrayItemsModel> model_;
    std::unique_ptr<TrayStateWriter> writer_;
    std::unique_ptr<TrayKeyboard> keyboard_;
    std::unique_ptr<QThreadPool> ioPool_;
    std::unique_ptr<QThreadPool> thumbnailPool_;
    std::optional<std::filesystem::path> trayFolder_;
    std::optional<std::filesystem::path> ioTrayFolder_; // touched on the io worker only
    std::vector<TrayFile*> files_;
    QList<TrayFile*> selectedFiles_;
    std::optional<int> baseFileIndex_;
    std::optional<int> lastSelectedIndex_;
    QPointer<TrayFile> editingFile_;
    QString editingName_;
    bool editingClaimed_ = false;
    int selectionRevision_ = 0;
    std::vector<QObject*> pageWindows_; // one entry per shown page
    Status status_ = Status::loading;
    QString errorText_;
    bool saveError_ = false;
    bool isMonitoring_ = false;
    bool pasting_ = false;
    std::unique_ptr<Debouncer> saveRetry_;
    std::unique_ptr<TrayFolderMonitor> folderMonitor_;
};

} // namespace tarvik
