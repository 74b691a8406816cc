/*
 * A QML item whose writable properties are the inputs of an outline and whose read-only ones
 * report on the result. The setters recompute synchronously, so results are current as soon as a
 * setter returns, and one shared signal announces all of them. Painting happens later, from the
 * stored path and polygon.
 */
#pragma once

#include <QPainterPath>
#include <QPointF>
#include <QPolygonF>
#include <QQuickPaintedItem>

// Draws one notch outline through the geometry kernel and hit-tests the
// pointer against the same flattened outline.
class OutlineCanvas : public QQuickPaintedItem
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(int look READ look WRITE setLook NOTIFY changed)
    Q_PROPERTY(double pose READ pose WRITE setPose NOTIFY changed)
    Q_PROPERTY(double ink READ ink WRITE setInk NOTIFY changed)
    Q_PROPERTY(double pullX READ pullX WRITE setPullX NOTIFY changed)
    Q_PROPERTY(double pullY READ pullY WRITE setPullY NOTIFY changed)
    Q_PROPERTY(bool pinned READ pinned WRITE setPinned NOTIFY changed)
    Q_PROPERTY(bool fineTuning READ fineTuning WRITE setFineTuning NOTIFY changed)
    Q_PROPERTY(bool showPoints READ showPoints WRITE setShowPoints NOTIFY changed)
    Q_PROPERTY(QPointF probe READ probe WRITE setProbe NOTIFY changed)
    Q_PROPERTY(bool probeInside READ probeInside NOTIFY changed)
    Q_PROPERTY(int pointCount READ pointCount NOTIFY changed)
    Q_PROPERTY(int memoSize READ memoSize NOTIFY changed)

public:
    // QML sees these numbers through the int property look, so changing them changes what existing
    // QML selects.
    enum Look { Glass = 0, Classic = 1, Ink = 2 };
    Q_ENUM(Look)

    explicit OutlineCanvas(QQuickItem *parent = nullptr);

    void paint(QPainter *painter) override;

    int look() const { return m_look; }
    double pose() const { return m_pose; }
    double ink() const { return m_ink; }
    double pullX() const { return m_pullX; }
    double pullY() const { return m_pullY; }
    bool pinned() const { return m_pinned; }
    bool fineTuning() const { return m_fineTuning; }
    bool showPoints() const { return m_showPoints; }
    QPointF probe() const { return m_probe; }
    bool probeInside() const { return m_probeInside; }
    int pointCount() const { return m_pointCount; }
    // Read from the outline memo at each call rather than stored; bindings refresh only when this
    // item emits changed().
    int memoSize() const;

    void setLook(int v);
    void setPose(double v);
    void setInk(double v);
    void setPullX(double v);
    void setPullY(double v);
    void setPinned(bool v);
    void setFineTuning(bool v);
    void setShowPoints(bool v);
    void setProbe(QPointF v);

Q_SIGNALS:
    void changed();

private:
    // Stores a new value and rebuilds. Every setter must go through it, or the outline and its hit
    // test go stale.
    template <typename T>
    void assign(T &field, const T &value);
    // The box the outline is fitted to, in item coordinates.
    QRectF container() const;
    void rebuild();

    int m_look = Glass;
    double m_pose = 0.0;
    // Used by the Ink look only.
    double m_ink = 0.5;
    double m_pullX = 0.0;
    double m_pullY = 0.0;
    bool m_pinned = false;
    bool m_fineTuning = false;
    bool m_showPoints = false;
    // Starts just outside the item, so the cross is not visible until a probe is set.
    QPointF m_probe{-1, -1};
    bool m_probeInside = false;
    int m_pointCount = 0;
    // Written by rebuild alone, together with m_polygon, m_pointCount and m_probeInside; all four
    // must come from the same outline.
    QPainterPath m_path;
    QPolygonF m_polygon;
};
