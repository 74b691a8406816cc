/*
 * Turns typed text into a bounded number and back, and runs the edit of one field. The free
 * functions keep no model state; the model holds the bound value and the edit in progress.
 * beginEditing saves the value in original_, whose presence is what editing() reports. textEdited
 * only records what was typed, and finishEditing parses, clamps and commits it before showing the
 * bound value again. Setting discard_ first makes finishEditing skip the typed text.
 */
#include "number_field.h"

#include <QByteArray>
#include <QMouseEvent>
#include <QQuickItem>
#include <QQuickWindow>

#include <cerrno>
#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <locale.h>

namespace tarvik {

namespace number_field {

namespace {
// An edit that moved the value by less than this counts as unchanged when it is cancelled.
constexpr double kSame = 1e-9;

QString format(const char* pattern, double value)
{
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, pattern, value);
    return QString::fromLatin1(buffer);
}

double roundWhole(double v)
{
    return std::round(v); // halves away from zero
}
} // namespace

QString displayText(double value, Format fmt, Range range)
{
    if (fmt == Format::decimal)
        return format("%.3g", value);
    const double r = roundWhole(value);
    // -0.4 rounds to -0, which compares equal to 0, so a plain 0.0 is printed and no minus sign
    // appears. 0.4 likewise rounds to 0 and gets no plus sign.
    QString text = format("%.0f", r == 0 ? 0.0 : value);
    if (range.lower < 0 && r > 0)
        text.prepend(QLatin1Char('+'));
    return text;
}

std::optional<double> parse(const QString& text)
{
    QString trimmed = text;
    while (!trimmed.isEmpty() && (trimmed.front() == QLatin1Char(' ') || trimmed.front() == QLatin1Char('\t')))
        trimmed.remove(0, 1);
    while (!trimmed.isEmpty() && (trimmed.back() == QLatin1Char(' ') || trimmed.back() == QLatin1Char('\t')))
        trimmed.chop(1);
    // "1,5" reads as 1.5, but "1,000.5" becomes "1.000.5" and is refused, since reading stops at
    // the second point.
    trimmed.replace(QLatin1Char(','), QLatin1Char('.'));
    const QByteArray bytes = trimmed.toUtf8();
    // strtod skips leading white space by itself, so what the trimming left, such as a line break,
    // has to be refused here.
    if (bytes.isEmpty() || std::isspace(static_cast<unsigned char>(bytes.front())))
        return std::nullopt;
    // Made once and kept, so that the decimal point stays "." whatever locale the process runs in.
    static const locale_t cLocale = newlocale(LC_NUMERIC_MASK, "C", locale_t(nullptr));
    char* end = nullptr;
    errno = 0;
    const double v = strtod_l(bytes.constData(), &end, cLocale);
    // Anything left over refuses the whole text: "12px" gives nothing rather than 12.
    if (end != bytes.constData() + bytes.size())
        return std::nullopt;
    // "nan", "inf" and overflowing exponents read as numbers but are none.
    if (!std::isfinite(v))
        return std::nullopt;
    return v;
}

double clamp(double value, Format fmt, Range range)
{
    double v = value;
    // Written as a negation because comparisons with NaN are false: v < range.lower would let a
    // NaN through.
    if (!(v >= range.lower))
        v = range.lower;
    if (v > range.upper)
        v = range.upper;
    return fmt == Format::integer ? roundWhole(v) : v;
}

double nudge(double base, int direction, bool shift, Format fmt, Range range, std::optional<double> step)
{
    double fallback = 1;
    if (fmt == Format::decimal)
        fallback = (range.lower < -3 || range.upper > 3) ? 1 : 0.1;
    // A step smaller than the fallback is not used: 0.05 on a decimal range of 0 to 1 moves by
    // 0.1.
    double s = step && *step > fallback ? *step : fallback;
    if (shift)
        s *= 10;
    // Rounds to whole steps after moving. With a step of 5, up from 7 gives 12 / 5 = 2.4, so 2
    // steps and 10; up from 8 gives 2.6, so 15.
    return roundWhole((base + direction * s) / s) * s;
}

Range sliderRange(Range range, double value, bool nonNegative)
{
    const double lower = nonNegative ? std::max(range.lower, 0.0) : range.lower;
    // An empty range stretches to the value: 0 to 0 with value 5 gives 0 to 5. With value 0 it is
    // still empty and becomes 0 to 1 below.
    double upper = range.upper > lower ? range.upper : std::max(value, lower);
    if (!(upper > lower))
        upper = lower + 1;
    return {lower, upper};
}

bool steppedSlider(Range slider, double step, std::optional<bool> useTickMarks)
{
    if (useTickMarks)
        return *useTickMarks;
    return step > 0 && (slider.upper - slider.lower) / step <= 20;
}

double snappedNonNegative(double written, double step)
{
    const double whole = roundWhole(written);
    if (!(step >= 1))
        return whole;
    // Cuts down to the step below: 17.6 with a step of 5 is first rounded to 18, then 3.6 steps
    // become 3, giving 15.
    return std::trunc(whole / step) * step;
}

double snappedSigned(double written, double step, Range slider)
{
    // floor goes down for negatives too: -7 with a step of 5 gives -10, which the next line lifts
    // to the lower bound if that is higher.
    double v = step > 0 ? std::floor(written / step) * step : written;
    return std::min(std::max(v, slider.lower), slider.upper);
}

} // namespace number_field

