#pragma once

#include "settings-model/model_enums.h"

#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace tarvik {

class UserDefaults;

// The pure rules of the Nook row and its editor: sizes, the drop slot, the commits and
// the catalogue's packing. Everything here is plain arithmetic on values.
namespace nook {

constexpr double kCellPoints = 50.0;

// Stored grid counts are trusted only within 1...100 cells; points are computed in double.
double cellsToPoints(qint64 cells);

// A kind's size in the row, read from its record now. The mirror always measures 3 x 2
// cells, wherever a size of it is used (row, placeholder, slots, floating copy).
QSizeF naturalSize(NookWidget kind, UserDefaults& store);
inline double slotWidth(NookWidget kind, UserDefaults& store) { return naturalSize(kind, store).width(); }

// The Nook's height (stored grid height x 50 + 25, rounded), the height of every preview.
double nookHeightPoints(qint64 heightCells);

// The first of each kind, in order: a hand-edited list never shows a kind twice.
std::vector<NookWidget> firstOfEach(const std::vector<NookWidget>& list);

std::optional<NookWidget> widgetNamed(const QString& name);
QString nameOf(NookWidget kind);
QStringList namesOf(const std::vector<NookWidget>& list);
std::vector<NookWidget> widgetsNamed(const QStringList& names);

// Where a dragged widget would land: the index among `slotWidths` (centred in
// `containerWidth`) for pointer `p`, none outside the drop zone.
std::optional<int> proposedIndex(QPointF p, double containerWidth, const std::vector<double>& slotWidths);

// A Nook widget dropped: every copy of `w` leaves; with an index it returns there.
std::vector<NookWidget> commitNookDrop(const std::vector<NookWidget>& stored, NookWidget w, std::optional<int> index);
// A catalogue tile dropped: none when nothing changes (no index, or `w` already listed).
std::optional<std::vector<NookWidget>> commitCatalogDrop(const std::vector<NookWidget>& stored, NookWidget w,
                                                          std::optional<int> index);

// The seven kinds the catalogue offers, in declaration order.
std::vector<NookWidget> catalogWidgets();
// Rows of catalogue positions: 96 pt between tiles, at most 1000 pt a row.
std::vector<std::vector<int>> catalogRows(const std::vector<double>& widths);

// One item of the row as laid out: a widget, or the placeholder of a dragged one.
struct LayoutItem {
    NookWidget widget;
    bool placeholder = false;
    QString key() const { return (placeholder ? QStringLiteral("placeholder-") : QStringLiteral("widget-")) + nameOf(widget); }
    bool operator==(const LayoutItem&) const = default;
};

struct DragFacts {
    NookWidget widget;
    bool fromNook = false;
};

// The row: `base` (the held layout or the stored order, duplicates already dropped) with
// the dragged widget collapsed at its old place and its placeholder where it would land.
std::vector<LayoutItem> layoutItems(const std::vector<NookWidget>& base, std::optional<DragFacts> drag,
                                    std::optional<int> proposed);

// Positions of the row's items among the visible widgets (placeholders and the dragged-out
// widget do not count); a placeholder's entry is `single`.
std::vector<ArrayPosition> positions(const std::vector<LayoutItem>& items, std::optional<NookWidget> draggedOut);

} // namespace nook
} // namespace tarvik
