#include "ics_reader.h"

#include <libical/ical.h>

#include <QTimeZone>

#include <algorithm>
#include <set>
#include <vector>

namespace tarvik::linux_platform {

namespace {

struct LibicalSetup {
    // A malformed file must never abort the process.
    LibicalSetup() { icalerror_set_errors_are_fatal(0); }
};

QString text(const char* s, int cap)
{
    if (!s)
        return {};
    QString out = QString::fromUtf8(s);
    if (out.size() > cap)
        out.truncate(cap);
    return out;
}

icaltimezone* zoneOf(icalproperty* prop, icalcomponent* root)
{
    icalparameter* param = icalproperty_get_first_parameter(prop, ICAL_TZID_PARAMETER);
    if (!param)
        return nullptr;
    const char* tzid = icalparameter_get_tzid(param);
    if (!tzid)
        return nullptr;
    if (icaltimezone* z = icalcomponent_get_timezone(root, tzid))
        return z;
    return icaltimezone_get_builtin_timezone(tzid);
}

// A time with no known zone is floating: it means the same wall time in every zone.
QDateTime toQt(const icaltimetype& t)
{
    if (icaltime_is_null_time(t))
        return {};
    const QDate date(t.year, t.month, t.day);
    if (!date.isValid())
        return {};
    // Instants are kept in UTC: cheap to compare. Floating and all-day times depend on
    // the local zone; the index reads its files again when that zone changes.
    if (t.is_date)
        return date.startOfDay(Qt::LocalTime).toUTC();
    const QTime time(t.hour, t.minute, std::min(t.second, 59));
    if (!time.isValid())
        return {};
    if (icaltime_is_utc(t))
        return QDateTime(date, time, Qt::UTC);
    if (t.zone)
        return QDateTime::fromSecsSinceEpoch(qint64(icaltime_as_timet_with_zone(t, t.zone)), Qt::UTC);
    return QDateTime(date, time, Qt::LocalTime).toUTC();
}

icaltimetype withZone(icaltimetype t, icaltimezone* zone)
{
    if (zone && !t.is_date && !icaltime_is_utc(t))
        t.zone = zone;
    return t;
}

// `q` expressed like `like` (date, UTC, zoned or floating), for positioning an iterator.
icaltimetype fromQt(const QDateTime& q, const icaltimetype& like)
{
    icaltimetype t = icaltime_null_time();
    if (like.is_date) {
        const QDate d = q.toLocalTime().date();
        t.year = d.year();
        t.month = d.month();
        t.day = d.day();
        t.is_date = 1;
        return t;
    }
    if (icaltime_is_utc(like))
        return icaltime_from_timet_with_zone(time_t(q.toSecsSinceEpoch()), 0, icaltimezone_get_utc_timezone());
    if (like.zone)
        return icaltime_from_timet_with_zone(time_t(q.toSecsSinceEpoch()), 0, const_cast<icaltimezone*>(like.zone));
    const QDateTime local = q.toLocalTime();
    t.year = local.date().year();
    t.month = local.date().month();
    t.day = local.date().day();
    t.hour = local.time().hour();
    t.minute = local.time().minute();
    t.second = local.time().second();
    return t;
}

} // namespace

struct IcsFile::Item {
    std::optional<QString> uid;
    QString title, location, notes;
    std::optional<QDateTime> lastModified;
    bool allDay = false;
    icaltimetype dtstart{};
    QDateTime start;
    QDateTime end;           // of the first instance, resolved once
    qint64 durationSecs = 0; // timed events
    qint64 durationDays = 0; // all-day events: days to the exclusive end; 0 = ends as it starts
    std::vector<icalrecurrencetype> rules;
    std::vector<bool> ruleEmpty;
    std::vector<QDateTime> rdates;
    std::set<qint64> exdates; // ms since the epoch
    std::optional<QDateTime> recurrenceId;

