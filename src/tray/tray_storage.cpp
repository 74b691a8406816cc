/*
 * Does the tray's disk work through FileOps: loading the saved list, copying sources into the tray
 * folder, following listed files as they change, and clearing temporary files. Copies are made
 * under a kCopyPrefix name and renamed into place; load and rescan rely on that prefix to tell
 * half-made ones. The tray_storage functions keep no state between calls, while TrayStateWriter
 * shares its pending snapshot with one worker under a mutex. After a damaged load,
 * setAsideBeforeNextWrite must come before the submit that would overwrite the file.
 */
#include "tray_storage.h"

#include "tray_rules.h"

#include "platform/file_urls.h"
#include "platform/worker_pool.h"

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
        // The product wraps on overflow, which is harmless in a hash. Inode 2 on device 5 gives
        // 2000006 ^ 5 = 2000003.
        return std::hash<std::uint64_t>()(id.inode * 1000003u ^ id.device);
    }
};

} // namespace

namespace {

// Where the `count`-th element of the top-level array ends, when the array holds more;
// none otherwise. Strings are skipped whole, so no comma inside a name counts.
std::optional<qsizetype> endOfFirstElements(const QByteArray& bytes, int count)
{
    qsizetype i = 0;
    while (i < bytes.size() && (bytes[i] == ' ' || bytes[i] == '\n' || bytes[i] == '\r' || bytes[i] == '\t'))
        ++i;
    // Text that does not open with an array is not cut; decodeTrayState judges it.
    if (i >= bytes.size() || bytes[i] != '[')
        return std::nullopt;
    int depth = 0;
    int elements = 0;
    bool inString = false;
    bool escaped = false;
    for (; i < bytes.size(); ++i) {
        const char c = bytes[i];
        if (inString) {
            if (escaped)
                escaped = false;
            else if (c == '\\')
                escaped = true;
            else if (c == '"')
                inString = false;
            continue;
        }
        switch (c) {
        case '"':
            inString = true;
            break;
        case '[':
        case '{':
            ++depth;
            break;
        case ']':
        case '}':
            // The top-level array closed before its count-th comma, so there is nothing to cut.
            // Bracket kinds are not matched here, as the decoder checks the syntax.
            if (--depth == 0)
                return std::nullopt;
            break;
        case ',':
            // Commas at depth 1 separate top-level elements, so the count-th one ends the count-th
            // element. With count 2, [{"a":1},{"b":2},{"c":3}] gives 16, the index of the second
            // such comma.
            if (depth == 1 && ++elements == count)
                return i;
            break;
        default:
            break;
        }
    }
    return std::nullopt;
}

QString nameOf(const fs::path& path)
{
    return displayName(path.filename());
}

} // namespace

