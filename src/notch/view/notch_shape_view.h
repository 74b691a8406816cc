#pragma once

#include <QPointer>
#include <QQuickPaintedItem>
#include <QtQml/qqmlregistration.h>

#include <optional>

class QPainterPath;

namespace tarvik {

class NotchShapePresenter;
class NotchViewModel;

// The notch's outline at the presented pose, sized by the bloom and filled black: the glass
// footprint or the classic notch. The drawn background (not a mask) tells the pointer
// model the pose it shows, each time that pose changes.
class NotchShapeView : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    Q_MOC_INCLUDE("notch/view/notch_shape_presenter.h")
    Q_MOC_INCLUDE("notch/interaction/notch_view_model.h")
    Q_PROPERTY(tarvik::NotchShapePresenter* presenter READ presenter WRITE setPresenter NOTIFY presenterChanged)
    Q_PROPERTY(tarvik::NotchViewModel* viewModel READ viewModel WRITE setViewModel NOTIFY viewModelChanged)
    Q_PROPERTY(bool isMask READ isMask WRITE setIsMask NOTIFY isMaskChanged)
    // How far in from either side the outline lies at height `insetProbeY` (0 when unset):
    // what lies over the outline's top there keeps clear of its curved corners.
    Q_PROPERTY(double insetProbeY READ insetProbeY WRITE setInsetProbeY NOTIFY insetProbeYChanged)
    Q_PROPERTY(double sideInset READ sideInset NOTIFY sideInsetChanged)
    // Off: the outline is only measured; the notch's surface view draws over it.
    Q_PROPERTY(bool filled READ filled WRITE setFilled NOTIFY filledChanged)
public:
    explicit NotchShapeView(QQuickItem* parent = nullptr);

    NotchShapePresenter* presenter() const { return presenter_; }
    void setPresenter(NotchShapePresenter* presenter);
    NotchViewModel* viewModel() const { return model_; }
    void setViewModel(NotchViewModel* model);
    bool isMask() const { return isMask_; }
    void setIsMask(bool mask);

    // The outline in the item's own coordinates.
    QPainterPath path() const;
    void paint(QPainter* painter) override;
    double insetProbeY() const { return insetProbeY_; }
    void setInsetProbeY(double y);
    double sideInset() const { return sideInset_; }
    bool filled() const { return filled_; }
    void setFilled(bool on);

protected:
    void geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) override;

Q_SIGNALS:
    void presenterChanged();
    void viewModelChanged();
    void isMaskChanged();
    void insetProbeYChanged();
    void sideInsetChanged();
    void filledChanged();

private:
    void follow();
    void measureInset();

    QPointer<NotchShapePresenter> presenter_;
    QPointer<NotchViewModel> model_;
    bool isMask_ = false;
    bool filled_ = true;
    double insetProbeY_ = 0.0;
    double sideInset_ = 0.0;
    std::optional<double> reported_;
    QMetaObject::Connection links_[2];
};

// The content's hit shape: the classic notch outline over the item it masks, whatever
// the look, so hits never follow the glass outline.
class NotchShapeMask : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QQuickItem* target READ target WRITE setTarget NOTIFY targetChanged)
    Q_PROPERTY(QSizeF notchSize MEMBER notchSize_ NOTIFY shapeChanged)
    Q_PROPERTY(bool widthFineTuning MEMBER widthFineTuning_ NOTIFY shapeChanged)
public:
    using QObject::QObject;
    QQuickItem* target() const { return target_; }
    void setTarget(QQuickItem* item);
    Q_INVOKABLE bool contains(const QPointF& point) const;

Q_SIGNALS:
    void targetChanged();
    void shapeChanged();

private:
    QPointer<QQuickItem> target_;
    QSizeF notchSize_;
    bool widthFineTuning_ = false;
};

} // namespace tarvik
