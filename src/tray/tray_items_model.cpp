/*
 * Turns the tray's flat file list into rows, one for each loose file and one for each stack, and
 * tells views about the difference instead of resetting where it can. A pure append takes a short
 * path in update. Otherwise derive builds the wanted rows, and update removes what is gone, checks
 * that the rest kept its order, then inserts and refreshes. The removals must come first, as the
 * later steps rely on every remaining row being wanted.
 */
#include "tray_items_model.h"

#include "tray_file.h"
#include "tray_rules.h"

#include <QSet>

#include <cmath>

namespace tarvik {

namespace {

qreal filesProgress(qreal p)
{
    // The curve's progress from 0 to 1 is scaled to the spring's time in seconds. The end is
    // forced to exactly 1, since a spring only approaches its target.
    return p >= 1 ? 1 : kTrayFilesSpring.value(p * kTrayFilesSpring.settlingDuration());
}

} // namespace

// A stack takes the place of its first member. Files a, b, c, d with b and d in one stack give
// three rows: a, the stack of b and d, then c.
std::vector<TrayItem> TrayItemsModel::derive(const std::vector<TrayFile*>& files, const std::vector<TrayItem>* known)
{
    // These pointers lead into the known rows, which must stay unchanged while this runs.
    QHash<QUuid, const TrayItem*> knownStacks;
    if (known)
        for (const TrayItem& item : *known)
            if (item.isStack)
                knownStacks.insert(item.key, &item);
    QHash<QUuid, std::vector<TrayFile*>> stacks;
    for (TrayFile* f : files)
        if (f->stackId())
            stacks[*f->stackId()].push_back(f);
    std::vector<TrayItem> out;
    QSet<QUuid> emitted;
    for (TrayFile* f : files) {
        if (!f->stackId()) {
            out.push_back({f->id(), false, {f}, {}});
            continue;
        }
        const QUuid id = *f->stackId();
        if (emitted.contains(id))
            continue;
        emitted.insert(id);
        std::vector<TrayFile*> members = stacks.value(id);
        // A stack with the same members in the same order keeps its name, which saves working it
        // out again. Members are compared as pointers, so a renamed member does not show up here.
        if (const TrayItem* old = knownStacks.value(id); old && old->files == members) {
            out.push_back({id, true, std::move(members), old->name});
            continue;
        }
        std::vector<std::filesystem::path> paths;
        paths.reserve(members.size());
        for (TrayFile* m : members)
            paths.push_back(m->path());
        out.push_back({id, true, std::move(members), tray_rules::stackName(paths)});
    }
    return out;
}

void TrayItemsModel::update(const std::vector<TrayFile*>& files, bool relabel)
{
    // Signalled ahead of the row changes, so a view reacting to them can already read the new
    // animation.
    if (animation_.noteChange())
        Q_EMIT lastAnimationChanged();
    // Files added at the end in new stacks only add rows at the end: no pass over the rest.
    if (!relabel && files.size() > files_.size() && std::equal(files_.begin(), files_.end(), files.begin())) {
        const std::vector<TrayFile*> tail(files.begin() + std::ptrdiff_t(files_.size()), files.end());
        QSet<QUuid> stackKeys;
        for (const TrayItem& item : items_)
            if (item.isStack)
                stackKeys.insert(item.key);
        // A new file that joins an existing stack alters an earlier row, so it needs the full
        // pass.
        bool fresh = true;
        for (const TrayFile* f : tail)
            fresh = fresh && !(f->stackId() && stackKeys.contains(*f->stackId()));
        if (fresh) {
            std::vector<TrayItem> added = derive(tail);
            files_ = files;
            // The last index is inclusive: two rows added to five are rows 5 to 6.
            beginInsertRows({}, int(items_.size()), int(items_.size() + added.size()) - 1);
            items_.insert(items_.end(), std::make_move_iterator(added.begin()), std::make_move_iterator(added.end()));
            endInsertRows();
            return;
        }
    }
    files_ = files;
    // Relabelling passes no known rows, which forces every stack name to be made anew after paths
    // have changed.
    std::vector<TrayItem> next = derive(files, relabel ? nullptr : &items_);
    QHash<QUuid, qsizetype> nextIndex;
    nextIndex.reserve(qsizetype(next.size()));
    for (std::size_t i = 0; i < next.size(); ++i)
        nextIndex.insert(next[i].key, qsizetype(i));

    // Removals, as runs from the end.
    for (qsizetype i = qsizetype(items_.size()) - 1; i >= 0;) {
        if (nextIndex.contains(items_[std::size_t(i)].key)) {
            --i;
            continue;
        }
        qsizetype first = i;
        while (first > 0 && !nextIndex.contains(items_[std::size_t(first - 1)].key))
            --first;
        // Working from the end keeps the indexes still to visit valid. If rows 1, 2 and 4 of five
        // are gone, row 4 is removed first, then 1 to 2 in one step.
        beginRemoveRows({}, int(first), int(i));
        items_.erase(items_.begin() + first, items_.begin() + i + 1);
        endRemoveRows();
        i = first - 1;
    }
    // What stays must keep its order, else a reset is the honest answer.
    qsizetype last = -1;
    for (const TrayItem& item : items_) {
        const qsizetype at = nextIndex.value(item.key);
        // Every remaining key is in nextIndex by now. New positions 0, 2, 3 are in order and go
        // on; 0, 2, 1 lead to a reset.
        if (at < last) {
            beginResetModel();
            items_ = std::move(next);
            endResetModel();
            return;
        }
        last = at;
    }
    // Insertions, as runs, front to back; changed contents of kept rows.
    std::size_t row = 0;
    for (std::size_t i = 0; i < next.size();) {
        // With the order settled, both lists are walked together. For rows A, C and wanted rows A,
        // B, C, A is kept, B is inserted at row 1 and C is matched at row 2.
        if (row < items_.size() && items_[row].key == next[i].key) {
            TrayItem& kept = items_[row];
            // This has to be compared before the move below empties next[i].
            const bool changed = kept.files != next[i].files || kept.name != next[i].name;
            kept = std::move(next[i]);
            if (changed)
                Q_EMIT dataChanged(index(int(row)), index(int(row)));
            ++row;
            ++i;
            continue;
        }
        std::size_t end = i;
        // The run of new rows ends at the key of the current kept row, or at the end of the list
        // when no kept row is left.
        while (end < next.size() && (row >= items_.size() || items_[row].key != next[end].key))
            ++end;
        beginInsertRows({}, int(row), int(row + (end - i) - 1));
        items_.insert(items_.begin() + std::ptrdiff_t(row), std::make_move_iterator(next.begin() + std::ptrdiff_t(i)),
                      std::make_move_iterator(next.begin() + std::ptrdiff_t(end)));
        endInsertRows();
        row += end - i;
        i = end;
    }
}

QEasingCurve TrayItemsModel::filesEasing() const
{
    QEasingCurve curve;
    // The curve takes a plain function pointer, so the spring has to be reachable without captured
    // state.
    curve.setCustomType(&filesProgress);
    return curve;
}

int TrayItemsModel::filesDuration() const
{
    // Rounded to whole milliseconds. It has to come from the same settling time that filesProgress
    // scales by, or the spring would play at the wrong speed.
    return int(std::lround(kTrayFilesSpring.settlingDuration() * 1000.0));
}

int TrayItemsModel::rowCount(const QModelIndex& parent) const
{
    // The list is flat, so a valid parent has no children.
    return parent.isValid() ? 0 : int(items_.size());
}

QVariant TrayItemsModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= int(items_.size()))
        return {};
    const TrayItem& item = items_[std::size_t(index.row())];
    switch (role) {
    case KeyRole:
        return item.key.toString(QUuid::WithoutBraces);
    case IsStackRole:
        return item.isStack;
    case FileRole:
        return QVariant::fromValue<QObject*>(item.files.empty() ? nullptr : item.files.front());
    case FilesRole: {
        QVariantList list;
        for (TrayFile* f : item.files)
            list.append(QVariant::fromValue<QObject*>(f));
        return list;
    }
    case NameRole:
    case Qt::DisplayRole:
        // A loose row stores no name of its own; derive gives it exactly one file, so front() is
        // there to be asked.
        return item.isStack ? item.name : item.files.front()->name();
    case CountRole:
        return int(item.files.size());
    }
    return {};
}

QHash<int, QByteArray> TrayItemsModel::roleNames() const
{
    // QML delegates bind to these names, so changing one here means changing the delegates that
    // use it.
    return {{KeyRole, "key"}, {IsStackRole, "isStack"}, {FileRole, "file"},
            {FilesRole, "files"}, {NameRole, "name"}, {CountRole, "count"}};
}

} // namespace tarvik
