/*
 * Turns the widget names from the settings and, while editing, the session's drag into the rows
 * the Nook shows. A changed input ends in rebuild(), which has rowsFor() work out the wanted rows
 * and apply() bring the current ones to them in small steps. The session keeps the drag state;
 * this code only reads it, along with the animation a change was made in. One change must be
 * finished before the next begins, which is what applying_ and changeAgain_ are for.
 */
#include "nook_row_model.h"

#include "nook/widget_edit_session.h"

#include <algorithm>
#include <utility>

namespace tarvik {

NookRowModel::NookRowModel(QObject* parent) : QAbstractListModel(parent) {}

int NookRowModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(rows_.size());
}

QVariant NookRowModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= int(rows_.size()))
        return {};
    const Row& r = rows_[size_t(index.row())];
    switch (role) {
    case KeyRole: return r.item.key();
    case WidgetRole: return nook::nameOf(r.item.widget);
    case PlaceholderRole: return r.item.placeholder;
    case PositionRole: return r.position;
    case CollapsedRole: return r.collapsed;
    case DividerRole: return r.divider;
    case RemovalPreviewRole: return r.removalPreview;
    default: return {};
    }
}

QHash<int, QByteArray> NookRowModel::roleNames() const
{
    return {{KeyRole, "key"},           {WidgetRole, "widget"},     {PlaceholderRole, "placeholder"},
            {PositionRole, "position"}, {CollapsedRole, "collapsed"}, {DividerRole, "divider"},
            {RemovalPreviewRole, "removalPreview"}};
}

void NookRowModel::setEnabledWidgets(const QStringList& list)
{
    if (list == enabledWidgets_)
        return;
    enabledWidgets_ = list;
    Q_EMIT enabledWidgetsChanged();
    // The stored order has arrived: a held one gives way, and the row moves to it once.
    if (session_) {
        // releaseHeldLayout() emits heldLayoutChanged at once, and the slot from setSession()
        // would rebuild with the session's animation. The rebuild below would then find equal
        // rows, and the stored order's spring would be lost.
        const bool was = std::exchange(takingStoredOrder_, true);
        session_->releaseHeldLayout();
        takingStoredOrder_ = was;
    }
    rebuild(session_ && session_->isCommitting() ? AnimationSpec{} : storedOrderAnimation());
}

QObject* NookRowModel::session() const
{
    return session_.data();
}

void NookRowModel::setSession(QObject* object)
{
    auto* session = qobject_cast<WidgetEditSession*>(object);
    if (session == session_)
        return;
    if (session_)
        disconnect(session_, nullptr, this, nullptr);
    session_ = session;
    if (session) {
        // The session notes its animation before it emits, so lastAnimation() read inside the slot
        // belongs to the very change being announced.
        for (auto signal : {&WidgetEditSession::draggedChanged, &WidgetEditSession::proposedNookIndexChanged,
                            &WidgetEditSession::heldLayoutChanged})
            connect(session, signal, this, [this] {
                if (!takingStoredOrder_ && session_)
                    rebuild(session_->lastAnimation());
            });
    }
    Q_EMIT sessionChanged();
    rebuild();
}

void NookRowModel::setEditing(bool editing)
{
    if (editing == editing_)
        return;
    editing_ = editing;
    Q_EMIT editingChanged();
    rebuild();
}

void NookRowModel::setShowDividers(bool show)
{
    if (show == showDividers_)
        return;
    showDividers_ = show;
    Q_EMIT showDividersChanged();
    rebuild();
}