Loaded load(FileOps& ops, const fs::path& stateFile, const std::optional<fs::path>& trayFolder)
{
    Loaded out;
    if (trayFolder) {
        std::vector<FolderEntry> entries;
        // Everything with the copy prefix goes, so load must not run while copyIntoFolder is still
        // filling a temporary copy in this folder.
        if (!ops.list(*trayFolder, entries))
            for (const FolderEntry& e : entries)
                if (e.name.starts_with(kCopyPrefix))
                    ops.remove(*trayFolder / e.name);
    }
    // No state file is an ordinary empty start: stateExists stays false and nothing is marked
    // damaged.
    if (!ops.kind(stateFile))
        return out;
    out.stateExists = true;
    QByteArray bytes;
    if (auto ec = ops.readRegularFile(stateFile, kStateFileCap, bytes)) {
        out.decoded.damaged = true;
        out.decoded.problem = describe(ec);
        return out;
    }
    // Only the part the tray shows is decoded: a huge list costs its bytes, not its objects.
    const std::optional<qsizetype> cut = endOfFirstElements(bytes, kMaxListedFiles);
    if (cut) {
        // The separating comma is cut off too, so the added bracket leaves a well-formed array.
        bytes.truncate(*cut);
        bytes.append(']');
    }
    out.decoded = decodeTrayState(bytes);
    // Frees the text, which may be as large as kStateFileCap, before the slower checks on disk.
    bytes = QByteArray();
    if (cut) {
        // Set after decoding, because the assignment above replaces the whole result, flag and
        // problem included.
        out.decoded.damaged = true;
        out.decoded.problem = QStringLiteral("it lists more than %1 files; the first %1 are read").arg(kMaxListedFiles);
    }

    // Only the tray's own copies: a state file never makes the tray offer anything else.
    const fs::path folder = trayFolder.value_or(stateFile.parent_path() / "TrayFiles");
    // A folder that cannot be resolved is compared by its normalized spelling instead.
    const fs::path ownFolder = ops.canonical(folder).value_or(folder.lexically_normal());
    // Resolved parent folders, kept so that thousands of records in one folder cost one canonical
    // call.
    std::map<fs::path, std::optional<fs::path>> parents;
    int outside = 0;
    std::vector<TrayRecord> kept;
    kept.reserve(out.decoded.records.size());
    out.identities.reserve(out.decoded.records.size());
    for (TrayRecord& r : out.decoded.records) {
        auto [parent, fresh] = parents.try_emplace(r.path.parent_path());
        if (fresh)
            parent->second = ops.canonical(r.path.parent_path());
        // The parent is resolved, not the file itself: a link lying in the tray folder counts by
        // where it lies. A last part of ".." is refused because it would name something above the
        // checked parent.
        const bool inside = parent->second && !r.path.filename().empty() && r.path.filename() != ".."
                         && tray_rules::isWithin(*parent->second, ownFolder);
        if (!inside) {
            ++outside;
            continue;
        }
        auto id = ops.identity(r.path);
        if (!id) {
            ++out.missing;
            continue;
        }
        // Identity and record are pushed together, so the same index in both lists means the same
        // file.
        out.identities.push_back(id);
        kept.push_back(std::move(r));
    }
    out.decoded.records = std::move(kept);
    if (outside > 0)
        qWarning().noquote() << QStringLiteral("tray: %1 entries of the state file lie outside the tray folder %2 and are "
                                               "left out.")
                                    .arg(outside)
                                    .arg(displayName(folder));
    return out;
}

