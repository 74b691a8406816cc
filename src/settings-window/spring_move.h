#pragma once

#include <QList>
#include <QPointF>
#include <QRectF>

#include <optional>

namespace tarvik::spring_move {

// Everything here is in y-up screen coordinates; angles count counter-clockwise.

// The strip across the top of a frame, half as high as its title bar.
QRectF titleBand(const QRectF& frame, double titleBarHeight);

// The first outline that covers at least 85 % of the band.
std::optional<QRectF> coveringOutline(const QRectF& band, const QList<QRectF>& outlines);

// A candidate band is free when the outline misses it or leaves a quarter of its width.
bool bandIsFree(const QRectF& band, const QRectF& outline);

enum class Family { upward, downward };

struct Found {
    int distance = 0;
    QRectF frame;
};

// The family's shortest free move of `frame`; among equally short ones the first angle.
// With bounds, an angle is given up once the band leaves them.
std::optional<Found> search(Family family, const QRectF& frame, double titleBarHeight, const QRectF& outline,
                            const std::optional<QRectF>& bounds);

struct Choice {
    QRectF frame;
    bool wentDown = false;
};

// The preferred family (upward after a move down) wins unless it is more than 1.6 times
// as far as the other.
std::optional<Choice> choose(const QRectF& current, const std::optional<Found>& up, const std::optional<Found>& down,
                             bool lastWentDown);

// Control point of the curved path, 22 % of the distance off the line to `side`'s side.
QPointF controlPoint(QPointF start, QPointF end, int side);

struct PathPoint {
    QPointF point;
    bool done = false;
};
// Where the window is `elapsed` seconds into the move: a spring of response 0.55 s and
// damping 0.72 along the quadratic curve, exactly at `end` once settled.
PathPoint pointAt(QPointF start, QPointF control, QPointF end, double elapsed);

// Rounded to whole device pixels, halves away from zero.
QPointF snapToPixels(QPointF point, double scale);

} // namespace tarvik::spring_move
