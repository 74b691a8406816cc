/*
 * Gathers the buttons registered with a group and draws one shared glass behind them.
 * Registrations, geometry, accessibility changes and model ticks ask for a polish, which ends in a
 * single rebuild() that measures the buttons, lays them out and feeds either the painted panes or
 * the native glass item. A root in host mode steps aside while an active root encloses it, and
 * then gives up its registrations and model. The attached object lets items below a root find its
 * model and the nearest explicit pressed value.
 */
#include "glass_button_group_root.h"

#include "glass/buttons/glass_button_group_model.h"
#include "glass/buttons/glass_button_services.h"
#include "glass/renderer/backdrop/glass_environment.h"
#include "glass/renderer/backdrop/glass_slab_source.h"
#include "glass/renderer/liquid_glass_settings.h"
#include "notch/outline/contour_path.h"

#include <QPainter>
#include <QPainterPath>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>

namespace tarvik {

// ---- backdrop ------------------------------------------------------------------------

GlassButtonBackdropItem::GlassButtonBackdropItem(GlassButtonGroupRoot* root) : QQuickPaintedItem(root), root_(root)
{
    // This item covers the whole group and its margin, so presses and hover must pass through to
    // the buttons.
    setAcceptedMouseButtons(Qt::NoButton);
    setAcceptHoverEvents(false);
    setAntialiasing(true);
    setZ(-1);
}

void GlassButtonBackdropItem::paint(QPainter* painter)
{
    painter->setRenderHint(QPainter::Antialiasing);
    // Panes are in group coordinates but this item begins one margin above and to the left of the
    // group, so they are shifted back by that margin.
    const QPointF canvas(kMargin, kMargin);
    if (!root_->usesNativeGlass()) {
        for (const auto& pane : root_->panes()) {
            painter->save();
            painter->translate(pane.rect.topLeft() + canvas);
            // The warp is combined after the translation and so acts in the pane's own
            // coordinates. In the other order it would bend the pane's position as well.
            painter->setTransform(pane.warp, true);
            const QRectF r(QPointF(0, 0), pane.rect.size());
            const double radius = r.height() / 2.0;
            painter->setPen(Qt::NoPen);
            painter->setBrush(pane.fill);
            painter->drawRoundedRect(r, radius, radius);
            // The 0.5 pt border lies inside the capsule.
            painter->setPen(QPen(pane.stroke, 0.5));
            painter->setBrush(Qt::NoBrush);
            // A 0.5 wide pen on an outline inset by 0.25 reaches exactly to the pane's edge, and
            // the radius loses the same 0.25 to keep the curves parallel.
            painter->drawRoundedRect(r.adjusted(0.25, 0.25, -0.25, -0.25), radius - 0.25, radius - 0.25);
            painter->restore();
        }
    }
    if (root_->showSlabContours()) {
        // Slabs are in canvas coordinates, which are this item's.
        const auto slabs = glass_native::scaleSlabs(root_->slabs(), root_->slabsDesign(), size());
        for (const GlassSlab& slab : slabs) {
            if (!slab.contour)
                continue;
            // A slab contour is its start point, then cubic triples ending on it again.
            const std::vector<QPointF>& c = *slab.contour;
            // A start point and one cubic triple make four points, the least that can be drawn.
            if (c.size() < 4)
                continue;
            const QPainterPath path = cubicContourPath(std::span<const QPointF>(c).subspan(1),
                                                       QPointF(slab.left.value_or(0), slab.top.value_or(0)));
            painter->setPen(QPen(QColor::fromRgbF(1, 1, 1, 0.55), 1));
            painter->setBrush(QColor::fromRgbF(1, 1, 1, 0.14));
            painter->drawPath(path);
        }
    }
}

// ---- root ----------------------------------------------------------------------------

GlassButtonGroupRoot::GlassButtonGroupRoot(QQuickItem* parent) : QQuickItem(parent)
{
    // Both settings enter flags(), so a change of either can switch between native glass and
    // panes.
    auto& env = GlassEnvironment::instance();
    for (auto signal : {&GlassEnvironment::reduceTransparencyChanged, &GlassEnvironment::increasedContrastChanged})
        connect(&env, signal, this, [this] { polish(); });
}

GlassButtonGroupRoot::~GlassButtonGroupRoot() = default;

void GlassButtonGroupRoot::setHostMode(bool on)
{
    if (hostMode_ == on)
        return;
    hostMode_ = on;
    Q_EMIT hostModeChanged();
    refreshActive();
}

// Outside host mode a root is active wherever it sits. In host mode the answer comes from the
// ancestors, whose own state is worked out the same way: with a plain root around two nested
// hosts, both hosts yield to the plain one.
bool GlassButtonGroupRoot::isActive() const
{
    return !hostMode_ || !enclosing(this);
}

// The search begins at the parent, so an item is not its own enclosing root, and it passes over
// inactive roots to the one that really holds the buttons.
GlassButtonGroupRoot* GlassButtonGroupRoot::enclosing(const QQuickItem* item)
{
    for (QQuickItem* p = item ? item->parentItem() : nullptr; p; p = p->parentItem()) {
        if (auto* root = qobject_cast<GlassButtonGroupRoot*>(p); root && root->isActive())
            return root;
    }
    return nullptr;
}

// Made on first use. An inactive root has no model to give, so callers must expect null.
GlassButtonGroupModel* GlassButtonGroupRoot::model()
{
    if (!isActive())
        return nullptr;
    if (!model_) {
        model_ = std::make_unique<GlassButtonGroupModel>(GlassButtonServices::instance().groupDeps());
        connect(model_.get(), &GlassButtonGroupModel::tickChanged, this, [this] { polish(); });
    }
    return model_.get();
}

// Compares with the cached active_, so the teardown and the signal happen only when the state
// really changes.
void GlassButtonGroupRoot::refreshActive()
{
    const bool active = isActive();
    if (active == active_)
        return;
    active_ = active;
    if (!active) {
        // The buttons are forgotten here and must register again with whichever root is active.
        registrations_.clear();
        frames_.clear();
        panes_.clear();
        slabs_.clear();
        if (backdrop_)
            backdrop_->update();
        if (nativeGlass_)
            nativeGlass_->setVisible(false);
    }
    // When the root has just become inactive, model() already returns null here, but a pointer
    // handed out earlier is good until the reset below.
    Q_EMIT activeChanged();
    // Dropped after the buttons have moved to the group that now holds them.
    if (!active)
        model_.reset();
    polish();
}

void GlassButtonGroupRoot::setShowSlabContours(bool on)
{
    if (showSlabContours_ == on)
        return;
    showSlabContours_ = on;
    Q_EMIT showSlabContoursChanged();
    polish();
}

GlassButtonBackdrop::Flags GlassButtonGroupRoot::flags() const
{
    const auto& env = GlassEnvironment::instance();
    GlassButtonBackdrop::Flags f;
    f.privateGlassAvailable = GlassButtonServices::instance().privateGlassAvailable();
    f.reduceTransparency = env.reduceTransparency();
    f.increasedContrast = env.increasedContrast();
    return f;
}

// Reports what the last rebuild chose rather than the present flags, so that paint() agrees with
// the panes and slabs that rebuild left behind.
bool GlassButtonGroupRoot::usesNativeGlass() const
{
    return usesNative_;
}

void GlassButtonGroupRoot::registerButton(const QUuid& id, QQuickItem* item, double height,
                                          std::optional<double> cornerRadius)
{
    // Registering a known id again replaces its item, height and radius without announcing a new
    // button.
    const bool added = !registrations_.contains(id);
    registrations_.insert(id, {item, height, cornerRadius});
    if (added)
        Q_EMIT framesChanged();
    // The rectangle is not measured here but in the rebuild.
    polish();
}

// The button's springs stay in the model; its rectangle leaves with the next rebuild. An unknown
// id changes nothing.
void GlassButtonGroupRoot::unregisterButton(const QUuid& id)
{
    if (registrations_.remove(id)) {
        frames_.remove(id);
        Q_EMIT framesChanged();
        polish();
    }
}

void GlassButtonGroupRoot::framesMoved()
{
    polish();
}

void GlassButtonGroupRoot::itemChange(ItemChange change, const ItemChangeData& value)
{
    QQuickItem::itemChange(change, value);
    if (change == ItemParentHasChanged || change == ItemSceneChange) {
        // A new parent or scene can put this root inside another one, or take it out.
        refreshActive();
        polish();
    }
}

void GlassButtonGroupRoot::geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry)
{
    QQuickItem::geometryChange(newGeometry, oldGeometry);
    polish();
}

