#pragma once

#include <QEasingCurve>
#include <QObject>
#include <QVector4D>
#include <QtQml/qqmlregistration.h>

#include <array>

namespace tarvik {

// The rules behind FadeOnEdges.qml: the eased 16-step ramp of one fading end, and how
// much of the view each end covers.
class FadeOnEdgesRamp : public QObject {
    Q_OBJECT
    QML_ELEMENT
    // A QEasingCurve::Type: the unit curve of the fade.
    Q_PROPERTY(int curve READ curve WRITE setCurve NOTIFY rampChanged)
    Q_PROPERTY(QVector4D r0 READ r0 NOTIFY rampChanged)
    Q_PROPERTY(QVector4D r1 READ r1 NOTIFY rampChanged)
    Q_PROPERTY(QVector4D r2 READ r2 NOTIFY rampChanged)
    Q_PROPERTY(QVector4D r3 READ r3 NOTIFY rampChanged)
    Q_PROPERTY(QVector4D r4 READ r4 NOTIFY rampChanged)
public:
    static constexpr int kSteps = 16;

    explicit FadeOnEdgesRamp(QObject* parent = nullptr);

    // Alpha at each of the 17 step stops, from transparent (0) to opaque (1).
    static std::array<float, kSteps + 1> steps(QEasingCurve::Type curve);
    // The share of the view's length a fade of `length` points covers; bad lengths cover none.
    Q_INVOKABLE static double fraction(double length, double viewLength);

    int curve() const { return curve_; }
    void setCurve(int curve);
    QVector4D r0() const { return pack(0); }
    QVector4D r1() const { return pack(4); }
    QVector4D r2() const { return pack(8); }
    QVector4D r3() const { return pack(12); }
    QVector4D r4() const { return pack(16); }

Q_SIGNALS:
    void rampChanged();

private:
    QVector4D pack(int first) const;

    int curve_ = QEasingCurve::InOutQuad;
    std::array<float, kSteps + 1> steps_{};
};

} // namespace tarvik
