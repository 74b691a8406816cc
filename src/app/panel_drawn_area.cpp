#include "app/panel_drawn_area.h"

#include "app/force_focusable_window.h"
#include "notch/view/notch_shape_presenter.h"
#include "notch/view/notch_shape_view.h"
#include "notch/view/notch_view_controller.h"

#include <QPainterPath>
#include <QQuickItem>
#include <QRegion>

namespace tarvik {

PanelDrawnArea::PanelDrawnArea(ForceFocusableWindow& window, QQuickItem* root, NotchViewController* controller)
    : QObject(&window), window_(&window)
{
    QQuickItem* notchView = root ? root->findChild<QQuickItem*>(QStringLiteral("notchView")) : nullptr;
    notch_ = root ? root->findChild<QQuickItem*>(QStringLiteral("notch")) : nullptr;
    if (!notch_)
        return;
    outline_ = notch_->findChild<NotchShapeView*>(QStringLiteral("notchOutline"));
    badge_ = notch_->findChild<QQuickItem*>(QStringLiteral("lockBadge"));
    badgeDrawn_ = badge_ ? badge_->findChild<QQuickItem*>(QStringLiteral("lockBadgeDrawn")) : nullptr;
    QObject* menu = notchView ? notchView->findChild<QObject*>(QStringLiteral("contextMenu")) : nullptr;
    QQuickItem* menuPart = menu ? menu->property("background").value<QQuickItem*>() : nullptr;
    if (!menuPart && menu)
        menuPart = menu->property("contentItem").value<QQuickItem*>();
    menuDrawn_ = menuPart ? menuPart->parentItem() : nullptr;
    follow(controller);
    update();
}

void PanelDrawnArea::follow(NotchViewController* controller)
{
    QQuickItem* outline = outline_.data();
    for (QQuickItem* item : {notch_.data(), notch_->parentItem(), outline}) {
        if (!item)
            continue;
        connect(item, &QQuickItem::xChanged, this, &PanelDrawnArea::update);
        connect(item, &QQuickItem::widthChanged, this, &PanelDrawnArea::update);
        connect(item, &QQuickItem::heightChanged, this, &PanelDrawnArea::update);
        connect(item, &QQuickItem::visibleChanged, this, &PanelDrawnArea::update);
    }
    if (menuDrawn_) {
        connect(menuDrawn_, &QQuickItem::xChanged, this, &PanelDrawnArea::update);
        connect(menuDrawn_, &QQuickItem::yChanged, this, &PanelDrawnArea::update);
        connect(menuDrawn_, &QQuickItem::widthChanged, this, &PanelDrawnArea::update);
        connect(menuDrawn_, &QQuickItem::heightChanged, this, &PanelDrawnArea::update);
    }
    for (QQuickItem* item : {outline, badge_.data(), badgeDrawn_.data(), menuDrawn_.data()}) {
        if (!item)
            continue;
        connect(item, &QQuickItem::opacityChanged, this, &PanelDrawnArea::update);
        connect(item, &QQuickItem::visibleChanged, this, &PanelDrawnArea::update);
    }
    if (badge_)
        connect(badge_, &QQuickItem::scaleChanged, this, &PanelDrawnArea::update);
    // The outline's curves follow the bloom at an unchanged size.
    if (controller && controller->shape())
        connect(controller->shape(), &NotchShapePresenter::presentedChanged, this, &PanelDrawnArea::update);
}

void PanelDrawnArea::update()
{
    if (!window_ || !notch_)
        return;
    // Shaped as drawn, so the desktop shows through beside the outline's curves and the
    // round badge too.
    QRegion region;
    const auto shown = [](QQuickItem* item) {
        return item && item->isVisible() && item->opacity() > 0 && item->width() > 0 && item->height() > 0;
    };
    if (shown(notch_) && shown(outline_)) {
        const QPainterPath body = outline_->itemTransform(nullptr, nullptr).map(outline_->path());
        for (const QPolygonF& part : body.toFillPolygons())
            region |= QRegion(part.toPolygon(), Qt::WindingFill);
        if (shown(badge_) && shown(badgeDrawn_)) {
            const QRectF rect = badge_->mapRectToScene(QRectF(QPointF(0, 0), badge_->size()));
            region |= QRegion(rect.toAlignedRect(), QRegion::Ellipse);
        }
    }
    if (shown(menuDrawn_))
        region |= menuDrawn_->mapRectToScene(QRectF(QPointF(0, 0), menuDrawn_->size())).toAlignedRect();
    window_->setDrawnArea(region);
}

} // namespace tarvik
