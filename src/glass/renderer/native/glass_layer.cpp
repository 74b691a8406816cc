#include "glass/renderer/native/glass_layer.h"

#include "glass/renderer/lens/capture_root.h"
#include "glass/renderer/native/glass_backdrop_source.h"

#include <QQuickWindow>
#include <QtQml/qqml.h>

namespace tarvik {

GlassLayerAttached::GlassLayerAttached(QObject* parent)
    : QObject(parent)
{
}

void GlassLayerAttached::setBeneath(QQuickItem* item)
{
    if (beneath_ == item)
        return;
    beneath_ = item;
    // Glass already shown inside takes its new backdrop at its next layout.
    if (auto* layer = qobject_cast<QQuickItem*>(parent()); layer && layer->window())
        Q_EMIT GlassBackdropSource::of(layer->window())->layersChanged();
    Q_EMIT beneathChanged();
}

GlassLayerAttached::Over GlassLayerAttached::of(const QQuickItem& item)
{
    for (QQuickItem* p = item.parentItem(); p; p = p->parentItem()) {
        auto* attached = qobject_cast<GlassLayerAttached*>(qmlAttachedPropertiesObject<GlassLayer>(p, false));
        // An item that holds the layer would hold the glass's own picture.
        if (attached && attached->beneath_ && !itemIsWithin(p, attached->beneath_))
            return {p, attached->beneath_};
    }
    return {};
}

GlassLayerAttached* GlassLayer::qmlAttachedProperties(QObject* object) { return new GlassLayerAttached(object); }

} // namespace tarvik
