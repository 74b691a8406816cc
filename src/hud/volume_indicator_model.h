#pragma once

#include "hud/indicator_presses.h"

#include <QEasingCurve>
#include <QObject>
#include <QVariant>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <memory>

namespace tarvik {

class BarStepper;

// Everything the volume indicator draws, from the indicator and the row's width: the bars
// and their colours with the stepping lit end, the speaker and its waves, the label, and
// the overflow count of presses that left the level where it was.
class VolumeIndicatorModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QVariant indicator READ indicator WRITE setIndicator NOTIFY inputChanged)
    Q_PROPERTY(bool disableColors READ disableColors WRITE setDisableColors NOTIFY barsChanged)
    Q_PROPERTY(double rowWidth READ rowWidth WRITE setRowWidth NOTIFY barsChanged)
    Q_PROPERTY(double value READ value NOTIFY inputChanged)
    Q_PROPERTY(int barCount READ barCount NOTIFY barsChanged)
    Q_PROPERTY(int litIndex READ litIndex NOTIFY barsChanged)
    Q_PROPERTY(QVariantList barColors READ barColors NOTIFY barsChanged)
    // The row as one drawing takes it: where the warm and red bands begin, the colours of
    // the grey, warm and red bands and of unlit bars, and the glows of the three bands.
    Q_PROPERTY(int warmFrom READ warmFrom NOTIFY barsChanged)
    Q_PROPERTY(int redFrom READ redFrom NOTIFY barsChanged)
    Q_PROPERTY(QVariantList bandColors READ bandColors NOTIFY barsChanged)
    Q_PROPERTY(QVariantList bandGlows READ bandGlows NOTIFY barsChanged)
    Q_PROPERTY(int waveCount READ waveCount NOTIFY inputChanged)
    Q_PROPERTY(QString speakerSymbol READ speakerSymbol NOTIFY inputChanged)
    Q_PROPERTY(QString labelText READ labelText NOTIFY inputChanged)
    Q_PROPERTY(double labelWidth READ labelWidth NOTIFY barsChanged)
    Q_PROPERTY(double overflowAmount READ overflowAmount NOTIFY overflowAmountChanged)
public:
    static constexpr double kOverflowReset = 0.5;

    // QML: the installed scheduler.
    explicit VolumeIndicatorModel(QObject* parent = nullptr);
    VolumeIndicatorModel(Scheduler& scheduler, QObject* parent = nullptr);
    ~VolumeIndicatorModel() override;

    QVariant indicator() const { return indicator_; }
    void setIndicator(const QVariant& indicator);
    // A new indicator: its identity and level.
    void show(const QString& id, double value);
    bool disableColors() const { return disableColors_; }
    void setDisableColors(bool on);
    double rowWidth() const { return rowWidth_; }
    void setRowWidth(double width);

    double value() const { return presses_.value(); }
    int barCount() const { return barCount_; }
    int litIndex() const;
    QVariantList barColors() const;
    int warmFrom() const;
    int redFrom() const;
    QVariantList bandColors() const;
    QVariantList bandGlows() const;
    int waveCount() const;
    QString speakerSymbol() const;
    // Empty for a level that is not a number.
    QString labelText() const;
    double labelWidth() const;
    double overflowAmount() const { return overflow_; }
    bool isStepping() const;

    // The value spring (response 0.5 s, critically damped) for QML animations.
    Q_INVOKABLE QEasingCurve valueEasing() const;
    Q_INVOKABLE int valueDuration() const;

Q_SIGNALS:
    void inputChanged();
    void barsChanged();
    void overflowAmountChanged();

private:
    void apply(const hud::IndicatorPresses::Press& press);
    void relayout();
    void setOverflow(double amount);

    Scheduler& scheduler_;
    QVariant indicator_;
    bool disableColors_ = false;
    double rowWidth_ = 0.0;
    int barCount_ = 0;
    std::unique_ptr<BarStepper> stepper_;
    double overflow_ = 0.0;
    hud::IndicatorPresses presses_;
};

} // namespace tarvik