using namespace number_field;

void NumberFieldModel::setValue(double value)
{
    if (value == value_)
        return;
    // Stored as given; only commit clamps into the range.
    value_ = value;
    Q_EMIT valueChanged();
    // A change from outside during editing drops what was typed.
    if (editing()) {
        discard_ = true;
        // The text is not refreshed here. finishEditing shows the new value when the view leaves
        // the field.
        Q_EMIT endEditingRequested();
        return;
    }
    showValue();
}

void NumberFieldModel::setLower(double lower)
{
    if (lower == range_.lower)
        return;
    range_.lower = lower;
    Q_EMIT rangeChanged();
    // The plus sign depends on the lower bound, so the text can change although the value does
    // not.
    showValue();
}

void NumberFieldModel::setUpper(double upper)
{
    if (upper == range_.upper)
        return;
    range_.upper = upper;
    Q_EMIT rangeChanged();
    showValue();
}

void NumberFieldModel::setDecimal(bool decimal)
{
    const Format f = decimal ? Format::decimal : Format::integer;
    if (f == format_)
        return;
    format_ = f;
    Q_EMIT rangeChanged();
    showValue();
}

void NumberFieldModel::setStep(double step)
{
    if (step == step_)
        return;
    step_ = step;
    Q_EMIT rangeChanged();
}

void NumberFieldModel::setText(const QString& text)
{
    if (text == text_)
        return;
    text_ = text;
    Q_EMIT textChanged();
}

void NumberFieldModel::showValue()
{
    // Once something is typed, changes of range or format leave the text alone until the edit
    // ends.
    if (!edited_)
        setText(displayText(value_, format_, range_));
}

QQuickItem* NumberFieldModel::field() const
{
    return field_;
}

void NumberFieldModel::setField(QQuickItem* field)
{
    if (field == field_)
        return;
    watchClicks(false);
    field_ = field;
    // watchClicks takes the window from field_, so the filter can go on only after the new field
    // is stored.
    if (editing())
        watchClicks(true);
    Q_EMIT fieldChanged();
}

void NumberFieldModel::watchClicks(bool on)
{
    // Removing the old filter first keeps at most one window watched, however often this is
    // called.
    if (watched_)
        watched_->removeEventFilter(this);
    watched_ = on && field_ ? field_->window() : nullptr;
    if (watched_)
        watched_->installEventFilter(this);
}

bool NumberFieldModel::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonPress && watched == watched_ && editing() && field_) {
        const auto* press = static_cast<QMouseEvent*>(event);
        // The press comes in scene coordinates and is mapped into the field's own before the test.
        // Other buttons do not end the edit.
        if ((press->button() == Qt::LeftButton || press->button() == Qt::RightButton)
            && !field_->contains(field_->mapFromScene(press->scenePosition())))
            Q_EMIT endEditingRequested();
    }
    return false; // the press goes on to whatever it was meant for
}

void NumberFieldModel::beginEditing()
{
    // A second call must not reach the lines below: it would replace original_ with a value
    // already nudged, and drop the typed text.
    if (editing())
        return;
    original_ = value_;
    edited_ = false;
    discard_ = false;
    typed_.clear();
    watchClicks(true);
    Q_EMIT editingChanged();
}

void NumberFieldModel::textEdited(const QString& text)
{
    typed_ = text;
    edited_ = true;
}

void NumberFieldModel::commit(double x)
{
    const double v = clamp(x, format_, range_);
    if (v != value_) {
        value_ = v;
        Q_EMIT valueChanged();
    }
}

void NumberFieldModel::finishEditing()
{
    if (!discard_ && edited_) {
        if (const std::optional<double> x = parse(typed_))
            commit(*x);
    }
    // Read before original_ is reset, since editing() depends on it. A second call then emits no
    // further editingChanged.
    const bool was = editing();
    watchClicks(false);
    edited_ = false;
    discard_ = false;
    original_.reset();
    // The field shows the bound value again, whatever was typed.
    text_.clear();
    // textEdited leaves text_ alone, so it may already equal the new text. Having been emptied, it
    // differs, and setText emits textChanged.
    setText(displayText(value_, format_, range_));
    if (was)
        Q_EMIT editingChanged();
}

void NumberFieldModel::cancel()
{
    // Arrow steps commit during the edit, so the value may have moved and has to be put back.
    if (original_ && std::abs(*original_ - value_) >= kSame) {
        value_ = *original_;
        Q_EMIT valueChanged();
    }
    discard_ = true;
    // Ends the edit before asking the view to leave: a further finishEditing from the view then
    // finds edited_ off and commits nothing.
    finishEditing();
    Q_EMIT endEditingRequested();
}

void NumberFieldModel::nudge(int direction, bool shift)
{
    std::optional<double> base;
    // Steps start from the typed text when it parses: with 3 bound and "12" typed, one step of 1
    // up gives 13. Otherwise they start from the bound value.
    if (edited_)
        base = parse(typed_);
    const std::optional<double> step = step_ > 0 ? std::optional<double>(step_) : std::nullopt;
    commit(number_field::nudge(base.value_or(value_), direction, shift, format_, range_, step));
    // The typed text has been used up; left marked, it would be committed over the nudged value at
    // the end.
    edited_ = false;
    text_.clear();
    setText(displayText(value_, format_, range_));
}

} // namespace tarvik