    bool recurs() const { return !rules.empty() || !rdates.empty(); }
    QDateTime endFor(const QDateTime& occurrenceStart) const
    {
        if (!allDay)
            return occurrenceStart.addSecs(durationSecs);
        if (durationDays <= 0)
            return occurrenceStart;
        const QDate d = occurrenceStart.toLocalTime().date().addDays(durationDays);
        return d.startOfDay(Qt::LocalTime).addSecs(-1).toUTC();
    }
};

struct IcsFile::Data {
    icalcomponent* root = nullptr;
    std::vector<Item> items;
    IcsSource source;
};

IcsFile::IcsFile(std::unique_ptr<Data> data) : d(std::move(data)) {}

IcsFile::~IcsFile()
{
    if (d && d->root)
        icalcomponent_free(d->root);
}

int IcsFile::itemCount() const
{
    return int(d->items.size());
}

QStringList IcsFile::uids() const
{
    QStringList out;
    for (const auto& i : d->items)
        if (i.uid && !out.contains(*i.uid))
            out << *i.uid;
    return out;
}

bool IcsFile::isRecurring() const
{
    return std::any_of(d->items.begin(), d->items.end(), [](const Item& i) { return i.recurs(); });
}

std::unique_ptr<IcsFile> IcsFile::parse(QByteArray bytes, const IcsSource& source)
{
    static LibicalSetup setup;
    if (bytes.size() > IcsLimits::maxFileBytes)
        return nullptr;
    // The parser reads a C string: a NUL would silently cut the file short.
    bytes.replace('\0', ' ');
    icalcomponent* root = icalparser_parse_string(bytes.constData());
    if (!root)
        return nullptr;
    icalcomponent* calendar = root;
    if (icalcomponent_isa(root) != ICAL_VCALENDAR_COMPONENT)
        calendar = icalcomponent_get_first_component(root, ICAL_VCALENDAR_COMPONENT);
    if (!calendar) {
        icalcomponent_free(root);
        return nullptr;
    }

    auto data = std::make_unique<Data>();
    data->root = root;
    data->source = source;
    for (icalcomponent* c = icalcomponent_get_first_component(calendar, ICAL_VEVENT_COMPONENT); c;
         c = icalcomponent_get_next_component(calendar, ICAL_VEVENT_COMPONENT)) {
        Item item;
        icalproperty* startProp = icalcomponent_get_first_property(c, ICAL_DTSTART_PROPERTY);
        if (!startProp)
            continue;
        item.dtstart = withZone(icalproperty_get_dtstart(startProp), zoneOf(startProp, calendar));
        item.start = toQt(item.dtstart);
        if (!item.start.isValid())
            continue;
        item.allDay = item.dtstart.is_date != 0;
        if (const char* uid = icalcomponent_get_uid(c))
            item.uid = text(uid, IcsLimits::maxTitleChars);
        item.title = text(icalcomponent_get_summary(c), IcsLimits::maxTitleChars);
        item.location = text(icalcomponent_get_location(c), IcsLimits::maxLocationChars);
        item.notes = text(icalcomponent_get_description(c), IcsLimits::maxNotesChars);
        if (icalproperty* p = icalcomponent_get_first_property(c, ICAL_LASTMODIFIED_PROPERTY)) {
            const QDateTime lm = toQt(icalproperty_get_lastmodified(p));
            if (lm.isValid())
                item.lastModified = lm;
        }

        // The end: DTEND, else DURATION, else as the event starts (an all-day event
        // without either lasts its one day). An end before the start is the start.
        if (icalproperty* p = icalcomponent_get_first_property(c, ICAL_DTEND_PROPERTY)) {
            const icaltimetype e = withZone(icalproperty_get_dtend(p), zoneOf(p, calendar));
            const QDateTime end = toQt(e);
            if (item.allDay)
                item.durationDays = end.isValid() ? std::max<qint64>(0, QDate(item.dtstart.year, item.dtstart.month, item.dtstart.day)
                                                                            .daysTo(end.toLocalTime().date()))
                                                  : 0;
            else
                item.durationSecs = end.isValid() ? std::max<qint64>(0, item.start.secsTo(end)) : 0;
        } else if (icalproperty* p = icalcomponent_get_first_property(c, ICAL_DURATION_PROPERTY)) {
            const qint64 secs = std::max(0, icaldurationtype_as_int(icalproperty_get_duration(p)));
            if (item.allDay)
                item.durationDays = std::max<qint64>(1, secs / 86400);
            else
                item.durationSecs = secs;
        } else if (item.allDay) {
            item.durationDays = 1;
        }

        for (icalproperty* p = icalcomponent_get_first_property(c, ICAL_RRULE_PROPERTY); p;
             p = icalcomponent_get_next_property(c, ICAL_RRULE_PROPERTY)) {
            const icalrecurrencetype r = icalproperty_get_rrule(p);
            if (r.freq == ICAL_NO_RECURRENCE)
                continue;
            item.rules.push_back(r);
            item.ruleEmpty.push_back(false);
        }
        for (icalproperty* p = icalcomponent_get_first_property(c, ICAL_RDATE_PROPERTY); p;
             p = icalcomponent_get_next_property(c, ICAL_RDATE_PROPERTY)) {
            const icaldatetimeperiodtype dp = icalproperty_get_rdate(p);
            const icaltimetype t = icaltime_is_null_time(dp.time) ? dp.period.start : dp.time;
            const QDateTime q = toQt(withZone(t, zoneOf(p, calendar)));
            if (q.isValid() && item.rdates.size() < std::size_t(IcsLimits::maxOccurrencesPerWindow))
                item.rdates.push_back(q);
        }
        for (icalproperty* p = icalcomponent_get_first_property(c, ICAL_EXDATE_PROPERTY); p;
             p = icalcomponent_get_next_property(c, ICAL_EXDATE_PROPERTY)) {
            const QDateTime q = toQt(withZone(icalproperty_get_exdate(p), zoneOf(p, calendar)));
            if (q.isValid())
                item.exdates.insert(q.toMSecsSinceEpoch());
        }
        if (icalproperty* p = icalcomponent_get_first_property(c, ICAL_RECURRENCEID_PROPERTY)) {
            const QDateTime q = toQt(withZone(icalproperty_get_recurrenceid(p), zoneOf(p, calendar)));
            if (q.isValid())
                item.recurrenceId = q;
        }
        item.end = item.endFor(item.start);
        data->items.push_back(std::move(item));
    }
    if (data->items.empty())
        return nullptr;
    return std::unique_ptr<IcsFile>(new IcsFile(std::move(data)));
}

QList<CalendarEvent> IcsFile::eventsIn(const QDateTime& windowStart, const QDateTime& windowEnd)
{
    const QDateTime from = windowStart.toUTC();
    const QDateTime to = windowEnd.toUTC();
    QList<CalendarEvent> out;
    const IcsSource& src = d->source;

    auto overlaps = [&](const QDateTime& s, const QDateTime& e) {
        if (s == e)
            return s >= from && s < to;
        return e > from && s < to;
    };
    auto add = [&](const Item& item, const QDateTime& start, const QDateTime& end) {
        CalendarEvent ev;
        ev.eventIdentifier = item.uid;
        ev.itemIdentifier = src.itemIdentifier;
        ev.lastModified = item.lastModified;
        if (src.modified.isValid() && (!ev.lastModified || *ev.lastModified < src.modified))
            ev.lastModified = src.modified;
        ev.start = start;
        ev.end = end;
        ev.isAllDay = item.allDay;
        ev.calendarIdentifier = src.calendarIdentifier;
        ev.calendarColor = src.calendarColor;
        ev.title = item.title;
        ev.location = item.location;
        ev.notes = item.notes;
        ev.isRecurring = item.recurs();
        out.append(std::move(ev));
    };

    // Occurrences moved or changed by an override are not the master's any more.
    std::set<qint64> overridden;
    for (const Item& item : d->items)
        if (item.recurrenceId)
            overridden.insert(item.recurrenceId->toMSecsSinceEpoch());

    for (Item& item : d->items) {
        if (item.recurrenceId || !item.recurs()) {
            if (overlaps(item.start, item.end))
                add(item, item.start, item.end);
            continue;
        }
        std::set<qint64> seen;
        int produced = 0;
        auto consider = [&](const QDateTime& start) {
            const qint64 key = start.toMSecsSinceEpoch();
            if (item.exdates.count(key) || overridden.count(key) || !seen.insert(key).second)
                return;
            const QDateTime end = start == item.start ? item.end : item.endFor(start);
            if (overlaps(start, end) && produced < IcsLimits::maxOccurrencesPerWindow) {
                add(item, start, end);
                ++produced;
            }
        };
        // The first instance is DTSTART itself, whatever the rule says.
        consider(item.start);
        for (const QDateTime& r : item.rdates)
            consider(r);

        const qint64 lookBackSecs = item.allDay ? (item.durationDays + 1) * 86400 : item.durationSecs;
        for (std::size_t ri = 0; ri < item.rules.size(); ++ri) {
            if (item.ruleEmpty[ri])
                continue;
            icalrecur_iterator* it = icalrecur_iterator_new(item.rules[ri], item.dtstart);
            if (!it) {
                item.ruleEmpty[ri] = true; // impossible rules are costly to find out: once per file version
                continue;
            }
            bool jumped = false;
            if (item.rules[ri].count == 0) {
                const QDateTime jump = from.addSecs(-lookBackSecs);
                if (jump > item.start)
                    jumped = icalrecur_iterator_set_start(it, fromQt(jump, item.dtstart)) != 0;
            }
            int steps = 0;
            bool any = false;
            QDateTime last;
            while (steps < IcsLimits::maxIteratorSteps && produced < IcsLimits::maxOccurrencesPerWindow) {
                icaltimetype next = icalrecur_iterator_next(it);
                ++steps;
                if (icaltime_is_null_time(next))
                    break;
                any = true;
                next = withZone(next, const_cast<icaltimezone*>(item.dtstart.zone));
                const QDateTime start = toQt(next);
                if (!start.isValid() || start >= to)
                    break;
                last = start;
                consider(start);
            }
            icalrecur_iterator_free(it);
            // A rule that yields nothing, or that cannot reach the window within the step
            // cap (a huge count at a high frequency), will not do better next time.
            if ((!any && !jumped) || (steps >= IcsLimits::maxIteratorSteps && last.isValid() && last < from))
                item.ruleEmpty[ri] = true;
        }
    }
    return out;
}

} // namespace tarvik::linux_platform
