#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

namespace tarvik {

// Says when an item's frame, mapped into another item (its space), may have changed: the
// item or any ancestor up to the one it shares with the space moves, resizes, scales or is
// re-parented, or a transform of theirs changes. Qt tells an item only of its own moves.
// It only listens: nothing runs while nothing moves.
class SpaceFrameWatch : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QQuickItem* item READ item WRITE setItem NOTIFY itemChanged)
    Q_PROPERTY(QQuickItem* space READ space WRITE setSpace NOTIFY spaceChanged)
    Q_PROPERTY(bool enabled READ enabled WRITE setEnabled NOTIFY enabledChanged)
public:
    explicit SpaceFrameWatch(QObject* parent = nullptr);
    ~SpaceFrameWatch() override;

    QQuickItem* item() const { return item_; }
    void setItem(QQuickItem* item);
    QQuickItem* space() const { return space_; }
    void setSpace(QQuickItem* space);
    bool enabled() const { return enabled_; }
    void setEnabled(bool enabled);

Q_SIGNALS:
    void itemChanged();
    void spaceChanged();
    void enabledChanged();
    // Also sent when the watch starts and when the chain of ancestors changes.
    void moved();

private:
    void rewatch();
    void unwatch();
    void watch(QQuickItem* link);

    QPointer<QQuickItem> item_;
    QPointer<QQuickItem> space_;
    bool enabled_ = true;
    QList<QMetaObject::Connection> connections_;
};

} // namespace tarvik
