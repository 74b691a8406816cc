#pragma once

#include "ui-kit/motion/motion_ticker.h"
#include "ui-kit/motion/motion_value.h"

#include <QObject>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <optional>

class QJSEngine;
class QQmlEngine;

namespace tarvik {

class Scheduler;
class UserDefaults;

// The notch's morph while the introduction's look page picks a look: the liquid-glass
// outline collapses into the notch (classic) or grows out of it (liquid glass), and the
// look setting flips at the moment that keeps the notch whole. One for the process.
//
// `pose` is the presented pose: 1 is the full open look, 0 collapsed. The notch chrome
// reads it while the introduction shows.
class IntroLookMorph : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(double pose READ pose NOTIFY poseChanged)
    Q_PROPERTY(QVariant target READ targetValue NOTIFY targetChanged) // undefined while no pick runs
    Q_PROPERTY(bool effectiveLook READ effectiveLook NOTIFY effectiveLookChanged)
public:
    static constexpr double kGrowDelay = 0.12;

    // `haptic`: the level-change pattern, already silent when haptics are off.
    IntroLookMorph(Scheduler* scheduler, UserDefaults* store, std::function<void()> haptic, QObject* parent = nullptr);
    ~IntroLookMorph() override;

    static IntroLookMorph& shared();
    static void installShared(IntroLookMorph* morph);
    static IntroLookMorph* create(QQmlEngine*, QJSEngine*);

    double pose() const;
    double poseTarget() const { return pose_.target(); }
    std::optional<bool> target() const { return target_; }
    QVariant targetValue() const { return target_ ? QVariant(*target_) : QVariant(); }
    quint64 generation() const { return generation_; }
    // The running pick's look, else the stored one.
    bool effectiveLook() const;

    // Starts a morph toward liquid glass (true) or classic (false).
    void pick(bool glass, bool reduceMotion);
    // A tile was clicked: the look in effect does nothing; another plays the haptic and picks.
    Q_INVOKABLE void choose(bool glass, bool reduceMotion);
    // The introduction appeared or went: with no pick running, the pose rests whole again.
    Q_INVOKABLE void settle();

Q_SIGNALS:
    void poseChanged();
    void targetChanged();
    void effectiveLookChanged();

private:
    void setTarget(std::optional<bool> target);
    void animatePose(double to, const std::optional<Motion>& motion);
    void writeLook(bool glass);
    bool storedLook() const;

    Scheduler* scheduler_;
    UserDefaults* store_;
    std::function<void()> haptic_;
    MotionValue pose_{1.0};
    std::optional<bool> target_;
    quint64 generation_ = 0;
    MotionTicker ticker_;
};

} // namespace tarvik
