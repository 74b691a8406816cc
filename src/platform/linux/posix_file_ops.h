/*
 * Declares the FileOps implementation that works directly on system calls; it holds no state of
 * its own, so a temporary instance will do wherever one is needed.
 */
#pragma once

#include "platform/file_ops.h"

namespace tarvik::linux_platform {

class PosixFileOps final : public FileOps {
public:
    std::optional<FileIdentity> identity(const std::filesystem::path& path) const override;
    std::optional<FileKind> kind(const std::filesystem::path& path) const override;
    // Clears out first and leaves it empty on failure; entries that vanish during the listing are
    // left out.
    std::error_code list(const std::filesystem::path& folder, std::vector<FolderEntry>& out) const override;
    std::error_code makeFolders(const std::filesystem::path& folder) override;
    // Appends the FIFOs, sockets and devices it left out to skipped, without clearing it first.
    std::error_code copy(const std::filesystem::path& from, const std::filesystem::path& to,
                         std::vector<std::filesystem::path>& skipped) override;
    std::error_code renameNoReplace(const std::filesystem::path& from, const std::filesystem::path& to) override;
    std::error_code remove(const std::filesystem::path& path) override;
    std::error_code writeAtomically(const std::filesystem::path& path, const QByteArray& bytes) override;
    // Refuses a file larger than maxBytes, where readRegularFileHead() cuts it short.
    std::error_code readRegularFile(const std::filesystem::path& path, qint64 maxBytes, QByteArray& out) const override;
    std::error_code readRegularFileHead(const std::filesystem::path& path, qint64 maxBytes,
                                        QByteArray& out) const override;
    QImage thumbnail(const std::filesystem::path& path, int maxPixelSize) const override;
    std::optional<std::filesystem::path> canonical(const std::filesystem::path& path) const override;
};

} // namespace tarvik::linux_platform