void GlassButtonGroupRoot::componentComplete()
{
    QQuickItem::componentComplete();
    refreshActive();
}

// Qt calls this once before the frame is drawn, however many polish() calls came before, so a
// burst of changes costs one rebuild.
void GlassButtonGroupRoot::updatePolish()
{
    rebuild();
}

void GlassButtonGroupRoot::rebuild()
{
    GlassButtonGroupModel* m = isActive() ? model() : nullptr;
    if (!m || registrations_.isEmpty()) {
        // Remembered before the clearing, so the old glass is erased by one repaint and later
        // empty rebuilds cause none.
        const bool hadGlass = !panes_.empty() || !slabs_.empty();
        panes_.clear();
        slabs_.clear();
        if (m)
            m->rects.clear();
        if (backdrop_ && hadGlass)
            backdrop_->update();
        return;
    }

    // Measured afresh on each rebuild, so frames_ cannot keep a rectangle from an earlier layout.
    frames_.clear();
    for (auto it = registrations_.cbegin(); it != registrations_.cend(); ++it) {
        QQuickItem* item = it->item;
        if (!item)
            continue;
        GlassButtonFrame frame;
        // Mapping the item's own bounds takes in the positions and transforms of the items between
        // it and the group.
        frame.rect = item->mapRectToItem(this, QRectF(0, 0, item->width(), item->height()));
        frame.height = it->height;
        frame.cornerRadius = it->cornerRadius;
        frames_.insert(it.key(), frame);
    }

    const GlassButtonBackdrop::Flags f = flags();
    const GlassButtonBackdrop backdrop(*m, frames_, f);
    // Must come before the native output below, which is given the m->rects that this call fills.
    const GlassButtonBackdrop::Layout layout = backdrop.layout();
    const std::vector<QRectF> rects = layout.rects.rects();
    const bool native = backdrop.usesNativeGlass();
    if (native != usesNative_) {
        usesNative_ = native;
        Q_EMIT glassChanged();
    }
    // The contour display needs slabs even when the panes are what is drawn.
    if (native || showSlabContours_) {
        const GlassNativeOutput& out = glass_native::memoizedOutput(
            *m, layout.ids, m->rects, frames_, GlassButtonServices::instance().floatablesGlassSettings(), size());
        slabs_ = out.slabs;
        // Kept with the slabs, because scaleSlabs() needs the design size to fit them to the size
        // being drawn.
        slabsDesign_ = out.design;
        nativeSmoothness_ = out.smoothness;
    } else {
        slabs_.clear();
        m->gooSkins.clear();
    }
    // The native item draws the glass in that case, so no panes are kept that would double it.
    panes_ = native ? std::vector<GlassButtonBackdrop::Pane>{} : backdrop.publicPanes(layout.ids, rects);

    if (!backdrop_)
        backdrop_ = new GlassButtonBackdropItem(this);
    const double margin = GlassButtonBackdropItem::kMargin;
    backdrop_->setPosition(QPointF(-margin, -margin));
    // The position moves out by one margin, so the size needs two to reach as far past the right
    // and bottom edges.
    backdrop_->setSize(QSizeF(width() + 2 * margin, height() + 2 * margin));
    backdrop_->update();
    if (native)
        ensureNativeGlass();
    // Tested again because creation can fail. In pane mode an existing native item is hidden and
    // kept for a later switch back.
    if (nativeGlass_) {
        nativeGlass_->setVisible(native);
        if (native) {
            nativeGlass_->setPosition(QPointF(-margin, -margin));
            nativeGlass_->setSize(QSizeF(width() + 2 * margin, height() + 2 * margin));
            nativeGlass_->setProperty("sdfSmoothness", nativeSmoothness_);
            // The lambda holds its own copies, so clearing or replacing slabs_ later cannot change
            // what it returns.
            slabSource_->setProvider([slabs = slabs_, design = slabsDesign_](double w, double h) {
                return glass_native::scaleSlabs(slabs, design, QSizeF(w, h));
            });
        }
    }
}

