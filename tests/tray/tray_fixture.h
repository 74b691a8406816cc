/*
 * Gives each tray test a small world of its own: folders under a temporary directory, real file
 * operations that can be told to fail, and fakes for folder events, the live activity and time.
 * TrayWorld owns these parts and passes pointers to them to a Tray through context(), so it must
 * outlive every tray made from it. openTray() and add() run the event loop until the tray signals
 * that it is done, and end the whole run with qFatal if it does not. state() flushes the tray
 * before reading the saved list back.
 */
#pragma once

#include "fake_scheduler.h"
#include "platform/linux/posix_file_ops.h"
#include "tray/tray.h"
#include "tray/tray_file.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <atomic>
#include <fstream>
#include <functional>
#include <map>
#include <set>

namespace tarvik::testing {

namespace fs = std::filesystem;

inline void writeFile(const fs::path& path, const std::string& bytes)
{
    // The stream is a temporary and closes at the end of this statement, so the bytes are written
    // out before the function returns.
    std::ofstream(path, std::ios::binary) << bytes;
}

inline std::string readFile(const fs::path& path)
{
    // A file that cannot be opened reads as an empty string, the same as an empty file.
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

inline std::vector<std::string> entryNames(const fs::path& folder)
{
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(folder))
        names.push_back(e.path().filename().native());
    // Directory iteration has no fixed order, so the names are sorted to make comparisons stable.
    std::sort(names.begin(), names.end());
    return names;
}

// The real operations, counted, with failures injected where a test asks.
class ScriptedFileOps final : public FileOps {
public:
    std::optional<FileIdentity> identity(const fs::path& p) const override { return real.identity(p); }
    std::optional<FileKind> kind(const fs::path& p) const override { return real.kind(p); }
    std::error_code list(const fs::path& folder, std::vector<FolderEntry>& out) const override
    {
        // Counted before the injected failure, so failed listings are included.
        ++listings;
        if (listError)
            return std::make_error_code(*listError);
        return real.list(folder, out);
    }
    std::error_code makeFolders(const fs::path& f) override { return real.makeFolders(f); }
    std::error_code copy(const fs::path& from, const fs::path& to, std::vector<fs::path>& skipped) override
    {
        if (copyError) {
            writeFile(to, "half"); // what a full disk leaves behind
            return std::make_error_code(*copyError);
        }
        return real.copy(from, to, skipped);
    }
    std::error_code renameNoReplace(const fs::path& from, const fs::path& to) override
    {
        return real.renameNoReplace(from, to);
    }
    std::error_code remove(const fs::path& p) override { return real.remove(p); }
    std::error_code writeAtomically(const fs::path& p, const QByteArray& b) override
    {
        // Attempts are counted, not successes. With writeError set, nothing reaches the real
        // operations and the old file stays as it was.
        ++writes;
        if (writeError)
            return std::make_error_code(*writeError);
        return real.writeAtomically(p, b);
    }
    std::error_code readRegularFile(const fs::path& p, qint64 max, QByteArray& out) const override
    {
        return real.readRegularFile(p, max, out);
    }
    std::error_code readRegularFileHead(const fs::path& p, qint64 max, QByteArray& out) const override
    {
        return real.readRegularFileHead(p, max, out);
    }
    QImage thumbnail(const fs::path& p, int size) const override { return real.thumbnail(p, size); }
    std::optional<fs::path> canonical(const fs::path& p) const override { return real.canonical(p); }

