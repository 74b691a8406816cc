/*
 * Turns the notch's state and two settings records into the few numbers a simple drawing needs.
 * Each setter ignores an equal value, else stores it, emits its own signal and then calls
 * relayout, so a handler of an input's signal still reads the old layout. relayout decodes the
 * records, hands everything to the static layout() and announces all results with one signal.
 * layout() touches no member and can be called alone.
 */
#include "notch_placeholder.h"

#include "notch/interaction/notch_mode.h"
#include "settings-model/general_settings.h"
#include "settings-model/nook_grid.h"

#include <QJsonObject>
#include <QMetaProperty>

#include <algorithm>
#include <cmath>

namespace tarvik {

namespace {

constexpr double kHiddenWidthFactor = 0.5;
constexpr double kHiddenOpacity = 0.4;
constexpr double kMaxCornerRadius = 10.0;

double nonNegative(double v)
{
    return std::isfinite(v) ? std::max(0.0, v) : 0.0;
}

// The indicator's level, read from whatever gadget carries it.
std::optional<double> indicatorValue(const QVariant& indicator)
{
    // A type without a meta object, such as a plain number, or without a "value" property counts
    // as no indicator.
    const QMetaObject* meta = indicator.metaType().metaObject();
    if (!indicator.isValid() || !meta)
        return std::nullopt;
    const int index = meta->indexOfProperty("value");
    if (index < 0)
        return std::nullopt;
    return meta->property(index).readOnGadget(indicator.constData()).toDouble();
}

// The record from its stored members, as the environment gives it to QML.
template <class Record>
Record decoded(const QVariantMap& map)
{
    // A record that fails to decode becomes a default one, so the layout always has sizes to work
    // with.
    return json::Codec<Record>::decode(QJsonObject::fromVariantMap(map)).value_or(Record{});
}

} // namespace

NotchPlaceholder::Layout NotchPlaceholder::layout(int mode, bool hidden, std::optional<double> indicatorValue,
                                                  QSizeF notchSize, QSizeF handleSize, QSizeF nookCells)
{
    using Mode = NotchMode;
    Layout l;
    // Width and height fall back separately: a notch of 200 by 0 with a handle of 120 by 8 gives
    // 200 by 8. A default QSizeF is -1 by -1 and so takes the handle size on both axes.
    const double closedWidth = nonNegative(notchSize.width() > 0 ? notchSize.width() : handleSize.width());
    const double closedHeight = nonNegative(notchSize.height() > 0 ? notchSize.height() : handleSize.height());
    // Only the two pages count as open; any other mode, dragging included, keeps the closed size.
    l.open = mode == int(Mode::nook) || mode == int(Mode::tray);
    if (l.open) {
        // The cells widen the shape only where they exceed the closed width, but their height
        // always comes on top of the closed height.
        l.size = QSizeF(std::max(closedWidth, nonNegative(nookCells.width()) * NookGrid::kPointsPerCell),
                        closedHeight + nonNegative(nookCells.height()) * NookGrid::kPointsPerCell);
    } else {
        l.size = QSizeF(closedWidth, closedHeight);
    }
    if (hidden) {
        // Halves whichever width was chosen above, so 200 becomes 100; the height, and the corner
        // radius taken from it, stay the same.
        l.size.setWidth(l.size.width() * kHiddenWidthFactor);
        l.opacity = kHiddenOpacity;
    }
    // Half the height at most, so a low shape ends in half circles: 16 high gives 8, and from 20
    // up it is 10.
    l.cornerRadius = std::min(kMaxCornerRadius, l.size.height() / 2);
    if (indicatorValue) {
        l.showsIndicator = true;
        // std::clamp would pass a NaN on, hence the check before it.
        l.indicatorFraction = std::isnan(*indicatorValue) ? 0.0 : std::clamp(*indicatorValue, 0.0, 1.0);
    }
    return l;
}

NotchPlaceholder::NotchPlaceholder(QObject* parent) : QObject(parent)
{
    // Fills the results from the default inputs, so they can be read before any setter has run.
    relayout();
}

void NotchPlaceholder::setMode(int mode)
{
    if (mode_ == mode)
        return;
    mode_ = mode;
    Q_EMIT modeChanged();
    relayout();
}

void NotchPlaceholder::setHidden(bool hidden)
{
    if (hidden_ == hidden)
        return;
    hidden_ = hidden;
    Q_EMIT hiddenChanged();
    relayout();
}

void NotchPlaceholder::setIndicator(const QVariant& indicator)
{
    if (indicator_ == indicator)
        return;
    indicator_ = indicator;
    Q_EMIT indicatorChanged();
    relayout();
}

void NotchPlaceholder::setNotchSize(const QSizeF& size)
{
    if (notchSize_ == size)
        return;
    notchSize_ = size;
    Q_EMIT notchSizeChanged();
    relayout();
}

void NotchPlaceholder::setGeneralSettings(const QVariantMap& record)
{
    if (generalSettings_ == record)
        return;
    generalSettings_ = record;
    Q_EMIT generalSettingsChanged();
    relayout();
}

void NotchPlaceholder::setNookSettings(const QVariantMap& record)
{
    if (nookSettings_ == record)
        return;
    nookSettings_ = record;
    Q_EMIT nookSettingsChanged();
    relayout();
}

void NotchPlaceholder::relayout()
{
    const NookGrid::Size cells = decoded<NookSettings>(nookSettings_).size;
    const Layout next = layout(mode_, hidden_, indicatorValue(indicator_), notchSize_,
                               decoded<GeneralSettings>(generalSettings_).handleSize,
                               QSizeF(double(cells.width.value), double(cells.height.value)));
    // An input change that leaves the picture as it was, such as another unused setting, ends here
    // without a signal.
    if (next == layout_)
        return;
    layout_ = next;
    Q_EMIT layoutChanged();
}

} // namespace tarvik
