/*
 * Keeps a working list of enabled elements beside the stored field it came from and moves changes
 * between the two. In live mode a change updates the working list at once and starts a flight from
 * the element's last reported frame; a matching report() aims the flight, and land() removes it
 * and writes the list. Where no flight can start, the write follows straight away. In switch mode
 * setActive() edits the stored list and leaves the working one alone. The picker_rules functions
 * work from their arguments alone.
 */
#include "settings-window/enable_order_picker.h"

#include "platform/scheduler.h"
#include "settings-model/settings_binding.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace tarvik {

namespace {
constexpr double kPickerFlightTimeout = 1.2;
} // namespace

std::optional<QRectF> PickerFrames::rect(const QString& element, bool isTile) const
{
    const auto it = rects.constFind({element, isTile});
    if (it == rects.constEnd())
        return std::nullopt;
    return *it;
}

namespace picker_rules {

// In live mode elements missing from stripOrder still get a chip at the end: with elements [a, b,
// c], stripOrder [c, a] and active [a], joined is [c, a, b] and the result [c, b].
QStringList stripList(bool live, const QStringList& elements, const QStringList& stripOrder, const QStringList& active)
{
    if (!live)
        return elements;
    QStringList joined;
    for (const QString& e : stripOrder)
        if (elements.contains(e) && !joined.contains(e))
            joined << e;
    for (const QString& e : elements)
        if (!joined.contains(e))
            joined << e;
    QStringList out;
    for (const QString& e : joined)
        if (!active.contains(e))
            out << e;
    return out;
}

// The index counts positions in the whole of `order`, enabled elements included, since setActive
// inserts into that list; enabled ones are skipped as landmarks because the strip shows no chip
// for them. With the strip's centre at 150 and chips a at 100 and b at 200 in order [a, b], left
// is a and the result 1.
int insertionIndex(const QString& element, const QStringList& order, const QStringList& active,
                   const PickerFrames& frames)
{
    if (!frames.strip)
        return 0;
    const double mid = frames.strip->center().x();
    QString left;
    QString right;
    for (const QString& c : order) {
        if (active.contains(c) || c == element)
            continue;
        const auto chip = frames.rect(c, false);
        if (!chip)
            return 0;
        if (mid > chip->center().x())
            left = c;
        else if (right.isEmpty())
            right = c;
    }
    if (!left.isEmpty() && order.contains(left))
        return int(order.indexOf(left)) + 1;
    if (!right.isEmpty() && order.contains(right))
        return int(order.indexOf(right));
    return 0;
}

QStringList listFromSet(const QStringList& stored, const QStringList& elements)
{
    QStringList out;
    for (const QString& e : elements)
        if (stored.contains(e))
            out << e;
    return out;
}

QStringList setFromList(const QStringList& list, const QStringList& stored, const QStringList& elements,
                        const QStringList& catalogue)
{
    QStringList members = list;
    // Stored values the picker does not offer are carried over; an offered one missing from `list`
    // was switched off. With list [c, a], stored [a, b, x], elements [a, b, c] and catalogue [a,
    // b, c, x], members become [c, a, x] and the result [a, c, x].
    for (const QString& s : stored)
        if (!elements.contains(s) && !members.contains(s))
            members << s;
    QStringList out;
    for (const QString& c : catalogue)
        if (members.contains(c))
            out << c;
    for (const QString& m : members) // a kind the catalogue lacks is kept, not lost
        if (!out.contains(m))
            out << m;
    return out;
}

// Distance covers centre and size together, so a ghost that merely grows in place still
// progresses. For a move of 100 at constant size, a ghost 50 from its end has t 0.5 and bump 1;
// one 75 from its end has t 0.25 and about 0.71.
double ghostBump(const QRectF& rect, const QRectF& from, const QRectF& to)
{
    const auto distance = [](const QRectF& a, const QRectF& b) {
        const double dx = a.center().x() - b.center().x();
        const double dy = a.center().y() - b.center().y();
        const double dw = a.width() - b.width();
        const double dh = a.height() - b.height();
        return std::sqrt(dx * dx + dy * dy + dw * dw + dh * dh);
    };
    const double d = distance(from, to);
    if (!(d > 1.0))
        return 0.0;
    const double t = 1.0 - distance(rect, to) / d;
    if (t < 0.0)
        return 0.0;
    return std::sin(std::min(t, 1.0) * std::numbers::pi);
}

// Both end layouts are worked out in full, then mixed linearly by `p`. For size 160 x 50, title 60
// x 16 and no control, the icon centre runs from (25, 25) to (80, 15), so at p 0.5 it is (52.5,
// 20) with size 31.
MorphPlacement morphLayout(const QSizeF& size, const QSizeF& title, std::optional<double> controlHeight, double p)
{
    const double W = size.width(), H = size.height(), tw = title.width(), th = title.height();
    const double k = controlHeight ? *controlHeight + 3 : 0;
    // Chip: a 34 pt icon square 8 pt in, the title and control as one block beside it.
    const double wc = std::min(W - 8 - 34 - 10 - 14, tw);
    const QPointF chipIcon(25, H / 2), chipTitle(52 + wc / 2, (H - (th + k)) / 2 + th / 2);
    // Tile: a 28 pt icon over the title, centred as one block.
    const double top = (H - (32 + th)) / 2;
    const double wt = std::min(std::max(W - 12, 0.0), tw);
    const QPointF tileIcon(W / 2, top + 14), tileTitle(W / 2, top + 28 + 4 + th / 2);
    const auto mix = [p](double a, double b) { return a + (b - a) * p; };
    MorphPlacement out;
    out.iconCentre = QPointF(mix(chipIcon.x(), tileIcon.x()), mix(chipIcon.y(), tileIcon.y()));
    out.iconSize = 34 - 6 * p;
    out.titleCentre = QPointF(mix(chipTitle.x(), tileTitle.x()), mix(chipTitle.y(), tileTitle.y()));
    out.titleWidth = std::max(0.0, mix(wc, wt));
    if (controlHeight)
        out.controlTopLeft = QPointF(out.titleCentre.x() - out.titleWidth / 2, out.titleCentre.y() + th / 2 + 3);
    return out;
}

double chipVisibility(double p)
{
    return 1 - std::clamp((p - 0.15) / 0.45, 0.0, 1.0);
}

// Overlaps the chip's fade between 0.4 and 0.6; at p 0.5 both functions give about 0.22.
double tileVisibility(double p)
{
    return std::clamp((p - 0.4) / 0.45, 0.0, 1.0);
}

EqualWidthRow equalWidthRow(const QList<QSizeF>& ideal, double spacing)
{
    EqualWidthRow row;
    for (const QSizeF& s : ideal) {
        row.itemWidth = std::max(row.itemWidth, s.width());
        row.height = std::max(row.height, s.height());
    }
    // Without this check an empty row would come out as -spacing wide.
    if (!ideal.isEmpty())
        row.width = double(ideal.size()) * row.itemWidth + double(ideal.size() - 1) * spacing;
    return row;
}

} // namespace picker_rules

