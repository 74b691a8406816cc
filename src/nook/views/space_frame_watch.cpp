/*
 * Listens along the parent chains of an item and its space and turns what it hears into the one
 * signal moved(). Changing the item, the space or the enabled flag drops the connections and
 * builds them anew in rewatch(), which walks both chains up to their shared ancestor and has
 * watch() connect to each link. connections_ keeps what was connected, so unwatch() can take down
 * the old chain before a new one is read.
 */
#include "nook/views/space_frame_watch.h"

#include <QMetaProperty>
#include <QQmlListReference>
#include <QSet>

namespace tarvik {

SpaceFrameWatch::SpaceFrameWatch(QObject* parent)
    : QObject(parent)
{
}

SpaceFrameWatch::~SpaceFrameWatch()
{
    unwatch();
}

void SpaceFrameWatch::setItem(QQuickItem* item)
{
    if (item_ == item)
        return;
    item_ = item;
    rewatch();
    Q_EMIT itemChanged();
}

void SpaceFrameWatch::setSpace(QQuickItem* space)
{
    if (space_ == space)
        return;
    space_ = space;
    rewatch();
    Q_EMIT spaceChanged();
}

void SpaceFrameWatch::setEnabled(bool enabled)
{
    if (enabled_ == enabled)
        return;
    enabled_ = enabled;
    rewatch();
    Q_EMIT enabledChanged();
}

void SpaceFrameWatch::unwatch()
{
    for (const QMetaObject::Connection& c : std::as_const(connections_))
        disconnect(c);
    connections_.clear();
}

void SpaceFrameWatch::rewatch()
{
    unwatch();
    // With either end gone or the watch off, nothing stays connected and moved() is not sent.
    if (!enabled_ || !item_ || !space_)
        return;
    // The space itself is in the set: for an item two levels inside the space, the first loop
    // watches the item and its parent and stops at the space, and the second has nothing to do.
    // Without a common ancestor both chains are watched to the top.
    QSet<QQuickItem*> spaceChain;
    for (QQuickItem* p = space_; p; p = p->parentItem())
        spaceChain.insert(p);
    // Above the ancestor both share, a move carries the item and the space alike.
    QQuickItem* shared = item_;
    for (; shared && !spaceChain.contains(shared); shared = shared->parentItem())
        watch(shared);
    for (QQuickItem* p = space_; p && p != shared; p = p->parentItem())
        watch(p);
    Q_EMIT moved();
}

void SpaceFrameWatch::watch(QQuickItem* link)
{
    for (auto signal : {&QQuickItem::xChanged, &QQuickItem::yChanged, &QQuickItem::widthChanged,
                        &QQuickItem::heightChanged, &QQuickItem::scaleChanged, &QQuickItem::rotationChanged})
        connections_ << connect(link, signal, this, &SpaceFrameWatch::moved);
    connections_ << connect(link, &QQuickItem::transformOriginChanged, this, &SpaceFrameWatch::moved);
    // A changed chain is watched anew, once the change is done.
    connections_ << connect(link, &QQuickItem::parentChanged, this, &SpaceFrameWatch::rewatch, Qt::QueuedConnection);
    connections_ << connect(link, &QObject::destroyed, this, &SpaceFrameWatch::rewatch, Qt::QueuedConnection);
    // The transforms an item lists (a Scale, a Translate) tell of their changes themselves.
    const QMetaMethod moved = QMetaMethod::fromSignal(&SpaceFrameWatch::moved);
    QQmlListReference transforms(link, "transform");
    for (qsizetype i = 0; i < transforms.count(); ++i) {
        QObject* t = transforms.at(i);
        if (!t)
            continue;
        const QMetaObject* meta = t->metaObject();
        for (int p = 0; p < meta->propertyCount(); ++p) {
            const QMetaProperty property = meta->property(p);
            // The kind of transform is known only at run time, so its notify signals are found
            // through the meta-object.
            if (property.hasNotifySignal())
                connections_ << connect(t, property.notifySignal(), this, moved);
        }
    }
}

} // namespace tarvik
