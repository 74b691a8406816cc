#include "glass/renderer/native/native_glass_warm_up.h"

#include "glass/renderer/backdrop/sdf_field_texture.h"
#include "glass/renderer/glass_backdrop_rules.h"
#include "glass/renderer/native/glass_backdrop_source.h"
#include "glass/renderer/native/glass_cover.h"
#include "glass/renderer/native/glass_fields.h"
#include "glass/renderer/native/native_glass_node.h"

#include <QQuickWindow>

namespace tarvik {

namespace {
// Beyond the window's top-left corner, in the window's points: no pass draws a pixel there,
// neither the window's nor its capture's (which starts at the window's edge or within it).
const QRectF kOffWindow(-96, -96, 16, 16);
} // namespace

NativeGlassWarmUp::NativeGlassWarmUp(QQuickItem* parent)
    : QQuickItem(parent)
{
    setFlag(ItemHasContents);
}

NativeGlassWarmUp::~NativeGlassWarmUp() { stopWaiting(); }

void NativeGlassWarmUp::setWanted(bool wanted)
{
    if (wanted == wanted_)
        return;
    wanted_ = wanted;
    follow();
    Q_EMIT wantedChanged();
}

void NativeGlassWarmUp::itemChange(ItemChange change, const ItemChangeData& value)
{
    QQuickItem::itemChange(change, value);
    if (change == ItemSceneChange)
        follow();
}

void NativeGlassWarmUp::follow()
{
    if (stage_ == Stage::drawing || stage_ == Stage::removing || stage_ == Stage::done)
        return;
    QQuickWindow* win = window();
    if (!wanted_ || !win || !glass_capabilities::privateGlassAvailable()) {
        stopWaiting();
        return;
    }
    if (GlassBackdropSource::of(win)->warmedUp()) {
        finish();
        return;
    }
    if (stage_ == Stage::waiting && window_ == win)
        return;
    stopWaiting();
    window_ = win;
    stage_ = Stage::waiting;
    clock_ = GlassFields::current().scheduler();
    // Each frame the window draws starts the wait afresh.
    frames_ = connect(win, &QQuickWindow::frameSwapped, this, &NativeGlassWarmUp::arm);
    arm();
}

void NativeGlassWarmUp::stopWaiting()
{
    disconnect(frames_);
    if (clock_)
        clock_->cancel(settle_);
    settle_ = Scheduler::kNoHandle;
    if (stage_ == Stage::waiting)
        stage_ = Stage::idle;
}

void NativeGlassWarmUp::arm()
{
    if (stage_ != Stage::waiting)
        return;
    if (!clock_) {
        quiet(); // without a clock nothing is waited for
        return;
    }
    clock_->cancel(settle_);
    settle_ = clock_->after(kQuietSeconds, this, [this] {
        settle_ = Scheduler::kNoHandle;
        quiet();
    });
}

void NativeGlassWarmUp::quiet()
{
    if (stage_ != Stage::waiting)
        return;
    QQuickWindow* win = window();
    if (!wanted_ || !win) {
        stopWaiting();
        return;
    }
    GlassBackdropSource* source = GlassBackdropSource::of(win);
    if (source->warmedUp()) {
        finish();
        return;
    }
    // Under a hidden or transparent parent nothing of it would be drawn: the next frame,
    // once it shows, starts the wait again.
    if (!shownInWindow())
        return;
    stopWaiting();
    source->noteWarmedUp();
    // What the window's glass refracts of it, made now rather than at the first opening.
    source->capture(*this);
    stage_ = Stage::drawing;
    update();
}

void NativeGlassWarmUp::finish()
{
    stopWaiting();
    stage_ = Stage::done;
}

bool NativeGlassWarmUp::shownInWindow() const
{
    for (const QQuickItem* item = this; item; item = item->parentItem())
        if (!item->isVisible() || !(item->opacity() > 0))
            return false;
    return true;
}

QSGNode* NativeGlassWarmUp::updatePaintNode(QSGNode* old, UpdatePaintNodeData*)
{
    delete old;
    QQuickWindow* win = window();
    if (stage_ == Stage::drawing && win) {
        // The glass of one contour, as the notch's and its buttons' are: its rim, its cores
        // and its shadow, each with its own shader. The batch renderer keys a pipeline by its
        // shader and state, not by where it draws; the rasteriser keys its variants by the
        // target and by the textures' formats and sampling too, so these are the window's
        // own and a field made as a baked one is.
        auto* node = new NativeGlassNode;
        node->takeWindowTextures(*win, *GlassBackdropSource::of(win), *this);
        SDFField field;
        field.size = QSize(3, 3);
        field.pixels.assign(std::size_t(field.size.width() * field.size.height() * 4), 0);
        FieldSlot& slot = node->fieldSlots[0];
        slot.id = sdf_texture::uploadField(field);
        slot.texture = sdf_texture::wrap(win, slot.id, field.size);
        slot.size = field.size;
        NativeGlassMaterial* m = node->glass();
        m->fields[0] = slot.texture;
        m->fieldSlotsUsed = 1;
        const QRect at = mapRectFromScene(kOffWindow).toAlignedRect();
        GlassCover cover;
        cover.rim = {{at, 0, 0, 0}};
        cover.core = {{at, 0, 0, 0}};
        cover.shadow = {{at, 0, 0, 0}};
        node->setCover(cover);
        node->shareMaterial();
        stage_ = Stage::removing;
        ++draws_;
        // The frame after this one removes it.
        QMetaObject::invokeMethod(this, &QQuickItem::update, Qt::QueuedConnection);
        return node;
    }
    if (stage_ == Stage::removing)
        stage_ = Stage::done;
    return nullptr;
}

} // namespace tarvik