EnableOrderPicker::EnableOrderPicker(QObject* parent) : QObject(parent) {}

EnableOrderPicker::~EnableOrderPicker()
{
    // Torn down mid-flight: what the user chose is kept.
    if (live_ && binding_ && started_ && localActive_ != stored_)
        writeStored(localActive_);
}

void EnableOrderPicker::setElements(const QStringList& elements)
{
    if (elements == elements_)
        return;
    elements_ = elements;
    if (!elements_.isEmpty() && !elements_.contains(selected_)) {
        selected_ = elements_.first();
        Q_EMIT selectedChanged();
    }
    Q_EMIT elementsChanged();
    // After the first read, new elements cause an ordinary re-read: a stored set is filtered
    // again, but the working list keeps its edits unless the stored value changed.
    readStored(!started_);
}

QObject* EnableOrderPicker::binding() const
{
    return binding_.data();
}

void EnableOrderPicker::setBinding(QObject* binding)
{
    auto* b = qobject_cast<SettingsBinding*>(binding);
    if (b == binding_)
        return;
    if (binding_)
        disconnect(binding_, nullptr, this, nullptr);
    binding_ = b;
    // Makes the next readStored that passes its guards replace the working list, even when called
    // with `initial` false.
    started_ = false;
    if (binding_)
        connect(binding_, &SettingsBinding::valueChanged, this, [this] { readStored(false); });
    Q_EMIT bindingChanged();
    readStored(true);
}

QObject* EnableOrderPicker::scheduler() const
{
    return scheduler_.data();
}

void EnableOrderPicker::setScheduler(QObject* scheduler)
{
    auto* s = qobject_cast<Scheduler*>(scheduler);
    if (s == scheduler_)
        return;
    scheduler_ = s;
    Q_EMIT schedulerChanged();
}

