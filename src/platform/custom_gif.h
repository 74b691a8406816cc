#pragma once

#include <QString>

#include <filesystem>
#include <optional>

namespace tarvik {

class FileOps;

// The one animated image the media live activity may show, kept in "CustomGIF" inside the
// program's data folder. Every call touches the disk: run them off the GUI thread.
class CustomGifFolder {
public:
    // `dataFolder`: the folder "CustomGIF" lives in; none when the system gives no data folder.
    CustomGifFolder(FileOps& files, std::optional<std::filesystem::path> dataFolder);

    // $XDG_DATA_HOME/Tarvik; none when there is no writable data location.
    static std::optional<std::filesystem::path> standardDataFolder();

    struct Imported {
        std::filesystem::path file; // the new image, when `error` is empty
        QString error;
    };
    // Copies `source` in under a fresh name, then removes the folder's other ".gif" files.
    // On failure the image there before stays and `error` says why.
    Imported importCustomGIF(const std::filesystem::path& source);
    // The first ".gif" file of the folder in listing order; none without one.
    std::optional<std::filesystem::path> customGIFURL() const;
    // Deletes that file; a failure is ignored.
    void removeCustomGIF();

    static QString noDataFolderError() { return QStringLiteral("Could not access documents directory"); }

private:
    std::optional<std::filesystem::path> folder() const;

    FileOps& files_;
    std::optional<std::filesystem::path> dataFolder_;
};

} // namespace tarvik