void GlassButtonGroupRoot::ensureNativeGlass()
{
    // After a failed attempt the pointer is still null, so the next native rebuild tries again.
    if (nativeGlass_)
        return;
    QQmlEngine* engine = qmlEngine(this);
    if (!engine)
        return;
    if (!slabSource_)
        slabSource_ = new GlassSlabSource(this);
    QQmlComponent component(engine, QUrl(QStringLiteral("qrc:/Tarvik/GlassButtons/GlassGroupNativeGlass.qml")));
    // Passed as an initial property so that the source is in place before the component completes.
    QObject* made = component.createWithInitialProperties({{QStringLiteral("slabsProvider"),
                                                            QVariant::fromValue(slabSource_)}},
                                                           qmlContext(this));
    nativeGlass_ = qobject_cast<QQuickItem*>(made);
    // Either creation failed and made is null, where delete does nothing, or the object is no
    // QQuickItem and has to be freed here.
    if (!nativeGlass_) {
        delete made;
        return;
    }
    // Qt keeps these two relations apart: the object parent owns the item, the parent item places
    // it in the scene.
    nativeGlass_->setParent(this);
    nativeGlass_->setParentItem(this);
    nativeGlass_->setZ(-1);
}

// ---- attached ------------------------------------------------------------------------

GlassButtonGroupAttached::GlassButtonGroupAttached(QObject* parent) : QObject(parent)
{
    // The model is looked up through the ancestors, so moving the item may change the answer.
    if (auto* item = qobject_cast<QQuickItem*>(parent))
        connect(item, &QQuickItem::parentChanged, this, &GlassButtonGroupAttached::modelChanged);
}

