#pragma once

#include "glass/renderer/backdrop/glass_material.h"

#include <QJSValue>
#include <QPainterPath>
#include <QPointer>
#include <QQuickPaintedItem>
#include <QtQml/qqmlregistration.h>

namespace tarvik {

// A painted glass item: follows the wallpaper, its window's place and its own geometry,
// and takes no pointer events (clicks reach what lies below).
class GlassPaintedItem : public QQuickPaintedItem {
    Q_OBJECT
public:
    explicit GlassPaintedItem(QQuickItem* parent = nullptr);

protected:
    // The material this item draws, if any; its sample is refreshed before each paint.
    virtual bool usesMaterial() const { return false; }
    virtual GlassMaterialKind materialKind() const { return GlassMaterialKind::ultraThin; }
    const MaterialSample& materialSample() const { return sample_; }

    void geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) override;
    void itemChange(ItemChange change, const ItemChangeData& value) override;
    void updatePolish() override;

    void refresh();

private:
    void watchWindow();
    void followOrigin();

    MaterialSample sample_;
    QList<QMetaObject::Connection> windowWatch_;
};

// The built-in pane of a glass backdrop: the window-colour pane (with its border under
// increased contrast) or the material, in a rounded rectangle.
class BuiltInGlassPane : public GlassPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(qreal cornerRadius READ cornerRadius WRITE setCornerRadius NOTIFY cornerRadiusChanged)
    Q_PROPERTY(QJSValue radiusProvider READ radiusProvider WRITE setRadiusProvider NOTIFY radiusProviderChanged)
    Q_PROPERTY(bool accessible READ accessible WRITE setAccessible NOTIFY accessibleChanged)
    Q_PROPERTY(bool increasedContrast READ increasedContrast WRITE setIncreasedContrast NOTIFY increasedContrastChanged)
    Q_PROPERTY(Material material READ material WRITE setMaterial NOTIFY materialChanged)
    // The radius drawn at the current size; -1 when nothing is drawn.
    Q_PROPERTY(qreal shownRadius READ shownRadius NOTIFY shownRadiusChanged)
public:
    enum class Material { UltraThin, Sidebar };
    Q_ENUM(Material)

    explicit BuiltInGlassPane(QQuickItem* parent = nullptr);

    qreal cornerRadius() const { return cornerRadius_; }
    void setCornerRadius(qreal r);
    QJSValue radiusProvider() const { return radiusProvider_; }
    void setRadiusProvider(const QJSValue& provider);
    bool accessible() const { return accessible_; }
    void setAccessible(bool on);
    bool increasedContrast() const { return increasedContrast_; }
    void setIncreasedContrast(bool on);
    Material material() const { return material_; }
    void setMaterial(Material m);
    qreal shownRadius() const { return shownRadius_; }

    void paint(QPainter* painter) override;

Q_SIGNALS:
    void cornerRadiusChanged();
    void radiusProviderChanged();
    void accessibleChanged();
    void increasedContrastChanged();
    void materialChanged();
    void shownRadiusChanged();

protected:
    bool usesMaterial() const override { return !accessible_; }
    GlassMaterialKind materialKind() const override;
    void geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) override;

private:
    void recomputeRadius();

    qreal cornerRadius_ = 0;
    QJSValue radiusProvider_;
    bool accessible_ = false;
    bool increasedContrast_ = false;
    Material material_ = Material::UltraThin;
    qreal shownRadius_ = -1;
};

// A capsule filled white at 12 % with a 0.5-point inner border at 20 %.
class PublicGlassCapsule : public GlassPaintedItem {
    Q_OBJECT
    QML_ELEMENT
public:
    using GlassPaintedItem::GlassPaintedItem;
    void paint(QPainter* painter) override;
};

// A rounded rectangle filled white at 12 %, sized to `rect` and centred on its centre.
class PublicGlassLiveRect : public GlassPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QRectF rect READ rect WRITE setRect NOTIFY rectChanged)
    Q_PROPERTY(qreal cornerRadius READ cornerRadius WRITE setCornerRadius NOTIFY cornerRadiusChanged)
public:
    using GlassPaintedItem::GlassPaintedItem;
    QRectF rect() const { return rect_; }
    void setRect(const QRectF& r);
    qreal cornerRadius() const { return cornerRadius_; }
    void setCornerRadius(qreal r);
    void paint(QPainter* painter) override;

Q_SIGNALS:
    void rectChanged();
    void cornerRadiusChanged();

private:
    QRectF rect_;
    qreal cornerRadius_ = 0;
};

// A shape a view hands to a glass fill from QML: its outline for the rectangle it fills.
// `changed` asks the fill to trace it again.
class GlassShape : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the views that own the shape")
public:
    using QObject::QObject;
    virtual QPainterPath path(const QRectF& rect) const = 0;

Q_SIGNALS:
    void changed();
};

// The sidebar material, widened by 24 points at each side, clipped to a shape (`shape`
// traced in the item's bounds, else an outline path in item coordinates, else the item's
// rounded rectangle).
class PublicGlassShapeFill : public GlassPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QPainterPath outline READ outline WRITE setOutline NOTIFY outlineChanged)
    Q_PROPERTY(tarvik::GlassShape* shape READ shape WRITE setShape NOTIFY shapeChanged)
    Q_PROPERTY(qreal cornerRadius READ cornerRadius WRITE setCornerRadius NOTIFY cornerRadiusChanged)
public:
    using GlassPaintedItem::GlassPaintedItem;
    QPainterPath outline() const { return outline_; }
    void setOutline(const QPainterPath& path);
    GlassShape* shape() const { return shape_; }
    void setShape(GlassShape* shape);
    qreal cornerRadius() const { return cornerRadius_; }
    void setCornerRadius(qreal r);
    void paint(QPainter* painter) override;

Q_SIGNALS:
    void outlineChanged();
    void shapeChanged();
    void cornerRadiusChanged();

protected:
    bool usesMaterial() const override { return true; }
    GlassMaterialKind materialKind() const override { return GlassMaterialKind::sidebar; }

private:
    QPainterPath outline_;
    QPointer<GlassShape> shape_;
    QMetaObject::Connection shapeLink_;
    qreal cornerRadius_ = 0;
};

} // namespace tarvik
