#pragma once

#include "glass/renderer/backdrop/glass_painted_items.h"

#include <QPointer>
#include <QQuickPaintedItem>
#include <QtQml/qqmlregistration.h>

namespace tarvik {

class NotchSurface;

// One outline of the notch's surface, traced in the item's bounds at the presented pose
// and filled: the classic notch, the black glass bubble, the introduction's ink veil, or
// the inset bubble the decorations are cut to.
class NotchSurfaceShape : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    Q_MOC_INCLUDE("notch/glass-views/notch_surface.h")
    Q_PROPERTY(tarvik::NotchSurface* surface READ surface WRITE setSurface NOTIFY surfaceChanged)
    Q_PROPERTY(Role role READ role WRITE setRole NOTIFY roleChanged)
    Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY colorChanged)
public:
    enum class Role { Classic, Bubble, InkVeil, InsetBubble };
    Q_ENUM(Role)

    explicit NotchSurfaceShape(QQuickItem *parent = nullptr);

    NotchSurface *surface() const { return surface_; }
    void setSurface(NotchSurface *surface);
    Role role() const { return role_; }
    void setRole(Role role);
    QColor color() const { return color_; }
    void setColor(const QColor &color);

    // The outline in the item's own coordinates.
    QPainterPath path() const;
    void paint(QPainter *painter) override;

Q_SIGNALS:
    void surfaceChanged();
    void roleChanged();
    void colorChanged();

private:
    QPointer<NotchSurface> surface_;
    QMetaObject::Connection link_;
    Role role_ = Role::Bubble;
    QColor color_ = Qt::black;
};

// The glass fallback's outline: the bubble in a box padded by the shadow's room at the
// sides and bottom, as the surface stands.
class NotchBubbleBoxShape : public GlassShape {
    Q_OBJECT
    QML_ELEMENT
    Q_MOC_INCLUDE("notch/glass-views/notch_surface.h")
    Q_PROPERTY(tarvik::NotchSurface* surface READ surface WRITE setSurface NOTIFY surfaceChanged)
    Q_PROPERTY(double padding READ padding WRITE setPadding NOTIFY paddingChanged)
    Q_PROPERTY(QSizeF content READ content WRITE setContent NOTIFY contentChanged)
public:
    using GlassShape::GlassShape;

    NotchSurface *surface() const { return surface_; }
    void setSurface(NotchSurface *surface);
    double padding() const { return padding_; }
    void setPadding(double padding);
    QSizeF content() const { return content_; }
    void setContent(QSizeF content);

    QPainterPath path(const QRectF &rect) const override;

Q_SIGNALS:
    void surfaceChanged();
    void paddingChanged();
    void contentChanged();

private:
    QPointer<NotchSurface> surface_;
    QMetaObject::Connection link_;
    double padding_ = 0.0;
    QSizeF content_;
};

} // namespace tarvik
