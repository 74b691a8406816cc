#pragma once

#include <QObject>

#include <cstdint>
#include <filesystem>
#include <functional>

namespace tarvik {

// Tells when a folder's list of entries changes. One system watch serves every
// subscriber of the same folder.
class FileWatch {
public:
    using Handle = std::uint64_t;
    static constexpr Handle kNoHandle = 0;

    virtual ~FileWatch() = default;
    // `onChange` runs on the GUI thread while `context` lives; kNoHandle when the folder
    // cannot be watched.
    virtual Handle watch(const std::filesystem::path& folder, QObject* context, std::function<void()> onChange) = 0;
    virtual void unwatch(Handle handle) = 0;
};

} // namespace tarvik
