#pragma once

#include <QList>
#include <QPointF>
#include <QQuickItem>
#include <QRectF>
#include <QSizeF>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace tarvik {

namespace flow_row {
struct Row {
    QList<int> members;
    double width = 0;
    double height = 0;
};
// Rows of views at their ideal sizes, filled in order up to `maxWidth`; a view wider than
// that stands alone on its row.
QList<Row> rows(const QList<QSizeF>& sizes, double maxWidth, double spacing);
// The proposed width (else the widest row) by the rows' heights and gaps.
QSizeF size(const QList<QSizeF>& sizes, std::optional<double> proposedWidth, double spacing);
// Top-left corners: rows centred across `bounds`, their views top-aligned.
QList<QPointF> place(const QList<QSizeF>& sizes, const QRectF& bounds, double spacing);
} // namespace flow_row

// Lays its visible children out in centred rows that wrap at its width.
class FlowRow : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(qreal spacing READ spacing WRITE setSpacing NOTIFY spacingChanged)
public:
    explicit FlowRow(QQuickItem* parent = nullptr);

    qreal spacing() const { return spacing_; }
    void setSpacing(qreal spacing);

Q_SIGNALS:
    void spacingChanged();

protected:
    void updatePolish() override;
    void itemChange(ItemChange change, const ItemChangeData& data) override;
    void geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) override;

private:
    void relayout();
    QList<QQuickItem*> placed(QList<QSizeF>* sizes) const;

    qreal spacing_ = 0;
};

} // namespace tarvik
