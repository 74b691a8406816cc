#pragma once

#include <QColor>
#include <QPainterPath>
#include <QQuickPaintedItem>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace tarvik {

namespace note_shape {

// The radius of the one corner that meets the Nook's outer edge; <= 0 is square.
double outerRadius(bool transluscent, std::optional<double> lookPadding, std::optional<double> contentPadding);

struct Corners {
    double topLeft = 0;
    double topRight = 0;
    double bottomRight = 0;
    double bottomLeft = 0;
};
// `arrayPosition`: 0 first, 1 middle, 2 last, 3 single.
Corners corners(bool downScaled, bool selected, int arrayPosition, double outer);
// A rectangle with those corners; a radius <= 0 gives a square corner.
QPainterPath outline(const QRectF& rect, const Corners& corners);

} // namespace note_shape

// A card's outline: its fill (with an optional shadow below) and its hit area, from one
// path. Used as `containmentMask`, a point outside the rounded corners misses the card.
class NoteCardOutline : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool downScaled MEMBER downScaled_ NOTIFY shapeChanged)
    Q_PROPERTY(bool selected MEMBER selected_ NOTIFY shapeChanged)
    Q_PROPERTY(int arrayPosition MEMBER arrayPosition_ NOTIFY shapeChanged)
    // From the general settings; a padding is a number, or unset.
    Q_PROPERTY(bool transluscent MEMBER transluscent_ NOTIFY shapeChanged)
    Q_PROPERTY(QVariant contentPadding MEMBER contentPadding_ NOTIFY shapeChanged)
    Q_PROPERTY(QVariant glassContentPadding MEMBER glassContentPadding_ NOTIFY shapeChanged)
    Q_PROPERTY(QVariant classicContentPadding MEMBER classicContentPadding_ NOTIFY shapeChanged)
    Q_PROPERTY(QColor color MEMBER color_ NOTIFY shapeChanged)
    Q_PROPERTY(double outerRadius READ outerRadius NOTIFY shapeChanged)
public:
    explicit NoteCardOutline(QQuickItem* parent = nullptr);

    double outerRadius() const;
    QPainterPath path() const;

    void paint(QPainter* painter) override;
    Q_INVOKABLE bool contains(const QPointF& point) const override;

Q_SIGNALS:
    void shapeChanged();

private:
    bool downScaled_ = false;
    bool selected_ = false;
    int arrayPosition_ = 3;
    bool transluscent_ = false;
    QVariant contentPadding_;
    QVariant glassContentPadding_;
    QVariant classicContentPadding_;
    QColor color_ = Qt::transparent;
};

} // namespace tarvik