Copied copyIntoFolder(FileOps& ops, const fs::path& source, const std::optional<fs::path>& trayFolder)
{
    Copied out;
    const QString name = nameOf(source);
    const auto sourceId = ops.identity(source);
    if (!sourceId) {
        out.error = QObject::tr("“%1” is no longer there.").arg(name);
        return out;
    }
    // What is copied: the source, or what a link names.
    fs::path content = source;
    if (ops.kind(source) == FileKind::symlink) {
        // Resolved as far as it goes: a link to nothing resolves to a link still.
        const auto target = ops.canonical(source);
        const auto targetKind = target ? ops.kind(*target) : std::nullopt;
        if (!targetKind || targetKind == FileKind::symlink) {
            out.error = QObject::tr("“%1” is a link to something that is not there.").arg(name);
            return out;
        }
        // Only the content changes to the link's target; the name on the tray still comes from
        // source.
        content = *target;
    }
    // Checked after links are resolved, so a link to a device or socket is refused as well.
    if (ops.kind(content) == FileKind::other) {
        out.error = QObject::tr("“%1” is not a file or folder and was left out.").arg(name);
        return out;
    }
    if (!trayFolder) {
        // Handing back source itself is what tells releaseStaging to leave the file alone.
        out.path = source;
        out.identity = sourceId;
        return out;
    }
    const auto tray = ops.canonical(*trayFolder);
    // Only the parent is resolved, so that a link keeps its own name and place in the path built
    // below.
    const auto parent = ops.canonical(source.parent_path());
    if (!tray || !parent || source.filename().empty()) {
        out.error = QObject::tr("The file cannot be reached.");
        return out;
    }
    const fs::path where = *parent / source.filename();
    // Copying a folder that holds the tray folder would copy the growing copy into itself. The
    // link's target is tested as well as the link's own place.
    if (tray_rules::isWithin(*tray, where) || tray_rules::isWithin(*tray, content)) {
        out.error = QObject::tr("A folder holding the tray folder cannot go on the tray.");
        return out;
    }
    // The tray's own file, or a link to one: listed where it is, never copied again.
    for (const fs::path& own : {where, content}) {
        if (tray_rules::isWithin(own, *tray)) {
            // A source lying in the tray keeps the spelling it came with; a link from elsewhere is
            // listed as the tray file it names.
            out.path = own == where ? source : content;
            out.identity = ops.identity(*out.path);
            return out;
        }
    }
    // Made inside the tray folder so that the final step is a rename within one folder. The random
    // part keeps copies running at the same time apart.
    const fs::path temp = *trayFolder / (kCopyPrefix + QUuid::createUuid().toString(QUuid::Id128).toStdString());
    std::vector<fs::path> skipped;
    if (auto ec = ops.copy(content, temp, skipped)) {
        // A failed copy may have written part of its content, which must not stay behind.
        ops.remove(temp);
        out.error = QObject::tr("Copying “%1” failed: %2").arg(name, describe(ec));
        return out;
    }
    // The copy still counts as made, so this is a notice and not an error. At most five names are
    // shown: seven skipped entries give five names and "2 more".
    if (!skipped.empty()) {
        QStringList names;
        for (std::size_t i = 0; i < skipped.size() && i < 5; ++i)
            names << displayName(skipped[i]);
        if (skipped.size() > 5)
            names << QObject::tr("%n more", nullptr, int(skipped.size() - 5));
        out.notice = QObject::tr("“%1” is on the tray without what is not a file or folder in it: %2")
                         .arg(name, names.join(QStringLiteral(", ")));
    }
    const std::string fileName = source.filename().native();
    // Tries the plain name first, then numbered ones. The rename itself finds out whether a name
    // is free; a check beforehand could be overtaken by another process creating that name.
    for (int n = 0; n < 1000000; ++n) {
        const fs::path target = *trayFolder / (n == 0 ? fileName : tray_rules::clashName(fileName, n));
        const auto ec = ops.renameNoReplace(temp, target);
        if (!ec) {
            out.path = target;
            out.identity = ops.identity(target);
            return out;
        }
        // Only a taken name leads to the next try. Another error would most likely repeat for each
        // name, so it ends the loop.
        if (ec != std::errc::file_exists && ec != std::errc::directory_not_empty) {
            ops.remove(temp);
            out.error = QObject::tr("Copying “%1” failed: %2").arg(name, describe(ec));
            return out;
        }
    }
    ops.remove(temp);
    out.error = QObject::tr("No free name for “%1”.").arg(name);
    return out;
}

void releaseStaging(FileOps& ops, const fs::path& temporaryRoot, const fs::path& source, const Copied& copied)
{
    // A failed copy has no path, which differs from source, so its staged file is removed below.
    if (copied.path == source)
        return; // listed where it lies
    const fs::path relative = source.lexically_normal().lexically_relative(temporaryRoot.lexically_normal());
    // At least a folder and something in it are needed: TarvikTemp/a.txt has two parts and goes
    // on, while a.txt directly in the root has one and is left alone.
    if (relative.empty() || std::distance(relative.begin(), relative.end()) < 2)
        return;
    const std::string first = relative.begin()->native();
    if (first != "TarvikTemp" && !tray_rules::isLeftoverTemporaryName(QString::fromUtf8(first.data(), qsizetype(first.size()))))
        return;
    const fs::path staging = temporaryRoot / first;
    if (ops.kind(staging) != FileKind::directory)
        return; // never through a link
    ops.remove(source);
    std::vector<FolderEntry> left;
    // Other files of the same drop keep the folder alive; the release that empties it removes it.
    // A folder that cannot be listed stays.
    if (!ops.list(staging, left) && left.empty())
        ops.remove(staging);
}

