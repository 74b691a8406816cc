#pragma once

#include "glass/renderer/backdrop/glass_slab_source.h"
#include "widgets/timers/pill_lens.h"
#include "widgets/timers/pill_motion.h"

#include <QColor>
#include <QPointer>
#include <QQuickItem>
#include <QQuickPaintedItem>
#include <QtQml/qqmlregistration.h>

namespace tarvik {


// The glass track behind the creator's wheels with the pill's lens cut into it: the lens
// opens from the resting size to the pill's while `amount` goes to 1, shows the track's
// light shrunk by the lens scale, and its outline follows the pill's warp. Without a
// lens scale below 1 it is the plain track. Painted only when an input changes.
class PillLensTrack : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(tarvik::PillMotion* motion READ motion WRITE setMotion NOTIFY inputsChanged)
    Q_PROPERTY(double centerX READ centerX WRITE setCenterX NOTIFY inputsChanged)
    Q_PROPERTY(double amount READ amount WRITE setAmount NOTIFY inputsChanged)
    Q_PROPERTY(QSizeF restSize READ restSize WRITE setRestSize NOTIFY inputsChanged)
    Q_PROPERTY(QSizeF pillSize READ pillSize WRITE setPillSize NOTIFY inputsChanged)
    Q_PROPERTY(QSizeF sigma READ sigma WRITE setSigma NOTIFY inputsChanged)
    Q_PROPERTY(double lensScale READ lensScale WRITE setLensScale NOTIFY inputsChanged)
    Q_PROPERTY(QColor tint READ tint WRITE setTint NOTIFY inputsChanged)
    Q_PROPERTY(bool hasLens READ hasLens NOTIFY inputsChanged)
    Q_PROPERTY(QRectF lensRect READ lensRect NOTIFY inputsChanged)
public:
    explicit PillLensTrack(QQuickItem* parent = nullptr);

    PillMotion* motion() const { return motion_; }
    void setMotion(PillMotion* m);
    double centerX() const { return centerX_; }
    void setCenterX(double v);
    double amount() const { return amount_; }
    void setAmount(double v);
    QSizeF restSize() const { return rest_; }
    void setRestSize(QSizeF s);
    QSizeF pillSize() const { return pill_; }
    void setPillSize(QSizeF s);
    QSizeF sigma() const { return sigma_; }
    void setSigma(QSizeF s);
    double lensScale() const { return scale_; }
    void setLensScale(double v);
    QColor tint() const { return tint_; }
    void setTint(const QColor& c);

    bool hasLens() const { return scale_ < 1.0; }
    QRectF lensRect() const;
    void paint(QPainter* painter) override;

Q_SIGNALS:
    void inputsChanged();

private:
    void changed();

    QPointer<PillMotion> motion_;
    QMetaObject::Connection warpConnection_;
    double centerX_ = 0;
    double amount_ = 0;
    QSizeF rest_;
    QSizeF pill_;
    QSizeF sigma_{24, 43.2};
    double scale_ = 1.0;
    QColor tint_ = Qt::transparent;
};

// The insertion and removal of a pill: `shown` 1 is the pill as it is, 0 the collapsed
// state, into the resting capsule (`intoRest`) or out to the glass pill's size.
class GlassCollapse : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QSizeF restSize READ restSize WRITE setRestSize NOTIFY changed)
    Q_PROPERTY(QSizeF pillSize READ pillSize WRITE setPillSize NOTIFY changed)
    Q_PROPERTY(bool intoRest READ intoRest WRITE setIntoRest NOTIFY changed)
    Q_PROPERTY(double shown READ shown WRITE setShown NOTIFY changed)
    Q_PROPERTY(double scaleX READ scaleX NOTIFY changed)
    Q_PROPERTY(double scaleY READ scaleY NOTIFY changed)
    Q_PROPERTY(double opacity READ opacity NOTIFY changed)
    Q_PROPERTY(bool present READ present NOTIFY changed)
public:
    using QObject::QObject;

    QSizeF restSize() const { return rest_; }
    void setRestSize(QSizeF s);
    QSizeF pillSize() const { return pill_; }
    void setPillSize(QSizeF s);
    bool intoRest() const { return intoRest_; }
    void setIntoRest(bool on);
    double shown() const { return shown_; }
    void setShown(double v);
    double scaleX() const { return state().scaleX; }
    double scaleY() const { return state().scaleY; }
    double opacity() const { return state().opacity; }
    // Gone once the removal has run its course.
    bool present() const { return shown_ > 0.001; }

Q_SIGNALS:
    void changed();

private:
    GlassCollapseState state() const;

    QSizeF rest_;
    QSizeF pill_;
    bool intoRest_ = true;
    double shown_ = 0;
};

// The native glass pill growing from the resting size while it fades in; it draws
// nothing at 0.01 or below, so the native glass exists only while open or moving. Its
// `slabs` give the one warped slab of the current scale, fetched again on every frame of
// the pill's warp.
class NativePillMorph : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(double amount READ amount WRITE setAmount NOTIFY morphChanged)
    Q_PROPERTY(QSizeF from READ from WRITE setFrom NOTIFY morphChanged)
    Q_PROPERTY(QSizeF pillSize READ pillSize WRITE setPillSize NOTIFY morphChanged)
    Q_PROPERTY(tarvik::PillMotion* motion READ motion WRITE setMotion NOTIFY morphChanged)
    Q_PROPERTY(QSizeF pillMorphScale READ pillMorphScale NOTIFY morphChanged)
    Q_PROPERTY(bool drawn READ drawn NOTIFY morphChanged)
    Q_PROPERTY(tarvik::GlassSlabSource* slabs READ slabs CONSTANT)
public:
    explicit NativePillMorph(QQuickItem* parent = nullptr);

    double amount() const { return amount_; }
    void setAmount(double v);
    QSizeF from() const { return from_; }
    void setFrom(QSizeF s);
    QSizeF pillSize() const { return pill_; }
    void setPillSize(QSizeF s);
    PillMotion* motion() const { return motion_; }
    void setMotion(PillMotion* m);
    QSizeF pillMorphScale() const { return NativePillMorphModel::scale(from_, amount_); }
    bool drawn() const { return NativePillMorphModel::drawn(amount_); }
    GlassSlabSource* slabs() const { return slabs_; }

Q_SIGNALS:
    void morphChanged();

private:
    void apply();

    double amount_ = 0;
    QSizeF from_{1, 1};
    QSizeF pill_;
    QPointer<PillMotion> motion_;
    QMetaObject::Connection stepConnection_;
    GlassSlabSource* slabs_;
};

} // namespace tarvik