QStringList EnableOrderPicker::stripList() const
{
    return picker_rules::stripList(live_, elements_, stripOrder_, localActive_);
}

QStringList EnableOrderPicker::flying() const
{
    return flightOrder_;
}

std::optional<PickerFlight> EnableOrderPicker::flight(const QString& element) const
{
    const auto it = flights_.constFind(element);
    if (it == flights_.constEnd())
        return std::nullopt;
    return *it;
}

// Does nothing until binding, field and elements are all set. started_ stays false until then, so
// whichever trigger comes first after that does the initial load.
void EnableOrderPicker::readStored(bool initial)
{
    if (!binding_ || field_.isEmpty() || elements_.isEmpty())
        return;
    const QStringList raw = binding_->value().toMap().value(field_).toStringList();
    const QStringList now = setForm_ ? picker_rules::listFromSet(raw, elements_) : raw;
    const bool changed = now != stored_;
    stored_ = now;
    if (changed)
        Q_EMIT storedChanged();
    if (initial || !started_) {
        started_ = true;
        // Set form loads no working list here; in list form the field's own order becomes the
        // enabled order and the strip starts in element order.
        if (!setForm_) {
            localActive_ = stored_;
            stripOrder_ = elements_;
        }
        Q_EMIT localActiveChanged();
        Q_EMIT stripListChanged();
        return;
    }
    // A change from elsewhere: the working list follows in live mode only.
    if (changed && live_ && stored_ != localActive_) {
        // Not reached when the change is the picker's own write coming back, as localActive_ was
        // set before writing.
        localActive_ = stored_;
        Q_EMIT localActiveChanged();
        Q_EMIT stripListChanged();
    }
}

void EnableOrderPicker::writeStored(const QStringList& list)
{
    if (!binding_)
        return;
    QStringList out = list;
    if (setForm_) {
        // Read afresh instead of using stored_, which listFromSet has stripped of the values the
        // picker does not offer; writing from it would drop them.
        const QStringList raw = binding_->value().toMap().value(field_).toStringList();
        out = picker_rules::setFromList(list, raw, elements_, catalogue_);
    }
    binding_->setField(field_, out);
}

void EnableOrderPicker::setLocal(const QStringList& active, const QStringList& order)
{
    // The strip is computed from several fields, so it is compared before and after; checking
    // stripOrder_ alone would miss a chip that left by becoming active.
    const QStringList before = stripList();
    const bool activeChanged = active != localActive_;
    localActive_ = active;
    stripOrder_ = order;
    if (activeChanged)
        Q_EMIT localActiveChanged();
    if (stripList() != before)
        Q_EMIT stripListChanged();
}

void EnableOrderPicker::select(const QString& element)
{
    if (element == selected_ || !elements_.contains(element))
        return;
    selected_ = element;
    Q_EMIT selectedChanged();
}

void EnableOrderPicker::setActive(const QString& element, bool on)
{
    if (!elements_.contains(element))
        return;
    if (!live_) {
        // Switch mode: the switches write the stored field directly.
        QStringList next = stored_;
        if (on == next.contains(element))
            return;
        if (on)
            next << element;
        else
            next.removeAll(element);
        writeStored(next);
        return;
    }
    QStringList active = localActive_;
    QStringList order = stripOrder_;
    if (on) {
        if (active.contains(element))
            return;
        active << element;
    } else {
        if (!active.contains(element))
            return;
        active.removeAll(element);
        if (arriving_ != element) {
            arriving_ = element;
            Q_EMIT arrivingChanged();
        }
        order.removeAll(element);
        const int at = picker_rules::insertionIndex(element, order, localActive_, frames_);
        order.insert(std::clamp(at, 0, int(order.size())), element);
    }

    // The frame being left is the chip's when switching on and the tile's when switching off,
    // hence !on.
    const auto leaving = reduceMotion_ ? std::nullopt : frames_.rect(element, !on);
    if (!leaving) {
        setLocal(active, order);
        writeStored(localActive_);
        return;
    }
    PickerFlight f;
    f.toTile = on;
    f.from = *leaving;
    // Inserted before setLocal announces the change, because report() can aim a flight only once
    // it exists. Toggling an element again mid-flight replaces its flight and starts again at
    // generation 0.
    flights_.insert(element, f);
    if (!flightOrder_.contains(element))
        flightOrder_ << element;
    Q_EMIT flightsChanged();
    setLocal(active, order);
    if (scheduler_) {
        scheduler_->after(kPickerFlightTimeout, this, [this, element] {
            const auto it = flights_.constFind(element);
            if (it != flights_.constEnd() && !it->landed)
                land(element, it->generation);
        });
    } else {
        // If a report during setLocal's signals has already aimed the flight, its generation is 1
        // and this call changes nothing.
        land(element, 0); // nothing can ever time it out
    }
}