void GlassButtonGroupAttached::setPressed(bool on)
{
    // An explicit false differs from no value, so the first setPressed(false) still stores and
    // signals although pressed_ was false already.
    if (set_ && pressed_ == on)
        return;
    set_ = true;
    pressed_ = on;
    Q_EMIT pressedChanged();
}

// Withdraws this item's say, so pressedSource() goes on to its ancestors.
void GlassButtonGroupAttached::resetPressed()
{
    if (!set_)
        return;
    set_ = false;
    pressed_ = false;
    Q_EMIT pressedChanged();
}

GlassButtonGroupModel* GlassButtonGroupAttached::model() const
{
    auto* item = qobject_cast<QQuickItem*>(parent());
    if (!item)
        return nullptr;
    // An active root answers with its own model; an inactive one is treated like an ordinary item
    // and looks upward.
    if (auto* root = qobject_cast<GlassButtonGroupRoot*>(item); root && root->isActive())
        return root->model();
    GlassButtonGroupRoot* root = GlassButtonGroupRoot::enclosing(item);
    return root ? root->model() : nullptr;
}

// The search starts at the item itself and the nearest explicit value wins, even a false one: a
// button set to false inside a group set to true stays unpressed.
GlassButtonGroupAttached* GlassButtonGroupAttached::pressedSource(const QQuickItem* item)
{
    for (const QQuickItem* p = item; p; p = p->parentItem()) {
        // The false argument keeps the walk from creating attached objects on items that have
        // none.
        auto* attached =
            qobject_cast<GlassButtonGroupAttached*>(qmlAttachedPropertiesObject<GlassButtonGroup>(const_cast<QQuickItem*>(p), false));
        if (attached && attached->isPressedSet())
            return attached;
    }
    return nullptr;
}

GlassButtonGroupAttached* GlassButtonGroup::qmlAttachedProperties(QObject* object)
{
    // Parented to the object it is attached to, so it is deleted along with it.
    return new GlassButtonGroupAttached(object);
}

} // namespace tarvik
