/*
 * Works out sizes, drop slots and the contents of the Nook row as functions that keep no state;
 * naturalSize alone reads a store. Cell counts become points through cellsToPoints, so its limits
 * hold for widths and heights alike. During a drag proposedIndex turns the pointer into an index,
 * layoutItems builds the row with that index, and positions labels the items it returns. On a drop
 * the two commit functions return a new list and leave the stored one as it was.
 */
#include "nook_rules.h"

#include "codec/json_codec.h"
#include "platform/user_defaults.h"

#include <algorithm>
#include <cmath>

namespace tarvik::nook {

double cellsToPoints(qint64 cells)
{
    // A stored 0 or negative count still gives one cell (50 pt), and 500 gives 100 cells (5000
    // pt).
    return double(std::clamp<qint64>(cells, 1, 100)) * kCellPoints;
}

QSizeF naturalSize(NookWidget kind, UserDefaults& store)
{
    if (kind == NookWidget::mirror)
        return {3 * kCellPoints, 2 * kCellPoints};
    const NookGrid::Size size = currentSettings(kind, store).size();
    return {cellsToPoints(size.width.value), cellsToPoints(size.height.value)};
}

double nookHeightPoints(qint64 heightCells)
{
    // Because of the clamp, 3 cells give 175 pt and 0 cells give 75 pt, not 25.
    return std::round(cellsToPoints(heightCells) + 25.0);
}

std::vector<NookWidget> firstOfEach(const std::vector<NookWidget>& list)
{
    std::vector<NookWidget> out;
    for (NookWidget w : list)
        if (std::find(out.begin(), out.end(), w) == out.end())
            out.push_back(w);
    return out;
}

std::optional<NookWidget> widgetNamed(const QString& name)
{
    return json::fromRawValue<NookWidget>(name);
}

QString nameOf(NookWidget kind)
{
    return QString::fromLatin1(json::rawValue(kind));
}

QStringList namesOf(const std::vector<NookWidget>& list)
{
    QStringList names;
    for (NookWidget w : list)
        names << nameOf(w);
    return names;
}

std::vector<NookWidget> widgetsNamed(const QStringList& names)
{
    std::vector<NookWidget> out;
    // Unknown names are skipped, so the result can be shorter than `names` and its indices need
    // not match. Duplicates stay in.
    for (const QString& n : names)
        if (auto w = widgetNamed(n))
            out.push_back(*w);
    return out;
}

std::optional<int> proposedIndex(QPointF p, double containerWidth, const std::vector<double>& slotWidths)
{
    // NaN fails every comparison, so without this test it would slip past the edge checks below
    // and yield an index.
    if (!std::isfinite(p.x()) || !std::isfinite(p.y()) || !std::isfinite(containerWidth))
        return std::nullopt;
    double total = 0;
    for (double w : slotWidths)
        total += w;
    // The zone is the slots' total width, at least 160 pt, centred and widened by 56 pt on both
    // sides. A 600 pt container with slots of 100 and 150 gives left = 175 - 56 = 119 and right =
    // 119 + 250 + 112 = 481.
    const double zone = slotWidths.empty() ? 160.0 : std::max(160.0, total);
    const double left = (containerWidth - zone) * 0.5 - 56.0;
    const double right = left + zone + 112.0;
    // Left and top edges are inside, right and bottom edges outside.
    if (p.x() < left || p.x() >= right || p.y() < 0 || p.y() >= 210.0)
        return std::nullopt;
    if (slotWidths.empty())
        return 0;
    // The pointer lands before the first slot whose middle lies to its right. With those numbers
    // the slots start at 175 and have their middles at 225 and 350, so x = 300 gives index 1 and x
    // = 400 gives 2, the end.
    double x = (containerWidth - total) * 0.5;
    for (size_t i = 0; i < slotWidths.size(); ++i) {
        if (x + slotWidths[i] * 0.5 > p.x())
            return int(i);
        x += slotWidths[i];
    }
    return int(slotWidths.size());
}

std::vector<NookWidget> commitNookDrop(const std::vector<NookWidget>& stored, NookWidget w, std::optional<int> index)
{
    std::vector<NookWidget> out;
    // The widget leaves before the index is applied, so the index counts the others only: dropping
    // A at 2 in A, B, C gives B, C, A.
    for (NookWidget e : stored)
        if (e != w)
            out.push_back(e);
    if (index)
        out.insert(out.begin() + std::clamp<qint64>(*index, 0, qint64(out.size())), w);
    return out;
}

std::optional<std::vector<NookWidget>> commitCatalogDrop(const std::vector<NookWidget>& stored, NookWidget w,
                                                          std::optional<int> index)
{
    // Checked against the stored list, which the commit changes: never two of one kind.
    if (!index || std::find(stored.begin(), stored.end(), w) != stored.end())
        return std::nullopt;
    std::vector<NookWidget> out = stored;
    out.insert(out.begin() + std::clamp<qint64>(*index, 0, qint64(out.size())), w);
    return out;
}

std::vector<NookWidget> catalogWidgets()
{
    std::vector<NookWidget> out;
    for (NookWidget w : json::allCases<NookWidget>())
        if (isAvailable(w))
            out.push_back(w);
    return out;
}

std::vector<std::vector<int>> catalogRows(const std::vector<double>& widths)
{
    constexpr double kLimit = 1000, kGap = 96;
    std::vector<std::vector<int>> rows;
    std::vector<int> current;
    double running = 0;
    for (size_t i = 0; i < widths.size(); ++i) {
        // The gap counts only between tiles of one row. Widths 400, 400 and 300 run to 400, 896
        // and 1292, so the third tile opens a new row at 300.
        running = current.empty() ? running + widths[i] : running + widths[i] + kGap;
        if (running <= kLimit) {
            current.push_back(int(i));
        } else {
            // `current` is empty here only when the very first tile is wider than the limit; the
            // test keeps an empty row out. A tile that is too wide gets a row to itself.
            if (!current.empty())
                rows.push_back(current);
            current = {int(i)};
            running = widths[i];
        }
    }
    if (!current.empty())
        rows.push_back(current);
    return rows;
}

std::vector<LayoutItem> layoutItems(const std::vector<NookWidget>& base, std::optional<DragFacts> drag,
                                    std::optional<int> proposed)
{
    std::vector<LayoutItem> out;
    if (!drag) {
        for (NookWidget w : base)
            out.push_back({w});
        return out;
    }
    // Only a drag that began in the Nook takes its widget out of the row; a catalogue drag leaves
    // `base` whole and just adds a placeholder.
    const std::optional<NookWidget> draggedOut = drag->fromNook ? std::optional(drag->widget) : std::nullopt;
    for (NookWidget w : base)
        if (w != draggedOut)
            out.push_back({w});
    const qint64 n = qint64(out.size());
    const auto at = std::find(base.begin(), base.end(), drag->widget);
    const bool outInBase = draggedOut && at != base.end();
    const qint64 oldIndex = at - base.begin();
    // With no proposed slot, the placeholder of a Nook widget holds its old place.
    if (proposed)
        out.insert(out.begin() + std::clamp<qint64>(*proposed, 0, n), LayoutItem{drag->widget, true});
    else if (outInBase)
        out.insert(out.begin() + std::min(oldIndex, n), LayoutItem{drag->widget, true});
    // The widget goes in after the placeholder, at its old index in the list as it now stands.
    // Dragging A out of A, B, C with slot 1 proposed gives B, [A], C and then A, B, [A], C, where
    // [A] is the placeholder.
    if (outInBase)
        out.insert(out.begin() + std::min(oldIndex, qint64(out.size())), LayoutItem{drag->widget});
    return out;
}

std::vector<ArrayPosition> positions(const std::vector<LayoutItem>& items, std::optional<NookWidget> draggedOut)
{
    std::vector<int> visible;
    for (size_t i = 0; i < items.size(); ++i)
        if (!items[i].placeholder && items[i].widget != draggedOut)
            visible.push_back(int(i));
    // Skipped items keep `single`. For A, B, [A], C with A dragged out, the visible indices are 1
    // and 3, so B becomes first and C last.
    std::vector<ArrayPosition> out(items.size(), ArrayPosition::single);
    for (size_t v = 0; v < visible.size(); ++v) {
        ArrayPosition p = ArrayPosition::first;
        if (visible.size() == 1)
            p = ArrayPosition::single;
        else if (v + 1 == visible.size())
            p = ArrayPosition::last;
        else if (v != 0)
            p = ArrayPosition::middle;
        out[size_t(visible[v])] = p;
    }
    return out;
}

} // namespace tarvik::nook
