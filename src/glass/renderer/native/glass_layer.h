#pragma once

#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

namespace tarvik {

// What an item's layer is drawn over. Glass inside a layer is drawn into the layer's picture
// before the window draws what lies beneath the layer, so it cannot see that there; told the
// item the layer lies over (one that does not hold the layer), it refracts a live capture of
// that item, glass and all. Glass in a layer that says nothing refracts the dark.
class GlassLayerAttached : public QObject {
    Q_OBJECT
    QML_ANONYMOUS
    Q_PROPERTY(QQuickItem* beneath READ beneath WRITE setBeneath NOTIFY beneathChanged)
public:
    explicit GlassLayerAttached(QObject* parent = nullptr);

    QQuickItem* beneath() const { return beneath_; }
    void setBeneath(QQuickItem* item);

    // For glass at `item`: the nearest item above it that tells what its layer lies over,
    // and that item; both null when none does.
    struct Over {
        QQuickItem* layer = nullptr;
        QQuickItem* beneath = nullptr;
    };
    static Over of(const QQuickItem& item);

Q_SIGNALS:
    void beneathChanged();

private:
    QPointer<QQuickItem> beneath_;
};

class GlassLayer : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("attached properties only")
    QML_ATTACHED(GlassLayerAttached)
public:
    static GlassLayerAttached* qmlAttachedProperties(QObject* object);
};

} // namespace tarvik
