#include "custom_gif.h"

#include "file_ops.h"

#include <QFile>
#include <QStandardPaths>
#include <QUuid>

#include <vector>

namespace tarvik {

namespace {
// Case matters: "x.GIF" is not the custom image and an import leaves it alone. A folder
// is never one either, so no removal here reaches into one.
bool isGif(const FolderEntry& entry)
{
    return entry.kind != FileKind::directory && std::filesystem::path(entry.name).extension() == ".gif";
}

QString describe(std::error_code error)
{
    return QString::fromStdString(error.message());
}
} // namespace

CustomGifFolder::CustomGifFolder(FileOps& files, std::optional<std::filesystem::path> dataFolder)
    : files_(files), dataFolder_(std::move(dataFolder))
{
}

std::optional<std::filesystem::path> CustomGifFolder::standardDataFolder()
{
    const QString base = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    if (base.isEmpty())
        return std::nullopt;
    return std::filesystem::path(QFile::encodeName(base).toStdString()) / "Tarvik";
}

std::optional<std::filesystem::path> CustomGifFolder::folder() const
{
    if (!dataFolder_)
        return std::nullopt;
    return *dataFolder_ / "CustomGIF";
}

CustomGifFolder::Imported CustomGifFolder::importCustomGIF(const std::filesystem::path& source)
{
    const auto dir = folder();
    if (!dir)
        return {{}, noDataFolderError()};
    files_.makeFolders(*dir); // a failure shows in the copy below

    // The copy takes a picked link to its file, never a folder or a device.
    const std::filesystem::path from = files_.canonical(source).value_or(source);
    const std::optional<FileKind> kind = files_.kind(from);
    if (kind != FileKind::regular)
        return {{}, describe(std::make_error_code(!kind ? std::errc::no_such_file_or_directory
                                                 : kind == FileKind::directory ? std::errc::is_a_directory
                                                                               : std::errc::invalid_argument))};

    // Copied under a name no reader takes for the image, then renamed: the old image stays
    // until the new one is complete.
    const std::string uuid = QUuid::createUuid().toString(QUuid::WithoutBraces).toStdString();
    const std::filesystem::path partial = *dir / ("." + uuid + ".part");
    const std::filesystem::path destination = *dir / (uuid + ".gif");
    std::vector<std::filesystem::path> skipped; // a regular file holds nothing to skip
    if (const std::error_code error = files_.copy(from, partial, skipped))
        return {{}, describe(error)};
    if (const std::error_code error = files_.renameNoReplace(partial, destination)) {
        files_.remove(partial);
        return {{}, describe(error)};
    }

    std::vector<FolderEntry> entries;
    if (!files_.list(*dir, entries)) {
        for (const FolderEntry& entry : entries)
            if (isGif(entry) && entry.name != destination.filename())
                files_.remove(*dir / entry.name);
    }
    return {destination, {}};
}

std::optional<std::filesystem::path> CustomGifFolder::customGIFURL() const
{
    const auto dir = folder();
    if (!dir)
        return std::nullopt;
    std::vector<FolderEntry> entries;
    if (files_.list(*dir, entries))
        return std::nullopt;
    for (const FolderEntry& entry : entries)
        if (isGif(entry))
            return *dir / entry.name;
    return std::nullopt;
}

void CustomGifFolder::removeCustomGIF()
{
    if (const auto file = customGIFURL())
        files_.remove(*file);
}

} // namespace tarvik