std::vector<ScanOutcome> rescan(const FileOps& ops, const std::vector<ScanItem>& items)
{
    // The three indexes point into entries, which must not change once they are filled. Listings
    // live in a std::map, whose elements stay in place as more are added.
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
            // A half-made copy must not stand in for a lost file, so it gets no place in the stem
            // index.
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
            // A missing folder proves the file is gone. Other errors, such as denied access, prove
            // nothing, so the outcome stays unknown.
            const bool gone = l.error == std::errc::no_such_file_or_directory || l.error == std::errc::not_a_directory;
            out.push_back({gone ? ScanOutcome::vanished : ScanOutcome::unknown, item.path, item.identity});
            continue;
        }
        if (item.identity) {
            // Identity is tried before name: if a.txt was renamed to b.txt and a new a.txt was
            // made, the item follows its file to b.txt.
            if (auto f = l.byId.find(*item.identity); f != l.byId.end()) {
                const bool same = f->second->name == name;
                out.push_back({same ? ScanOutcome::present : ScanOutcome::moved, folder / f->second->name, item.identity});
                continue;
            }
        }
        // Same name but another identity, as when a program saves by writing a new file over the
        // old one. The new identity is taken over for later scans.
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
                // Claims the entry, so that two lost files of the same stem do not both turn into
                // it.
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
        // The first try has no number; if that name is taken, -1 to -99 follow.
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
    // The root itself is ruled out first, since removing it would take other programs' temporary
    // files along.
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
    : QObject(parent), ops_(ops), stateFile_(std::move(stateFile)), pool_(makeWorkerPool(QStringLiteral("Tray.save")))
{
}

TrayStateWriter::~TrayStateWriter()
{
    // The job uses this object's members, and mutex_ is destroyed before pool_, so waiting in the
    // pool's own destructor would be too late.
    pool_->waitForDone();
}

void TrayStateWriter::submit(std::vector<TrayRecord> records)
{
    std::lock_guard lock(mutex_);
    // Replaces a snapshot the worker has not taken yet, so of several quick submits only the last
    // may reach the disk.
    pending_ = std::move(records);
    // A running drain looks at pending_ again before it stops. It clears running_ under this same
    // lock, so a snapshot cannot be left with no job to write it.
    if (running_)
        return;
    running_ = true;
    pool_->start([this] { drain(); });
}

void TrayStateWriter::setAsideBeforeNextWrite(const QDateTime& now)
{
    std::lock_guard lock(mutex_);
    // Call this before the submit it should protect: a round of drain that has already read the
    // value does not see it.
    setAsideAt_ = now;
}

void TrayStateWriter::flush()
{
    // Returns when drain has found nothing more to write. Slots connected queued to written may
    // not have run by then.
    pool_->waitForDone();
}

int TrayStateWriter::writeCount() const
{
    std::lock_guard lock(mutex_);
    // Counts write attempts, failed ones included; snapshots replaced before being taken are not
    // counted.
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
            // Taken out under the lock and written without it, so submit does not wait for the
            // disk.
            records = std::move(*pending_);
            pending_.reset();
            asideAt = setAsideAt_;
        }
        if (asideAt && ops_.kind(stateFile_)) {
            const auto kept = tray_storage::setAside(ops_, stateFile_, *asideAt);
            if (!kept) {
                Q_EMIT written(false, tr("The unreadable tray state file could not be kept aside; it is left as it is."));
                // This snapshot is dropped unwritten, but setAsideAt_ stays set, so the next
                // submit tries to move the file again.
                continue;
            }
            qWarning().noquote() << "tray: kept the unreadable state file as" << QString::fromStdString(kept->native());
        }
        {
            std::lock_guard lock(mutex_);
            // Cleared once the old file is out of the way; otherwise the next round would set
            // aside the good file written below.
            setAsideAt_.reset();
        }
        const auto ec = ops_.writeAtomically(stateFile_, encodeTrayState(records));
        {
            std::lock_guard lock(mutex_);
            ++writes_;
        }
        // Emitted without the lock: a slot connected directly that calls submit or writeCount
        // would otherwise deadlock on mutex_.
        Q_EMIT written(!ec, ec ? tr("Saving the tray failed: %1").arg(QString::fromStdString(ec.message())) : QString());
    }
}

} // namespace tarvik
