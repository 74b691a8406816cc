#pragma once

#include "hud/indicator_presses.h"
#include "hud/indicator_rules.h"

#include <QColor>
#include <QEasingCurve>
#include <QObject>
#include <QPointF>
#include <QVector4D>
#include <QVariant>
#include <QtQml/qqmlregistration.h>


namespace tarvik {

// Everything the brightness indicator draws, from the level and the overflow count of
// presses that no longer change it (up to 15, back to 0 0.35 s after the last press),
// and the sun's entrance, played once per appearance. The view moves the level and the
// count it draws (`shownValue`, `shownOverflow`) toward `value` and `overflowAmount` with
// the value spring; every size, colour and glow follows the shown pair.
class BrightnessIndicatorModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QVariant indicator READ indicator WRITE setIndicator NOTIFY inputChanged)
    Q_PROPERTY(double rowWidth READ rowWidth WRITE setRowWidth NOTIFY lookChanged)
    Q_PROPERTY(double value READ value NOTIFY inputChanged)
    Q_PROPERTY(double overflowAmount READ overflowAmount NOTIFY overflowAmountChanged)
    Q_PROPERTY(double shownValue READ shownValue WRITE setShownValue NOTIFY lookChanged)
    Q_PROPERTY(double shownOverflow READ shownOverflow WRITE setShownOverflow NOTIFY lookChanged)
    Q_PROPERTY(bool sunAppeared READ sunAppeared NOTIFY sunAppearedChanged)
    Q_PROPERTY(QString labelText READ labelText NOTIFY inputChanged)
    Q_PROPERTY(double labelWidth READ labelWidth NOTIFY lookChanged)
    Q_PROPERTY(double cometWidth READ cometWidth NOTIFY lookChanged)
    Q_PROPERTY(QColor glow READ glow NOTIFY lookChanged)
    Q_PROPERTY(double effect READ effect NOTIFY lookChanged)
    Q_PROPERTY(double raysLength READ raysLength NOTIFY lookChanged)
    Q_PROPERTY(double sunOpacity READ sunOpacity NOTIFY lookChanged)
    Q_PROPERTY(double sunGlow READ sunGlow NOTIFY lookChanged)
    Q_PROPERTY(double sunBlur READ sunBlur NOTIFY lookChanged)
    Q_PROPERTY(double sunScale READ sunScale NOTIFY lookChanged)
    Q_PROPERTY(QColor c1 READ c1 NOTIFY lookChanged)
    Q_PROPERTY(QColor c2 READ c2 NOTIFY lookChanged)
    Q_PROPERTY(QColor c3 READ c3 NOTIFY lookChanged)
    Q_PROPERTY(QPointF labelCenter READ labelCenter NOTIFY lookChanged)
    Q_PROPERTY(double labelBlur READ labelBlur NOTIFY lookChanged)
    Q_PROPERTY(double cometOpacity READ cometOpacity NOTIFY lookChanged)
    Q_PROPERTY(double cometGlow READ cometGlow NOTIFY lookChanged)
    Q_PROPERTY(double headScale READ headScale NOTIFY lookChanged)
    Q_PROPERTY(double tailScale READ tailScale NOTIFY lookChanged)
    Q_PROPERTY(double cometBlur READ cometBlur NOTIFY lookChanged)
    Q_PROPERTY(QColor stop0 READ stop0 NOTIFY lookChanged)
    Q_PROPERTY(QColor stop1 READ stop1 NOTIFY lookChanged)
    // The glows as the glow shader draws them: the eight shadows of the sun and of the
    // comet, each folded into four radius slots.
    Q_PROPERTY(QVector4D sunGlowRadii READ sunGlowRadii NOTIFY lookChanged)
    Q_PROPERTY(QVector4D sunGlowStrengths READ sunGlowStrengths NOTIFY lookChanged)
    Q_PROPERTY(QVector4D cometGlowRadii READ cometGlowRadii NOTIFY lookChanged)
    Q_PROPERTY(QVector4D cometGlowStrengths READ cometGlowStrengths NOTIFY lookChanged)
public:
    static constexpr double kOverflowReset = 0.35;
    static constexpr double kSunDelay = 0.15;

    explicit BrightnessIndicatorModel(QObject* parent = nullptr);
    BrightnessIndicatorModel(Scheduler& scheduler, QObject* parent = nullptr);

    QVariant indicator() const { return indicator_; }
    void setIndicator(const QVariant& indicator);
    void show(const QString& id, double value);
    double rowWidth() const { return rowWidth_; }
    void setRowWidth(double width);

    double value() const { return presses_.value(); }
    double overflowAmount() const { return overflow_; }
    double shownValue() const { return shownValue_; }
    void setShownValue(double value);
    double shownOverflow() const { return shownOverflow_; }
    void setShownOverflow(double amount);
    bool sunAppeared() const { return sunAppeared_; }
    QString labelText() const;
    double labelWidth() const;
    double cometWidth() const;
    const hud::BrightnessLook& look() const { return look_; }

    QColor glow() const { return look_.glow; }
    double effect() const { return look_.effect; }
    double raysLength() const { return look_.raysLength; }
    double sunOpacity() const { return look_.sunOpacity; }
    double sunGlow() const { return look_.glowA; }
    double sunBlur() const { return look_.sunBlur; }
    // Once the sun has appeared; it enters from 0.75.
    double sunScale() const { return look_.sunScale; }
    QColor c1() const { return look_.c1; }
    QColor c2() const { return look_.c2; }
    QColor c3() const { return look_.c3; }
    QPointF labelCenter() const { return look_.labelCenter; }
    double labelBlur() const { return look_.labelBlur; }
    double cometOpacity() const { return look_.cometOpacity; }
    double cometGlow() const { return look_.cometGlow2; }
    double headScale() const { return look_.headScale; }
    double tailScale() const { return look_.tailScale; }
    double cometBlur() const { return look_.cometBlur; }
    QColor stop0() const { return look_.stop0; }
    QColor stop1() const { return look_.stop1; }
    QVector4D sunGlowRadii() const { return radiiOf(sunGlow_); }
    QVector4D sunGlowStrengths() const { return strengthsOf(sunGlow_); }
    QVector4D cometGlowRadii() const { return radiiOf(cometGlow_); }
    QVector4D cometGlowStrengths() const { return strengthsOf(cometGlow_); }

    // The value spring (response 0.5 s, critically damped) for QML animations.
    Q_INVOKABLE QEasingCurve valueEasing() const;
    Q_INVOKABLE int valueDuration() const;
    // The sun's entrance spring (response 0.5 s, damping 0.7).
    Q_INVOKABLE QEasingCurve sunEasing() const;
    Q_INVOKABLE int sunDuration() const;

Q_SIGNALS:
    void inputChanged();
    void overflowAmountChanged();
    void lookChanged();
    void sunAppearedChanged();

private:
    void apply(const hud::IndicatorPresses::Press& press);
    void relook();
    static QVector4D radiiOf(const hud::GlowSlots& glow);
    static QVector4D strengthsOf(const hud::GlowSlots& glow);

    Scheduler& scheduler_;
    QVariant indicator_;
    double rowWidth_ = 0.0;
    double overflow_ = 0.0;
    double shownValue_ = 0.0;
    double shownOverflow_ = 0.0;
    bool sunAppeared_ = false;
    hud::BrightnessLook look_;
    hud::GlowSlots sunGlow_;
    hud::GlowSlots cometGlow_;
    hud::IndicatorPresses presses_;
};

} // namespace tarvik
