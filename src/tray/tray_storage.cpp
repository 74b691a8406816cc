#include "tray_storage.h"

#include "tray_rules.h"

#include <QDebug>
#include <QThreadPool>
#include <QUuid>

#include <map>
#include <set>
#include <unordered_map>

namespace fs = std::filesystem;

namespace tarvik {

namespace tray_storage {

namespace {

QString describe(const std::error_code& ec)
{
    return QString::fromStdString(ec.message());
}

struct IdentityHash {
    std::size_t operator()(const FileIdentity& id) const
    {
        return std::hash<std::uint64_t>()(id.inode * 1000003u ^ id.device);
    }
};

} // namespace

Loaded load(FileOps& ops, const fs::path& stateFile, const std::optional<fs::path>& trayFolder)
{
    Loaded out;
    if (trayFolder) {
        std::vector<FolderEntry> entries;
        if (!ops.list(*trayFolder, entries))
            for (const FolderEntry& e : entries)
                if (e.name.starts_with(kCopyPrefix))
                    ops.remove(*trayFolder / e.name);
    }
    if (!ops.kind(stateFile))
        return out;
    out.stateExists = true;
    QByteArray bytes;
    if (auto ec = ops.readRegularFile(stateFile, kStateFileCap, bytes)) {
        out.decoded.damaged = true;
        out.decoded.problem = describe(ec);
        return out;
    }
    out.decoded = decodeTrayState(bytes);
    std::vector<TrayRecord> kept;
    kept.reserve(out.decoded.records.size());
    out.identities.reserve(out.decoded.records.size());
    for (TrayRecord& r : out.decoded.records) {
        auto id = ops.identity(r.path);
        if (!id) {
            ++out.missing;
            continue;
        }
        out.identities.push_back(id);
        kept.push_back(std::move(r));
    }
    out.decoded.records = std::move(kept);
    return out;
}

Copied copyIntoFolder(FileOps& ops, const fs::path& source, const std::optional<fs::path>& trayFolder)
{
    Copied out;
    const auto sourceId = ops.identity(source);
    if (!sourceId) {
        out.error = QObject::tr("“%1” is no longer there.").arg(QString::fromStdString(source.filename().native()));
        return out;
    }
    if (!trayFolder) {
        out.path = source;
        out.identity = sourceId;
        return out;
    }
    const auto tray = ops.canonical(*trayFolder);
    const auto parent = ops.canonical(source.parent_path());
    if (!tray || !parent || source.filename().empty()) {
        out.error = QObject::tr("The file cannot be reached.");
        return out;
    }
    const fs::path where = *parent / source.filename();
    if (tray_rules::isWithin(*tray, where)) {
        out.error = QObject::tr("A folder holding the tray folder cannot go on the tray.");
        return out;
    }
    if (tray_rules::isWithin(where, *tray)) {
        out.path = source;
        out.identity = sourceId;
        return out;
    }
    const fs::path temp = *trayFolder / (kCopyPrefix + QUuid::createUuid().toString(QUuid::Id128).toStdString());
    if (auto ec = ops.copy(source, temp)) {
        ops.remove(temp);
        out.error = QObject::tr("Copying “%1” failed: %2")
                        .arg(QString::fromStdString(source.filename().native()), describe(ec));
        return out;
    }
    const std::string name = source.filename().native();
    for (int n = 0; n < 1000000; ++n) {
        const fs::path target = *trayFolder / (n == 0 ? name : tray_rules::clashName(name, n));
        const auto ec = ops.renameNoReplace(temp, target);
        if (!ec) {
            out.path = target;
            out.identity = ops.identity(target);
            return out;
        }
        if (ec != std::errc::file_exists && ec != std::errc::directory_not_empty) {
            ops.remove(temp);
            out.error = QObject::tr("Copying “%1” failed: %2")
                            .arg(QString::fromStdString(source.filename().native()), describe(ec));
            return out;
        }
    }
    ops.remove(temp);
    out.error = QObject::tr("No free name for “%1”.").arg(QString::fromStdString(name));
    return out;
}

std::vector<ScanOutcome> rescan(const FileOps& ops, const std::vector<ScanItem>& items)
{
    struct Listing {
        std::error_code error;
        std::vector<FolderEntry> entries;
        std::unordered_map<std::string, const FolderEntry*> byName;
        std::unordered_map<FileIdentity, const FolderEntry*, IdentityHash> byId;
        std::map<std::string, std::vector<const FolderEntry*>> byStem;
    };
    std::map<fs::path, Listing> listings;
    std::unordered_map<FileIdentity, int, IdentityHash> held; // identities on the tray
    for (const ScanItem& item : items) {
        if (item.identity)
            ++held[*item.identity];
        const fs::path folder = item.path.parent_path();
        auto [it, inserted] = listings.try_emplace(folder);
        if (!inserted)
            continue;
        Listing& l = it->second;
        l.error = ops.list(folder, l.entries);
        for (const FolderEntry& e : l.entries) {
            l.byName.emplace(e.name, &e);
            l.byId.emplace(e.identity, &e);
            if (!e.name.starts_with(kCopyPrefix))
                l.byStem[tray_rules::stem(e.name)].push_back(&e);
        }
    }
    std::vector<ScanOutcome> out;
    out.reserve(items.size());
    for (const ScanItem& item : items) {
        const fs::path folder = item.path.parent_path();
        const Listing& l = listings[folder];
        const std::string name = item.path.filename().native();
        if (l.error) {
            const bool gone = l.error == std::errc::no_such_file_or_directory || l.error == std::errc::not_a_directory;
            out.push_back({gone ? ScanOutcome::vanished : ScanOutcome::unknown, item.path, item.identity});
            continue;
        }
        if (item.identity) {
            if (auto f = l.byId.find(*item.identity); f != l.byId.end()) {
                const bool same = f->second->name == name;
                out.push_back({same ? ScanOutcome::present : ScanOutcome::moved, folder / f->second->name, item.identity});
                continue;
            }
        }
        if (auto f = l.byName.find(name); f != l.byName.end()) {
            out.push_back({ScanOutcome::present, item.path, f->second->identity});
            continue;
        }
        ScanOutcome outcome{ScanOutcome::vanished, item.path, item.identity};
        if (auto s = l.byStem.find(tray_rules::stem(name)); s != l.byStem.end()) {
            for (const FolderEntry* e : s->second) {
                if (held.count(e->identity))
                    continue; // already on the tray: not listed twice
                outcome = {ScanOutcome::replaced, folder / e->name, e->identity};
                ++held[e->identity];
                break;
            }
        }
        out.push_back(outcome);
    }
    return out;
}

std::optional<fs::path> setAside(FileOps& ops, const fs::path& stateFile, const QDateTime& now)
{
    const std::string stamp = now.toUTC().toString(QStringLiteral("yyyyMMdd'T'HHmmss'Z'")).toStdString();
    for (int n = 0; n < 100; ++n) {
        fs::path target = stateFile;
        target += ".unreadable-" + stamp + (n ? "-" + std::to_string(n) : std::string());
        const auto ec = ops.renameNoReplace(stateFile, target);
        if (!ec)
            return target;
        if (ec != std::errc::file_exists && ec != std::errc::directory_not_empty)
            return std::nullopt;
    }
    return std::nullopt;
}

void cleanUpTemporaryFiles(FileOps& ops, const fs::path& temporaryRoot, const std::optional<fs::path>& folder)
{
    const fs::path target = folder ? folder->lexically_normal() : temporaryRoot / "TarvikTemp";
    if (target != temporaryRoot && tray_rules::isWithin(target, temporaryRoot) && ops.kind(target))
        ops.remove(target);
    std::vector<FolderEntry> entries;
    if (ops.list(temporaryRoot, entries))
        return;
    for (const FolderEntry& e : entries)
        if (tray_rules::isLeftoverTemporaryName(QString::fromUtf8(e.name.data(), qsizetype(e.name.size()))))
            ops.remove(temporaryRoot / e.name);
}

} // namespace tray_storage

TrayStateWriter::TrayStateWriter(FileOps& ops, fs::path stateFile, QObject* parent)
    : QObject(parent), ops_(ops), stateFile_(std::move(stateFile)), pool_(std::make_unique<QThreadPool>())
{
    pool_->setMaxThreadCount(1);
    pool_->setObjectName(QStringLiteral("Tray.save"));
}

TrayStateWriter::~TrayStateWriter()
{
    pool_->waitForDone();
}

void TrayStateWriter::submit(std::vector<TrayRecord> records)
{
    std::lock_guard lock(mutex_);
    pending_ = std::move(records);
    if (running_)
        return;
    running_ = true;
    pool_->start([this] { drain(); });
}

void TrayStateWriter::setAsideBeforeNextWrite(const QDateTime& now)
{
    std::lock_guard lock(mutex_);
    setAsideAt_ = now;
}

void TrayStateWriter::flush()
{
    pool_->waitForDone();
}

int TrayStateWriter::writeCount() const
{
    std::lock_guard lock(mutex_);
    return writes_;
}

void TrayStateWriter::drain()
{
    for (;;) {
        std::vector<TrayRecord> records;
        std::optional<QDateTime> asideAt;
        {
            std::lock_guard lock(mutex_);
            if (!pending_) {
                running_ = false;
                return;
            }
            records = std::move(*pending_);
            pending_.reset();
            asideAt = setAsideAt_;
        }
        if (asideAt && ops_.kind(stateFile_)) {
            const auto kept = tray_storage::setAside(ops_, stateFile_, *asideAt);
            if (!kept) {
                Q_EMIT written(false, tr("The unreadable tray state file could not be kept aside; it is left as it is."));
                continue;
            }
            qWarning().noquote() << "tray: kept the unreadable state file as" << QString::fromStdString(kept->native());
        }
        {
            std::lock_guard lock(mutex_);
            setAsideAt_.reset();
        }
        const auto ec = ops_.writeAtomically(stateFile_, encodeTrayState(records));
        {
            std::lock_guard lock(mutex_);
            ++writes_;
        }
        Q_EMIT written(!ec, ec ? tr("Saving the tray failed: %1").arg(QString::fromStdString(ec.message())) : QString());
    }
}

} // namespace tarvik
