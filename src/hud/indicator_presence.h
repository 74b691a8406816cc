#pragma once

#include "ui-kit/motion/spring.h"

#include <QObject>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <memory>
#include <optional>

namespace tarvik {

class SpringRun;

// How much of the indicator the notch shows. While the state holds an indicator it is all
// there; when the state clears it inside an animation, the last indicator stays drawn while
// `presence` springs from 1 to 0, so the notch can return to its own size with it. A clear
// without animation, or a new indicator, takes effect at once.
class IndicatorPresence : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QVariant indicator READ indicator WRITE setIndicator NOTIFY indicatorChanged)
    // The animation of the state's latest change: a gadget with `animated`, `response` and
    // `dampingFraction`, read at the moment the indicator clears.
    Q_PROPERTY(QVariant animation READ animation WRITE setAnimation NOTIFY animationChanged)
    Q_PROPERTY(QVariant shown READ shown NOTIFY shownChanged)
    Q_PROPERTY(bool active READ active NOTIFY shownChanged)
    Q_PROPERTY(bool closing READ closing NOTIFY closingChanged)
    Q_PROPERTY(double presence READ presence NOTIFY presenceChanged)
public:
    explicit IndicatorPresence(QObject* parent = nullptr);
    ~IndicatorPresence() override;

    QVariant indicator() const { return indicator_; }
    void setIndicator(const QVariant& indicator);
    QVariant animation() const { return animation_; }
    void setAnimation(const QVariant& animation);

    QVariant shown() const { return shown_; }
    bool active() const { return shown_.isValid(); }
    bool closing() const { return run_ != nullptr; }
    double presence() const { return presence_; }

    // The spring an animation gadget asks for, none when it asks for no animation.
    static std::optional<Spring> springOf(const QVariant& animation);

Q_SIGNALS:
    void indicatorChanged();
    void animationChanged();
    void shownChanged();
    void closingChanged();
    void presenceChanged();

private:
    friend class SpringRun;
    void setShown(const QVariant& shown);
    void setPresence(double presence);
    void stopClosing();
    void finishClosing();

    QVariant indicator_;
    QVariant animation_;
    QVariant shown_;
    double presence_ = 0.0;
    std::unique_ptr<SpringRun> run_;
};

} // namespace tarvik