void EnableOrderPicker::setActiveList(const QStringList& list)
{
    QStringList clean;
    for (const QString& e : list)
        if (elements_.contains(e) && !clean.contains(e))
            clean << e;
    setLocal(clean, stripOrder_);
    if (clean != stored_)
        writeStored(clean);
}

void EnableOrderPicker::report(const QString& element, bool isTile, const QRectF& frame)
{
    // Kept even with no flight under way, since setActive later needs it as a starting frame.
    frames_.rects.insert({element, isTile}, frame);
    const auto it = flights_.constFind(element);
    if (it == flights_.constEnd() || it->toTile != isTile)
        return;
    // An unchanged frame would otherwise raise the generation and make the land() call for the
    // current move miss.
    if (it->to && *it->to == frame)
        return;
    if (it->landed || !scheduler_) {
        aim(element, frame);
        return;
    }
    // The destination's first frame is taken after the current update has settled.
    scheduler_->after(0, this, [this, element, frame] { aim(element, frame); });
}

void EnableOrderPicker::reportStrip(const QRectF& frame)
{
    frames_.strip = frame;
}

void EnableOrderPicker::aim(const QString& element, const QRectF& frame)
{
    auto it = flights_.find(element);
    if (it == flights_.end())
        return;
    it->to = frame;
    it->landed = true;
    // Each new aim outdates land() calls for the previous one: after a re-aim from 1 to 2,
    // land(element, 1) is ignored and land(element, 2) ends the flight.
    ++it->generation;
    Q_EMIT flightsChanged();
}

void EnableOrderPicker::land(const QString& element, qint64 generation)
{
    const auto it = flights_.constFind(element);
    if (it == flights_.constEnd() || it->generation != generation)
        return;
    flights_.remove(element);
    flightOrder_.removeAll(element);
    if (arriving_ == element) {
        arriving_.clear();
        Q_EMIT arrivingChanged();
    }
    Q_EMIT flightsChanged();
    // The working list already holds the changes of flights still in the air, so the first landing
    // writes those too.
    if (stored_ != localActive_)
        writeStored(localActive_);
}

QVariantMap EnableOrderPicker::flightOf(const QString& element) const
{
    const auto f = flight(element);
    if (!f)
        return {};
    // Until the flight is aimed `to` equals `from`, so a ghost drawn there stays at its start.
    return {{QStringLiteral("toTile"), f->toTile},
            {QStringLiteral("from"), f->from},
            {QStringLiteral("to"), f->to.value_or(f->from)},
            {QStringLiteral("landed"), f->landed},
            {QStringLiteral("generation"), f->generation}};
}

} // namespace tarvik

namespace tarvik {
QVariantMap PickerGeometry::morphLayout(double width, double height, double titleWidth, double titleHeight,
                                        double controlHeight, double p) const
{
    const picker_rules::MorphPlacement m =
        picker_rules::morphLayout(QSizeF(width, height), QSizeF(titleWidth, titleHeight),
                                  controlHeight < 0 ? std::nullopt : std::optional<double>(controlHeight), p);
    const QPointF control = m.controlTopLeft.value_or(QPointF());
    return {{QStringLiteral("iconX"), m.iconCentre.x()},   {QStringLiteral("iconY"), m.iconCentre.y()},
            {QStringLiteral("iconSize"), m.iconSize},      {QStringLiteral("titleX"), m.titleCentre.x()},
            {QStringLiteral("titleY"), m.titleCentre.y()}, {QStringLiteral("titleWidth"), m.titleWidth},
            {QStringLiteral("controlX"), control.x()},     {QStringLiteral("controlY"), control.y()}};
}

double PickerGeometry::equalWidth(const QVariantList& widths) const
{
    QList<QSizeF> sizes;
    for (const QVariant& w : widths)
        sizes << QSizeF(w.toDouble(), 0);
    // Height and spacing are passed as 0 because itemWidth depends on neither; an empty list gives
    // 0.
    return picker_rules::equalWidthRow(sizes, 0).itemWidth;
}
} // namespace tarvik
