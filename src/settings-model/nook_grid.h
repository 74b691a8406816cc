#pragma once

// Grid units and the calendar event value .
//
// Sizes of the Nook, its widgets, the tray page and the drop area are stored as whole
// numbers of grid cells; views draw one cell as kPointsPerCell points in width and height.

#include "codec/json_codec.h"

#include <QDateTime>
#include <QHashFunctions>
#include <QString>

#include <compare>
#include <optional>

namespace tarvik {

namespace NookGrid {

// Points per grid cell, in width and in height.
inline constexpr double kPointsPerCell = 50.0;

// One count of grid cells. Stored as {"value": <integer>}; the member is required and
// must be an integer (5.5 or "5" fail the record that holds the point).
struct Point {
    qint64 value = 0;

    // A floating-point view for controls that work with doubles. Writing keeps the
    // integer part (truncated toward zero). A non-finite or out-of-range number
    // saturates instead of being undefined behaviour: NaN gives 0, +inf and
    // huge values the largest Int, -inf and huge negatives the smallest.
    double doubleValue() const { return double(value); }
    void setDoubleValue(double v) { value = json::saturatingCast<qint64>(v); }

    bool operator==(const Point&) const = default;
    auto operator<=>(const Point&) const = default;

    static constexpr auto fields() { return std::tuple{json::field("value", &Point::value)}; }
};

// A width and a height in cells; stored as {"height": Point, "width": Point}. Not ordered.
struct Size {
    Point width;
    Point height;

    static constexpr Size cells(qint64 width, qint64 height) { return Size{Point{width}, Point{height}}; }

    bool operator==(const Size&) const = default;

    static constexpr auto fields()
    {
        return std::tuple{json::field("width", &Size::width), json::field("height", &Size::height)};
    }
};

inline size_t qHash(const Point& p, size_t seed = 0) noexcept
{
    return ::qHash(p.value, seed);
}

// Feeds the width, then the height.
inline size_t qHash(const Size& s, size_t seed = 0) noexcept
{
    return qHashMulti(seed, s.width.value, s.height.value);
}

} // namespace NookGrid

// A calendar event value of its own, for previews that show an event without the
// calendar store (the settings pane's mock top bar makes one with id "mock-event").
// Its fields are fixed when it is made; it is neither stored nor compared.
class NookEvent {
public:
    NookEvent(QString id, QDateTime startDate, QDateTime endDate, QString title,
              std::optional<QString> notes = std::nullopt)
        : id_(std::move(id)), startDate_(std::move(startDate)), endDate_(std::move(endDate)),
          title_(std::move(title)), notes_(std::move(notes))
    {
    }

    const QString& id() const { return id_; }
    const QDateTime& startDate() const { return startDate_; }
    const QDateTime& endDate() const { return endDate_; }
    const QString& title() const { return title_; }
    const std::optional<QString>& notes() const { return notes_; }

private:
    QString id_;
    QDateTime startDate_;
    QDateTime endDate_;
    QString title_;
    std::optional<QString> notes_;
};

} // namespace tarvik