std::vector<NookRowModel::Row> NookRowModel::rowsFor(const std::vector<NookWidget>& stored,
                                                     const WidgetEditSession* session, bool showDividers)
{
    // A held layout stands in for the stored one, so a dropped widget stays in its new place until
    // the settings catch up.
    std::vector<NookWidget> base = session && session->heldLayout() ? *session->heldLayout() : stored;
    base = nook::firstOfEach(base);
    std::optional<nook::DragFacts> drag;
    std::optional<NookWidget> draggedOut;
    if (session && session->dragged()) {
        drag = nook::DragFacts{session->dragged()->widget, session->dragged()->fromNook};
        if (drag->fromNook)
            draggedOut = drag->widget;
    }
    // The session's reset() clears the dragged widget before the index, and the row is rebuilt in
    // between. An index without a drag is therefore passed on as none.
    const std::optional<int> proposed = session ? session->proposedNookIndex() : std::nullopt;
    const std::vector<nook::LayoutItem> items = nook::layoutItems(base, drag, drag ? proposed : std::nullopt);
    const std::vector<ArrayPosition> positions = nook::positions(items, draggedOut);
    std::vector<Row> rows;
    for (size_t i = 0; i < items.size(); ++i) {
        Row r{items[i], int(positions[i])};
        // For a drag that did not start in the Nook, draggedOut is empty and equals no widget, so
        // no row collapses.
        r.collapsed = !items[i].placeholder && items[i].widget == draggedOut;
        r.divider = !items[i].placeholder && !r.collapsed && showDividers
                 && positions[i] != ArrayPosition::single && positions[i] != ArrayPosition::last;
        // `!proposed` asks whether there is an index at all; 0, the first slot, counts as one.
        r.removalPreview = items[i].placeholder && draggedOut && !proposed;
        rows.push_back(r);
    }
    return rows;
}

void NookRowModel::rebuild(const AnimationSpec& animation)
{
    // A delegate that goes with a row may change what the row shows (the dragged widget's
    // surface ends its drag as it is destroyed); a view cannot follow a change made inside
    // another, so that one follows once this one is done.
    if (applying_) {
        // A later request replaces an earlier one: rowsFor() reads the inputs afresh in each pass,
        // so one more pass covers both.
        changeAgain_ = animation;
        return;
    }
    applying_ = true;
    std::optional<AnimationSpec> next = animation;
    while (next) {
        apply(rowsFor(nook::widgetsNamed(enabledWidgets_), editing_ ? session_.data() : nullptr, showDividers_),
              *next);
        next = std::exchange(changeAgain_, std::nullopt);
    }
    applying_ = false;
}

// Edits rows_ in place, announcing each step to the views. Going from A, B, C to C, A, D removes
// B, finds C at 1 and moves it to 0, leaves A at 1 and inserts D at 2.
void NookRowModel::apply(const std::vector<Row>& next, const AnimationSpec& animation)
{
    if (next == rows_)
        return;
    lastAnimation_ = animation;
    const bool wasEmpty = rows_.empty();
    const auto keyAt = [](const std::vector<Row>& rows, size_t i) { return rows[i].item; };
    // Rows whose key is gone leave first, from the back.
    for (int i = int(rows_.size()) - 1; i >= 0; --i) {
        const bool kept = std::any_of(next.begin(), next.end(),
                                      [&](const Row& r) { return r.item == rows_[size_t(i)].item; });
        if (!kept) {
            beginRemoveRows({}, i, i);
            rows_.erase(rows_.begin() + i);
            endRemoveRows();
        }
    }
    // At the start of each turn the rows before i already match `next`, so the search below begins
    // at i.
    for (size_t i = 0; i < next.size(); ++i) {
        if (i < rows_.size() && keyAt(rows_, i) == next[i].item) {
            if (!(rows_[i] == next[i])) {
                rows_[i] = next[i];
                Q_EMIT dataChanged(index(int(i)), index(int(i)));
            }
            continue;
        }
        const auto at = std::find_if(rows_.begin() + qsizetype(i), rows_.end(),
                                     [&](const Row& r) { return r.item == next[i].item; });
        if (at != rows_.end()) {
            const int from = int(at - rows_.begin());
            // Row i has a different item, so the one found lies behind it: this is a move towards
            // the front, and i is the row it lands before. Qt refuses a move onto the same place.
            beginMoveRows({}, from, from, {}, int(i));
            // Copied first, as erase() invalidates `at`.
            const Row moved = *at;
            rows_.erase(at);
            rows_.insert(rows_.begin() + qsizetype(i), moved);
            endMoveRows();
            // The move carries the old contents; what differs in them is announced once the move
            // is complete.
            if (!(rows_[i] == next[i])) {
                rows_[i] = next[i];
                Q_EMIT dataChanged(index(int(i)), index(int(i)));
            }
        } else {
            beginInsertRows({}, int(i), int(i));
            rows_.insert(rows_.begin() + qsizetype(i), next[i]);
            endInsertRows();
        }
    }
    if (wasEmpty != rows_.empty())
        Q_EMIT emptyChanged();
}

} // namespace tarvik
