#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

class QQuickItem;
class QWindow;

#include <optional>

namespace tarvik {

// Rules of the number field beside a slider.
namespace number_field {

enum class Format { integer, decimal };

struct Range {
    double lower = 0;
    double upper = 1;
};

// "%.3g" for decimals; whole numbers without a minus sign near zero and with a "+" when
// the range reaches below zero.
QString displayText(double value, Format format, Range range);
// The typed text read in full in the C locale, "," taken as "."; never NaN or infinite.
std::optional<double> parse(const QString& text);
// Clamped into the range (rounded for integers); a NaN gives the lower bound.
double clamp(double value, Format format, Range range);
// One arrow-key step from `base`, landing on a multiple of the step (not yet clamped).
double nudge(double base, int direction, bool shift, Format format, Range range, std::optional<double> step);

// The ranges of a slider that keeps to non-negative values (`nonNegative`) or not.
Range sliderRange(Range range, double value, bool nonNegative);
// A stepped slider when asked, or when unsaid and the span holds at most 20 steps.
bool steppedSlider(Range slider, double step, std::optional<bool> useTickMarks);
// What a continuous slider writes for `written`.
double snappedNonNegative(double written, double step);
double snappedSigned(double written, double step, Range slider);

} // namespace number_field

// The editing state of one number field, for its QML face: begins when the field takes
// focus, commits on Return, leaving or a click outside, reverts on Escape. While it edits,
// a press in the field's window outside the field asks the view to leave the field;
// presses in other windows are not seen, so switching windows keeps the edit.
class NumberFieldModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(double value READ value WRITE setValue NOTIFY valueChanged)
    Q_PROPERTY(double lower READ lower WRITE setLower NOTIFY rangeChanged)
    Q_PROPERTY(double upper READ upper WRITE setUpper NOTIFY rangeChanged)
    Q_PROPERTY(bool decimal READ decimal WRITE setDecimal NOTIFY rangeChanged)
    Q_PROPERTY(double step READ step WRITE setStep NOTIFY rangeChanged)
    Q_PROPERTY(QString text READ text NOTIFY textChanged)
    Q_PROPERTY(bool editing READ editing NOTIFY editingChanged)
    Q_PROPERTY(QQuickItem* field READ field WRITE setField NOTIFY fieldChanged)
public:
    using QObject::QObject;

    double value() const { return value_; }
    void setValue(double value);
    double lower() const { return range_.lower; }
    void setLower(double lower);
    double upper() const { return range_.upper; }
    void setUpper(double upper);
    bool decimal() const { return format_ == number_field::Format::decimal; }
    void setDecimal(bool decimal);
    // 0 or less: no step of its own.
    double step() const { return step_; }
    void setStep(double step);
    QString text() const { return text_; }
    bool editing() const { return original_.has_value(); }
    // The field whose outside clicks end the edit.
    QQuickItem* field() const;
    void setField(QQuickItem* field);

    // Taking focus again during an edit (back from another window) resumes it.
    Q_INVOKABLE void beginEditing();
    Q_INVOKABLE void textEdited(const QString& text);
    // Return, leaving the field or a click outside it.
    Q_INVOKABLE void finishEditing();
    // Escape.
    Q_INVOKABLE void cancel();
    Q_INVOKABLE void nudge(int direction, bool shift);

Q_SIGNALS:
    void valueChanged();
    void rangeChanged();
    void textChanged();
    void editingChanged();
    void fieldChanged();
    // Asks the view to leave the field (Return, Escape, a click outside it).
    void endEditingRequested();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void watchClicks(bool on);

    void commit(double x);
    void showValue();
    void setText(const QString& text);

    double value_ = 0;
    number_field::Range range_;
    number_field::Format format_ = number_field::Format::integer;
    double step_ = 0;
    QString text_ = QStringLiteral("0");
    QString typed_;
    std::optional<double> original_;
    bool edited_ = false;
    bool discard_ = false;
    QPointer<QQuickItem> field_;
    QPointer<QWindow> watched_;
};

} // namespace tarvik
