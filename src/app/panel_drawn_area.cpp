/*
 * Gathers the shapes the panel's scene shows into one region and hands it to the window when one
 * of them moves, resizes, fades or hides. The constructor finds the items by object name and ties
 * their change signals to update, while the badge, the activity items and the menu are joined as
 * they come. Each update starts from an empty region, so a shape that has gone leaves nothing
 * behind. The rectangles of the activity halves are also kept apart, and the pointer model hears
 * of them only when they differ from the last ones.
 */
#include "app/panel_drawn_area.h"

#include "app/force_focusable_window.h"
#include "notch/interaction/notch_view_model.h"
#include "notch/view/notch_shape_presenter.h"
#include "notch/view/notch_shape_view.h"
#include "notch/view/notch_view_controller.h"

#include <QMetaProperty>
#include <QPainterPath>
#include <QQuickItem>
#include <QRegion>

#include <algorithm>

namespace tarvik {

// The window is the QObject parent and deletes this object. Without a notch the constructor
// returns before connecting anything, and update then does nothing. The closing update is needed
// because signals report only later changes.
PanelDrawnArea::PanelDrawnArea(ForceFocusableWindow& window, QQuickItem* root, NotchViewController* controller,
                               NotchViewModel* model)
    : QObject(&window), window_(&window), model_(model)
{
    QQuickItem* notchView = root ? root->findChild<QQuickItem*>(QStringLiteral("notchView")) : nullptr;
    notch_ = root ? root->findChild<QQuickItem*>(QStringLiteral("notch")) : nullptr;
    if (!notch_)
        return;
    outline_ = notch_->findChild<NotchShapeView*>(QStringLiteral("notchOutline"));
    heightGuide_ = notch_->findChild<QQuickItem*>(QStringLiteral("heightGuide"));
    hero_ = notchView ? notchView->findChild<QQuickItem*>(QStringLiteral("coverHero")) : nullptr;
    editor_ = notchView ? notchView->findChild<QQuickItem*>(QStringLiteral("editWidgetsSheet")) : nullptr;
    pullHint_ = notchView ? notchView->findChild<QQuickItem*>(QStringLiteral("editPullHint")) : nullptr;
    const char* sides[] = {"liveActivityLeft", "liveActivityRight"};
    for (int i = 0; i < 2; ++i) {
        QQuickItem* side = notch_->findChild<QQuickItem*>(QString::fromLatin1(sides[i]));
        // A side that is not found leaves null pointers, and that half is skipped everywhere.
        halves_[i].stack = side ? side->findChild<QQuickItem*>(QStringLiteral("liveActivityStack")) : nullptr;
        halves_[i].content = side ? side->findChild<QQuickItem*>(QStringLiteral("liveActivityContent")) : nullptr;
    }
    follow(controller);
    update();
}

// Called only once the notch is known, as it is dereferenced here without a check.
void PanelDrawnArea::follow(NotchViewController* controller)
{
    QQuickItem* outline = outline_.data();
    // The notch's parent is followed too: when it moves, the notch shifts in the scene without any
    // change to its own x.
    for (QQuickItem* item : {notch_.data(), notch_->parentItem(), outline}) {
        if (!item)
            continue;
        connect(item, &QQuickItem::xChanged, this, &PanelDrawnArea::update);
        connect(item, &QQuickItem::widthChanged, this, &PanelDrawnArea::update);
        connect(item, &QQuickItem::heightChanged, this, &PanelDrawnArea::update);
        connect(item, &QQuickItem::visibleChanged, this, &PanelDrawnArea::update);
    }
    if (hero_) {
        // These signals all take no arguments and so share one pointer type, which lets a single
        // loop connect them.
        for (auto signal : {&QQuickItem::xChanged, &QQuickItem::yChanged, &QQuickItem::widthChanged,
                            &QQuickItem::heightChanged, &QQuickItem::visibleChanged, &QQuickItem::opacityChanged})
            connect(hero_, signal, this, &PanelDrawnArea::update);
    }
    for (QQuickItem* item : {editor_.data(), pullHint_.data()}) {
        if (!item)
            continue;
        connect(item, &QQuickItem::visibleChanged, this, &PanelDrawnArea::update);
        connect(item, &QQuickItem::widthChanged, this, &PanelDrawnArea::update);
        connect(item, &QQuickItem::heightChanged, this, &PanelDrawnArea::update);
        connect(item, &QQuickItem::yChanged, this, &PanelDrawnArea::update);
    }
    for (QQuickItem* item : {outline, heightGuide_.data()})
        followShown(item);
    // The height guide takes its height when it is first made, as it shows.
    if (heightGuide_)
        connect(heightGuide_, &QQuickItem::heightChanged, this, &PanelDrawnArea::update);
    if (QQuickItem* presence = notch_->findChild<QQuickItem*>(QStringLiteral("lockBadgeTransition")))
        followGrowth(presence);
    // The badge is made when it first comes, and may be there already.
    if (QQuickItem* loader = notch_->findChild<QQuickItem*>(QStringLiteral("lockBadgeLoader"))) {
        // Qt's Loader has no public C++ class, so its signal is looked up by name; an item without
        // it gives -1 and is left alone. The receiving method must stay a slot, or the lookup on
        // this side fails.
        const QMetaObject* meta = loader->metaObject();
        const int loaded = meta->indexOfSignal("loaded()");
        if (loaded >= 0)
            connect(loader, meta->method(loaded), this, metaObject()->method(metaObject()->indexOfSlot("followBadge()")));
    }
    // Covers a badge made before the connection above, for which the loaded signal has already
    // gone by.
    followBadge();
    for (Half& half : halves_)
        followHalf(half);
    refreshHalves();
    // The outline's curves follow the bloom at an unchanged size.
    if (controller && controller->shape())
        connect(controller->shape(), &NotchShapePresenter::presentedChanged, this, &PanelDrawnArea::update);
}

void PanelDrawnArea::followBadge()
{
    QQuickItem* badge = notch_ ? notch_->findChild<QQuickItem*>(QStringLiteral("lockBadge")) : nullptr;
    // This may run more than once for the same badge; returning here keeps its signals from being
    // connected twice.
    if (!badge || badge == badge_)
        return;
    badge_ = badge;
    badgeDrawn_ = badge->findChild<QQuickItem*>(QStringLiteral("lockBadgeDrawn"));
    for (QQuickItem* item : {badge_.data(), badgeDrawn_.data()})
        followShown(item);
    connect(badge_, &QQuickItem::scaleChanged, this, &PanelDrawnArea::update);
    update();
}

void PanelDrawnArea::followShown(QQuickItem* item)
{
    // Null is accepted, so optional parts can be passed straight from a lookup.
    if (!item)
        return;
    connect(item, &QQuickItem::opacityChanged, this, &PanelDrawnArea::update);
    connect(item, &QQuickItem::visibleChanged, this, &PanelDrawnArea::update);
}

void PanelDrawnArea::followGrowth(QQuickItem* effect)
{
    // A scale-and-blur presence grows from three quarters of its size as it comes.
    const QMetaObject* meta = effect->metaObject();
    // An item without this property gives index -1 and an invalid property with no notify signal,
    // so nothing is connected. The scale of such an effect changes no width or height, so the size
    // signals alone would miss it.
    const QMetaProperty shown = meta->property(meta->indexOfProperty("shown"));
    if (shown.hasNotifySignal())
        connect(effect, shown.notifySignal(), this, metaObject()->method(metaObject()->indexOfSlot("update()")));
}

void PanelDrawnArea::followHalf(Half& half)
{
    if (!half.stack || !half.content)
        return;
    connect(half.stack, &QQuickItem::visibleChanged, this, &PanelDrawnArea::update);
    connect(half.stack, &QQuickItem::xChanged, this, &PanelDrawnArea::update);
    connect(half.stack, &QQuickItem::widthChanged, this, &PanelDrawnArea::update);
    connect(half.stack, &QQuickItem::heightChanged, this, &PanelDrawnArea::update);
    followGrowth(half.stack);
    // The loader's item comes and goes with the activity shown; its children are what it draws.
    connect(half.content, &QQuickItem::childrenChanged, this, &PanelDrawnArea::refreshHalves);
}

QQuickItem* PanelDrawnArea::Half::item() const
{
    // The first child is taken as the loaded item; the emptiness test comes first because
    // constFirst needs an element.
    return content && !content->childItems().isEmpty() ? content->childItems().constFirst() : nullptr;
}

void PanelDrawnArea::refreshHalves()
{
    for (Half& half : halves_) {
        // Only the item held now is watched. Without this, each change of children would add
        // another connection; disconnecting an empty handle the first time does nothing.
        disconnect(half.itemWatch);
        if (QQuickItem* drawn = half.item())
            half.itemWatch = connect(drawn, &QQuickItem::childrenRectChanged, this, &PanelDrawnArea::update);
    }
    update();
}

void PanelDrawnArea::setOpenMenu(QQuickItem* drawn)
{
    if (drawn == menu_)
        return;
    // The handles are kept so that exactly these connections are cut, and the menu before this one
    // no longer reshapes the window.
    for (const QMetaObject::Connection& c : std::as_const(menuWatch_))
        disconnect(c);
    menuWatch_.clear();
    menu_ = drawn;
    if (drawn) {
        for (auto signal : {&QQuickItem::xChanged, &QQuickItem::yChanged, &QQuickItem::widthChanged,
                            &QQuickItem::heightChanged, &QQuickItem::visibleChanged, &QQuickItem::opacityChanged})
            menuWatch_ << connect(drawn, signal, this, &PanelDrawnArea::update);
    }
    update();
}

QList<QRectF> PanelDrawnArea::drawnActivityRects() const
{
    QList<QRectF> rects;
    for (const Half& half : halves_) {
        if (!half.stack || !half.content || !half.stack->isVisible())
            continue;
        QQuickItem* drawn = half.item();
        if (!drawn)
            continue;
        // The item's own children, where it has any, are tighter than its column: the rest of
        // the column is transparent and would paint black on a desktop without a compositor.
        const QRectF children = drawn->childrenRect();
        // For example, an item 40 wide and 24 high with one 16 by 16 child gives the 16 by 16
        // rectangle; with no sized children the whole 40 by 24 counts.
        const QRectF local = children.isEmpty() ? drawn->boundingRect() : children;
        const QRectF scene = drawn->mapRectToScene(local);
        if (!scene.isEmpty())
            rects << scene;
    }
    return rects;
}

void PanelDrawnArea::update()
{
    if (!window_ || !notch_)
        return;
    // Shaped as drawn, so the desktop shows through beside the outline's curves and the
    // round badge too.
    QRegion region;
    // isVisible takes hidden ancestors into account, but opacity is the item's own value. Parts
    // inside the notch are therefore tested together with it below, since a notch faded to zero
    // hides them while their own opacity stays 1.
    const auto shown = [](QQuickItem* item) {
        return item && item->isVisible() && item->opacity() > 0 && item->width() > 0 && item->height() > 0;
    };
    const QList<QRectF> activities = shown(notch_) ? drawnActivityRects() : QList<QRectF>();
    for (const QRectF& rect : activities) {
        // Behind a half the window shows black without a compositor: a rounded tile reads as
        // part of the notch, not as a hole cut around a glyph.
        QPainterPath tile;
        // A half 24 high gets radius 4, one 9 high gets 3, so small tiles do not turn into pills.
        // The tile itself reaches one pixel beyond the half on each side.
        const double radius = std::min(4.0, rect.height() / 3.0);
        tile.addRoundedRect(rect.adjusted(-1, -1, 1, 1), radius, radius);
        region |= QRegion(tile.toFillPolygon().toPolygon(), Qt::WindingFill);
    }
    if (shown(notch_) && shown(outline_)) {
        // The path is in the outline's own coordinates; the transform brings it into the scene,
        // with scaling included. Separate parts of the path are added one by one, so they unite.
        const QPainterPath body = outline_->itemTransform(nullptr, nullptr).map(outline_->path());
        for (const QPolygonF& part : body.toFillPolygons())
            region |= QRegion(part.toPolygon(), Qt::WindingFill);
        // The badge counts only along with a shown outline, and only while its inner drawing shows
        // as well. Its rectangle is widened to whole pixels, so 10.4 to 30.2 becomes 10 to 31 and
        // no edge is cut off.
        if (shown(badge_) && shown(badgeDrawn_)) {
            const QRectF rect = badge_->mapRectToScene(QRectF(QPointF(0, 0), badge_->size()));
            region |= QRegion(rect.toAlignedRect(), QRegion::Ellipse);
        }
    }
    if (shown(hero_)) {
        // An item without this property reads as 0, which gives square corners, and a negative
        // radius is raised to 0. The polygon is mapped instead of its bounding rectangle, so a
        // scaled or turned cover keeps its true shape.
        const double radius = std::max(0.0, hero_->property("cornerRadius").toDouble());
        QPainterPath cover;
        cover.addRoundedRect(QRectF(QPointF(0, 0), hero_->size()), radius, radius);
        const QPolygonF scene = hero_->itemTransform(nullptr, nullptr).map(cover.toFillPolygon());
        region |= QRegion(scene.toPolygon(), Qt::WindingFill);
    }
    if (shown(notch_) && shown(heightGuide_))
        region |= heightGuide_->mapRectToScene(QRectF(QPointF(0, 0), heightGuide_->size())).toAlignedRect();
    // The widget editor covers the whole panel; the pull's hint hangs below the notch.
    for (QQuickItem* item : {editor_.data(), pullHint_.data()})
        if (shown(item))
            region |= item->mapRectToScene(QRectF(QPointF(0, 0), item->size())).toAlignedRect();
    if (shown(menu_))
        region |= menu_->mapRectToScene(QRectF(QPointF(0, 0), menu_->size())).toAlignedRect();
    window_->setDrawnArea(region);
    // Stored before the signal goes out, so a receiver that calls activityRects reads the new
    // list. When the notch is hidden the list is empty, and that is passed on as well, which
    // clears the old areas.
    if (activities != activityRects_) {
        activityRects_ = activities;
        if (model_) {
            // The model works in desktop coordinates: with the window at x 600, a half at x 40 in
            // the scene is reported at 640.
            QList<QRectF> global;
            for (const QRectF& rect : std::as_const(activities))
                global << rect.translated(window_->position());
            model_->hover().setClosedActivityRects(global);
        }
        Q_EMIT activityRectsChanged();
    }
}

} // namespace tarvik