    linux_platform::PosixFileOps real;
    mutable std::atomic<int> listings{0};
    std::atomic<int> writes{0};
    // Empty means the real operation runs. A value set here fails every later call of its kind
    // until the test clears it.
    std::optional<std::errc> listError;
    std::optional<std::errc> copyError;
    std::optional<std::errc> writeError;
};

// Folder events the test plays by hand.
class FakeFileWatch final : public FileWatch {
public:
    Handle watch(const fs::path& folder, QObject* context, std::function<void()> onChange) override
    {
        subscribers[next] = {folder, context, std::move(onChange)};
        return next++;
    }
    void unwatch(Handle h) override { subscribers.erase(h); }
    void touch()
    {
        // Works on a copy, because a callback may watch or unwatch and so change the map during
        // the loop. One removed by an earlier callback is therefore still called in this round.
        auto copy = subscribers;
        for (auto& [h, s] : copy)
            if (s.context)
                s.fn();
    }
    // Being a set, it shows a folder once however many subscriptions it has.
    std::set<fs::path> folders() const
    {
        std::set<fs::path> out;
        for (auto& [h, s] : subscribers)
            out.insert(s.folder);
        return out;
    }
    struct Sub {
        fs::path folder;
        // Turns null when the object is destroyed, and touch() then skips the subscription.
        QPointer<QObject> context;
        std::function<void()> fn;
    };
    std::map<Handle, Sub> subscribers;
    Handle next = 1;
};

class FakeTrayActivity final : public TrayActivity {
public:
    bool isTrayActive() const override { return active; }
    // Counts every call, even when the tray is already shown, so a repeated insert can be noticed.
    void insertTray() override { active = true; ++inserts; }
    void removeTray() override { active = false; ++removes; }
    bool active = false;
    int inserts = 0;
    int removes = 0;
};

// A data folder, a folder of sources and a private temporary folder under one QTemporaryDir.
struct TrayWorld {
    // Declared first because the paths below are built from it in order. It is also destroyed
    // last, removing the whole tree.
    QTemporaryDir dir;
    fs::path root{dir.path().toStdString()};
    fs::path data = root / "data" / "Tarvik";
    fs::path sources = root / "sources";
    fs::path temp = root / "run" / "Tarvik";
    fs::path trayFolder = data / "TrayFiles";
    fs::path stateFile = data / "tray_state.json";
    FakeScheduler scheduler;
    ScriptedFileOps ops;
    FakeFileWatch watch;
    FakeTrayActivity activity;
    // Not owned. Set it before context() or openTray(), since a tray already made keeps the value
    // it was given.
    ClipboardReader* clipboard = nullptr;

    TrayWorld()
    {
        // The data folder is deliberately not made here, so a test starts as on a first run.
        fs::create_directories(sources);
        fs::create_directories(temp);
    }

    TrayContext context(FileWatch* fileWatch = nullptr)
    {
        TrayContext c;
        c.scheduler = &scheduler;
        c.fileOps = &ops;
        c.fileWatch = fileWatch ? fileWatch : &watch;
        c.activity = &activity;
        c.dataFolder = data;
        c.temporaryRoot = temp;
        c.clipboard = clipboard;
        return c;
    }

    // A tray whose load has finished.
    std::unique_ptr<Tray> openTray(FileWatch* fileWatch = nullptr)
    {
        auto tray = std::make_unique<Tray>(context(fileWatch));
        // Connected before the event loop runs again; wait() then runs it until the load has
        // finished.
        QSignalSpy loaded(tray.get(), &Tray::loadFinished);
        // Generous: ten thousand files under the sanitizers on a busy machine take seconds.
        if (!loaded.wait(60000))
            qFatal("the tray did not load");
        return tray;
    }

    fs::path source(const std::string& name, const std::string& content = "x")
    {
        // Using a name again overwrites the earlier source.
        writeFile(sources / name, content);
        return sources / name;
    }

    static void add(Tray& tray, const std::vector<fs::path>& paths)
    {
        // Waits for the signal, not for files: an add that ends with none added also returns
        // normally.
        QSignalSpy done(&tray, &Tray::addFinished);
        tray.addFiles(paths);
        if (!done.wait(5000))
            qFatal("the add did not finish");
    }

    std::string state(Tray& tray)
    {
        tray.flush();
        return readFile(stateFile);
    }
};

inline std::vector<fs::path> pathsOf(const Tray& tray)
{
    std::vector<fs::path> out;
    for (const TrayFile* f : tray.files())
        out.push_back(f->path());
    return out;
}

} // namespace tarvik::testing
