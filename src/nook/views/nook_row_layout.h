#pragma once

#include "nook/views/nook_row_model.h"
#include "ui-kit/panel_animator.h"

#include <QHash>
#include <QPointer>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

#include <memory>
#include <optional>
#include <vector>

namespace tarvik {

// Places its visible children side by side, as a Row would, and is as wide as they are:
// the delegates of a repeater in the order of their `index`, other children after them in
// their stacking order. When the row model changes, the children glide
// to their new places (and the row to its new width) on the spring that change was made
// in; anything else places them at once. A child that joins the row appears in its place.
class NookRowLayout : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(tarvik::NookRowModel* model READ model WRITE setModel NOTIFY modelChanged)
    // The width the row is heading for.
    Q_PROPERTY(double settledWidth READ settledWidth NOTIFY settledChanged)
    Q_PROPERTY(bool moving READ moving NOTIFY movingChanged)
public:
    explicit NookRowLayout(QQuickItem* parent = nullptr);
    ~NookRowLayout() override;

    NookRowModel* model() const { return model_; }
    void setModel(NookRowModel* model);
    double settledWidth() const { return settledWidth_; }
    bool moving() const { return moving_; }
    // Where a child is heading; where it is when it has no place in the row.
    Q_INVOKABLE double settledX(QQuickItem* child) const;

Q_SIGNALS:
    void modelChanged();
    void settledChanged();
    void movingChanged();

protected:
    void itemChange(ItemChange change, const ItemChangeData& data) override;
    void updatePolish() override;

private:
    void watch(QQuickItem* child);
    void forget(QQuickItem* child);
    QList<QQuickItem*> inOrder() const;
    void layOutPlainly();
    // A channel standing still at `x`, reusing one a child left behind.
    PanelAnimator::Id channel(double x);
    void show();

    QPointer<NookRowModel> model_;
    QList<QMetaObject::Connection> modelWatch_;
    std::unique_ptr<PanelAnimator> animator_;
    QHash<QQuickItem*, QList<QMetaObject::Connection>> watches_;
    QHash<QQuickItem*, PanelAnimator::Id> places_;
    std::vector<PanelAnimator::Id> spare_;
    std::optional<PanelAnimator::Id> width_;
    // The spring of the model's changes not yet laid out; none: at once.
    std::optional<Spring> pending_;
    double settledWidth_ = 0;
    bool moving_ = false;
};

} // namespace tarvik
