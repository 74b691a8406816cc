#include "ics_reader.h"

#include <libical/ical.h>

#include <QElapsedTimer>
#include <QLoggingCategory>
#include <QTimeZone>

#include <algorithm>
#include <array>
#include <numeric>
#include <set>
#include <vector>

namespace tarvik::linux_platform {

namespace {

Q_LOGGING_CATEGORY(lcIcs, "tarvik.calendar.files")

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

// Calls `fn` for each day of one 400-year cycle of the Gregorian calendar (weekdays repeat
// with it), in order, with what a rule's day parts look at: the month, the month day and
// the year day, each also counted from the end, and the weekday as libical counts them
// (1 Sunday .. 7 Saturday). Stops when `fn` returns false.
template <class Fn>
void forEachCycleDay(Fn&& fn)
{
    int weekday = 7; // 2000-01-01 was a Saturday
    for (int year = 2000; year < 2400; ++year) {
        const bool leap = year % 4 == 0 && (year % 100 != 0 || year % 400 == 0);
        const int yearLength = leap ? 366 : 365;
        int yearDay = 0;
        for (int month = 1; month <= 12; ++month) {
            static constexpr int lengths[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
            const int monthLength = lengths[month - 1] + (month == 2 && leap ? 1 : 0);
            for (int day = 1; day <= monthLength; ++day) {
                ++yearDay;
                if (!fn(month, day, day - monthLength - 1, yearDay, yearDay - yearLength - 1, weekday))
                    return;
                weekday = weekday % 7 + 1;
            }
        }
    }
}

template <std::size_t N>
bool anyPartWithin(const short (&list)[N], int low, int high)
{
    for (std::size_t i = 0; i < N && list[i] != ICAL_RECURRENCE_ARRAY_MAX; ++i)
        if (list[i] >= low && list[i] <= high)
            return true;
    return false;
}

bool hasNoParts(const short* list)
{
    return list[0] == ICAL_RECURRENCE_ARRAY_MAX;
}

// Whether libical finds each next occurrence of the rule in a bounded search. It steps one
// period (of the rule's frequency) at a time until the parts match, up to the year 2582: a
// rule no day can satisfy, or one finer than a day whose days lie far apart, would keep it
// busy for seconds to days on every query. Judged on the month, month-day, year-day and
// weekday parts and the time parts; what else narrows a rule (positions, week numbers) is
// left to libical, which the per-query budget bounds.
bool isSearchable(const icalrecurrencetype& r, const icaltimetype& start)
{
    const bool subDaily = r.freq == ICAL_SECONDLY_RECURRENCE || r.freq == ICAL_MINUTELY_RECURRENCE
                       || r.freq == ICAL_HOURLY_RECURRENCE;
    const bool dayParts = !hasNoParts(r.by_month) || !hasNoParts(r.by_month_day) || !hasNoParts(r.by_year_day) || !hasNoParts(r.by_day);
    // Another calendar's months and days are not judged here; finer than a day, they could
    // still be far apart.
    if (r.rscale && QByteArray(r.rscale).compare("GREGORIAN", Qt::CaseInsensitive) != 0)
        return !(subDaily && dayParts);
    if ((!hasNoParts(r.by_hour) && !anyPartWithin(r.by_hour, 0, 23)) || (!hasNoParts(r.by_minute) && !anyPartWithin(r.by_minute, 0, 59))
        || (!hasNoParts(r.by_second) && !anyPartWithin(r.by_second, 0, 59)))
        return false;
    // Finer than a day, the times of day the steps reach repeat: a step of k seconds from
    // the start reaches only the times t with t = start (mod gcd(k, one day)).
    if (subDaily) {
        const qint64 unit = r.freq == ICAL_SECONDLY_RECURRENCE ? 1 : r.freq == ICAL_MINUTELY_RECURRENCE ? 60 : 3600;
        const qint64 g = std::gcd(unit * std::max<qint64>(1, r.interval), qint64(86400));
        const qint64 t0 = start.is_date ? 0 : qint64(start.hour) * 3600 + start.minute * 60 + start.second;
        const auto allowed = [](const auto& list, int value) {
            return list[0] == ICAL_RECURRENCE_ARRAY_MAX
                || std::find(std::begin(list), std::end(list), short(value)) != std::end(list);
        };
        bool reachable = false;
        for (int h = 0; h < 24 && !reachable; ++h) {
            if (!allowed(r.by_hour, h))
                continue;
            // Minutes and seconds narrow only what steps finer than them reach.
            for (int m = 0; m < (unit < 3600 ? 60 : 1) && !reachable; ++m) {
                if (unit < 3600 && !allowed(r.by_minute, m))
                    continue;
                for (int sec = 0; sec < (unit < 60 ? 60 : 1) && !reachable; ++sec) {
                    if (unit < 60 && !allowed(r.by_second, sec))
                        continue;
                    const qint64 t = qint64(h) * 3600 + (unit < 3600 ? m * 60 : t0 % 3600 / 60 * 60)
                        + (unit < 60 ? sec : t0 % 60);
                    reachable = ((t - t0) % g + g) % g == 0;
                }
            }
        }
        if (!reachable)
            return false;
    }
    std::array<bool, 13> months{};
    std::array<bool, 63> monthDays{}; // index + 31
    std::array<bool, 733> yearDays{}; // index + 366
    std::array<bool, 8> weekdays{};
    for (std::size_t i = 0; i < ICAL_BY_MONTH_SIZE && r.by_month[i] != ICAL_RECURRENCE_ARRAY_MAX; ++i)
        if (const int m = icalrecurrencetype_month_month(r.by_month[i]); m >= 1 && m <= 12)
            months[std::size_t(m)] = true;
    for (std::size_t i = 0; i < ICAL_BY_MONTHDAY_SIZE && r.by_month_day[i] != ICAL_RECURRENCE_ARRAY_MAX; ++i)
        if (std::abs(r.by_month_day[i]) <= 31)
            monthDays[std::size_t(r.by_month_day[i] + 31)] = true;
    for (std::size_t i = 0; i < ICAL_BY_YEARDAY_SIZE && r.by_year_day[i] != ICAL_RECURRENCE_ARRAY_MAX; ++i)
        if (std::abs(r.by_year_day[i]) <= 366)
            yearDays[std::size_t(r.by_year_day[i] + 366)] = true;
    for (std::size_t i = 0; i < ICAL_BY_DAY_SIZE && r.by_day[i] != ICAL_RECURRENCE_ARRAY_MAX; ++i)
        if (const int w = icalrecurrencetype_day_day_of_week(r.by_day[i]); w >= 1 && w <= 7)
            weekdays[std::size_t(w)] = true;
    // Days that do not exist move to a neighbour instead of being left out (SKIP).
    const bool daysMove = r.rscale && r.skip != ICAL_SKIP_OMIT;
    const bool byMonth = !hasNoParts(r.by_month), byMonthDay = !hasNoParts(r.by_month_day) && !daysMove,
               byYearDay = !hasNoParts(r.by_year_day) && !daysMove, byDay = !hasNoParts(r.by_day);
    qint64 index = -1, first = -1, previous = -1, longestGap = 0;
    forEachCycleDay([&](int month, int monthDay, int monthDayFromEnd, int yearDay, int yearDayFromEnd, int weekday) {
        ++index;
        if ((byMonth && !months[std::size_t(month)])
            || (byMonthDay && !monthDays[std::size_t(monthDay + 31)] && !monthDays[std::size_t(monthDayFromEnd + 31)])
            || (byYearDay && !yearDays[std::size_t(yearDay + 366)] && !yearDays[std::size_t(yearDayFromEnd + 366)])
            || (byDay && !weekdays[std::size_t(weekday)]))
            return true;
        if (first < 0)
            first = index;
        else
            longestGap = std::max(longestGap, index - previous);
        previous = index;
        // A day or longer at a time, libical takes fewer steps than the days between.
        return subDaily;
    });
    if (first < 0)
        return false;
    if (!subDaily)
        return true;
    longestGap = std::max(longestGap, first + index + 1 - previous); // round the cycle
    const qint64 periodsPerDay = r.freq == ICAL_SECONDLY_RECURRENCE ? 86400 : r.freq == ICAL_MINUTELY_RECURRENCE ? 1440 : 24;
    return longestGap * periodsPerDay / std::max<qint64>(1, r.interval) <= IcsLimits::maxPeriodsBetweenOccurrences;
}

// A time's fields as seconds on one continuous wall clock: steps of a rule are counted
// on it, as the rule's own iteration does.
qint64 wallSeconds(const icaltimetype& t)
{
    const qint64 day = QDate(t.year, t.month, t.day).toJulianDay();
    return day * 86400 + (t.is_date ? 0 : t.hour * 3600 + t.minute * 60 + t.second);
}

icaltimetype addWallSeconds(icaltimetype t, qint64 seconds)
{
    const qint64 days = seconds >= 0 ? seconds / 86400 : -((-seconds + 86399) / 86400);
    icaltime_adjust(&t, int(days), 0, 0, int(seconds - days * 86400));
    return t;
}

// The fixed step of a rule whose occurrences are its start plus whole steps (no BY parts,
// a frequency of a fixed length); none for any other rule.
std::optional<qint64> fixedStep(const icalrecurrencetype& r, bool allDay)
{
    if (!hasNoParts(r.by_second) || !hasNoParts(r.by_minute) || !hasNoParts(r.by_hour) || !hasNoParts(r.by_day)
        || !hasNoParts(r.by_month_day) || !hasNoParts(r.by_year_day) || !hasNoParts(r.by_week_no)
        || !hasNoParts(r.by_month) || !hasNoParts(r.by_set_pos) || r.rscale)
        return std::nullopt;
    const qint64 interval = std::max<qint64>(1, r.interval);
    switch (r.freq) {
    case ICAL_SECONDLY_RECURRENCE:
        return allDay ? std::nullopt : std::optional<qint64>(interval);
    case ICAL_MINUTELY_RECURRENCE:
        return allDay ? std::nullopt : std::optional<qint64>(interval * 60);
    case ICAL_HOURLY_RECURRENCE:
        return allDay ? std::nullopt : std::optional<qint64>(interval * 3600);
    case ICAL_DAILY_RECURRENCE:
        return interval * 86400;
    case ICAL_WEEKLY_RECURRENCE:
        return interval * 7 * 86400;
    default:
        return std::nullopt;
    }
}

// The local days of [from, to): from, each local midnight between, to.
std::vector<QDateTime> dayBounds(const QDateTime& from, const QDateTime& to)
{
    std::vector<QDateTime> bounds{from};
    QDate day = from.toLocalTime().date().addDays(1);
    for (QDateTime next = day.startOfDay(Qt::LocalTime).toUTC(); next < to && bounds.size() <= 4000;
         day = day.addDays(1), next = day.startOfDay(Qt::LocalTime).toUTC())
        bounds.push_back(next);
    bounds.push_back(to);
    return bounds;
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
    std::vector<bool> ruleProbed; // known to yield something
    bool cutLogged = false;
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
            // Still a series, so its occurrences cannot be removed one by one; just not expanded.
            item.ruleEmpty.push_back(!isSearchable(r, item.dtstart));
            item.ruleProbed.push_back(false);
        }
        for (icalproperty* p = icalcomponent_get_first_property(c, ICAL_RDATE_PROPERTY); p;
             p = icalcomponent_get_next_property(c, ICAL_RDATE_PROPERTY)) {
            const icaldatetimeperiodtype dp = icalproperty_get_rdate(p);
            const icaltimetype t = icaltime_is_null_time(dp.time) ? dp.period.start : dp.time;
            const QDateTime q = toQt(withZone(t, zoneOf(p, calendar)));
            if (q.isValid() && item.rdates.size() < std::size_t(IcsLimits::maxRecurrenceDates))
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
    if (data->items.empty()) {
        icalcomponent_free(root); // no IcsFile takes it over (a file of to-dos only, say)
        return nullptr;
    }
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

    // Rules that still take long (positions no day meets, say) share one budget per query.
    QElapsedTimer spent;
    spent.start();

    const std::vector<QDateTime> bounds = dayBounds(from, to);
    const int days = int(bounds.size()) - 1;
    const int perDay = std::clamp(IcsLimits::maxOccurrencesPerWindow / std::max(1, days), 1, IcsLimits::maxOccurrencesPerDay);
    // The day of the window an occurrence starting at `start` counts in.
    auto dayOf = [&](const QDateTime& start) {
        const auto after = std::upper_bound(bounds.begin(), bounds.end() - 1, start);
        return std::max(0, int(after - bounds.begin()) - 1);
    };

    for (Item& item : d->items) {
        if (item.recurrenceId || !item.recurs()) {
            if (overlaps(item.start, item.end))
                add(item, item.start, item.end);
            continue;
        }
        std::set<qint64> seen;
        std::vector<int> produced(std::size_t(days), 0);
        bool cut = false;
        // Whether the occurrence's day is full (it was not added then).
        auto consider = [&](const QDateTime& start) {
            const qint64 key = start.toMSecsSinceEpoch();
            if (item.exdates.count(key) || overridden.count(key) || seen.count(key))
                return false;
            const QDateTime end = start == item.start ? item.end : item.endFor(start);
            if (!overlaps(start, end))
                return false;
            int& count = produced[std::size_t(dayOf(start))];
            if (count >= perDay) {
                cut = true;
                return true;
            }
            seen.insert(key);
            add(item, start, end);
            ++count;
            return false;
        };
        // The first instance is DTSTART itself, whatever the rule says.
        consider(item.start);
        for (const QDateTime& r : item.rdates)
            consider(r);

        const qint64 lookBackSecs = item.allDay ? (item.durationDays + 1) * 86400 : item.durationSecs;
        // Where each day's occurrences are looked for: its start, or for the first day far
        // enough before it to find an occurrence that began earlier and still runs.
        auto dayStart = [&](int day) { return day == 0 ? from.addSecs(-lookBackSecs) : bounds[std::size_t(day)]; };
        for (std::size_t ri = 0; ri < item.rules.size(); ++ri) {
            if (item.ruleEmpty[ri])
                continue;
            if (spent.elapsed() > IcsLimits::expansionBudgetMs) {
                cut = true;
                continue;
            }
            const icalrecurrencetype& rule = item.rules[ri];

            if (const auto step = fixedStep(rule, item.allDay)) {
                // Occurrence k is DTSTART plus k steps: each day is reached directly.
                const qint64 origin = wallSeconds(item.dtstart);
                const std::optional<QDateTime> until
                    = icaltime_is_null_time(rule.until) ? std::nullopt
                                                        : std::optional(toQt(withZone(rule.until, const_cast<icaltimezone*>(item.dtstart.zone))));
                for (int day = 0; day < days; ++day) {
                    const qint64 offset = wallSeconds(fromQt(dayStart(day), item.dtstart)) - origin;
                    qint64 k = offset <= 0 ? 1 : (offset + *step - 1) / *step;
                    for (int steps = 0; steps < IcsLimits::maxIteratorSteps; ++steps, ++k) {
                        if (rule.count > 0 && k >= rule.count)
                            break;
                        const QDateTime start = toQt(addWallSeconds(item.dtstart, k * *step));
                        if (!start.isValid() || start >= bounds[std::size_t(day) + 1] || (until && until->isValid() && start > *until))
                            break;
                        if (consider(start))
                            break; // the day is full
                    }
                }
                continue;
            }

            if (!item.ruleProbed[ri]) {
                // Impossible rules are costly to find out: once per file version.
                icalrecur_iterator* probe = icalrecur_iterator_new(rule, item.dtstart);
                const bool yields = probe && !icaltime_is_null_time(icalrecur_iterator_next(probe));
                if (probe)
                    icalrecur_iterator_free(probe);
                item.ruleEmpty[ri] = !yields;
                item.ruleProbed[ri] = yields;
                if (!yields)
                    continue;
            }
            auto follow = [&](icalrecur_iterator* it, const QDateTime& stop, int stepCap, bool stopWhenFull) {
                QDateTime last;
                int steps = 0;
                for (; steps < stepCap; ++steps) {
                    if (steps % 256 == 255 && spent.elapsed() > IcsLimits::expansionBudgetMs)
                        break;
                    icaltimetype next = icalrecur_iterator_next(it);
                    if (icaltime_is_null_time(next))
                        return std::make_pair(true, last); // the rule has ended
                    next = withZone(next, const_cast<icaltimezone*>(item.dtstart.zone));
                    const QDateTime start = toQt(next);
                    if (!start.isValid() || start >= stop)
                        return std::make_pair(true, last);
                    last = start;
                    if (consider(start) && stopWhenFull)
                        return std::make_pair(true, last);
                }
                return std::make_pair(false, last);
            };
            if (rule.count == 0) {
                // Positioned at each day's start.
                for (int day = 0; day < days; ++day) {
                    if (bounds[std::size_t(day) + 1] <= item.start)
                        continue;
                    if (spent.elapsed() > IcsLimits::expansionBudgetMs) {
                        cut = true;
                        break;
                    }
                    icalrecur_iterator* it = icalrecur_iterator_new(rule, item.dtstart);
                    if (!it)
                        break;
                    const QDateTime position = dayStart(day);
                    if (position > item.start)
                        icalrecur_iterator_set_start(it, fromQt(position, item.dtstart));
                    const bool ended = follow(it, bounds[std::size_t(day) + 1], IcsLimits::maxIteratorSteps, true).first;
                    icalrecur_iterator_free(it);
                    if (!ended)
                        cut = true;
                }
                continue;
            }
            // A count is counted from DTSTART: followed from there, as far as the step cap reaches.
            icalrecur_iterator* it = icalrecur_iterator_new(rule, item.dtstart);
            if (!it)
                continue;
            const auto [ended, last] = follow(it, to, IcsLimits::maxIteratorSteps * std::max(1, days), false);
            icalrecur_iterator_free(it);
            if (!ended) {
                cut = true;
                // It cannot reach the window within the cap: it will not do better next time.
                // Stopped by the time budget instead, it may next time.
                if (last.isValid() && last < from && spent.elapsed() <= IcsLimits::expansionBudgetMs)
                    item.ruleEmpty[ri] = true;
            }
        }
        if (cut && !item.cutLogged) {
            item.cutLogged = true;
            qCInfo(lcIcs).noquote() << QStringLiteral("The rule of “%1” (%2) yields more than %3 occurrences a day, or more "
                                                      "than can be followed; only the first %3 of each day are shown.")
                                           .arg(item.title, src.itemIdentifier)
                                           .arg(perDay);
        }
    }
    return out;
}

} // namespace tarvik::linux_platform
