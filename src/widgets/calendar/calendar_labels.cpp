/*
 * Turns calendar events into the texts and colours a row shows. Time and date patterns come from
 * one lazily built TimeFormatCache, which timeLabel fetches through shared(); an event filter on
 * the application empties it on a locale change, and the next call builds it anew. The other
 * functions depend only on their arguments: they make row identities, tidy titles, read stored
 * colours and choose the text for an empty list.
 */
#include "calendar_labels.h"

#include "calendar_rules.h"

#include <QCoreApplication>
#include <QEvent>

#include <algorithm>
#include <cctype>

namespace tarvik {

namespace {

// Gives shared() and invalidate() the same static pointer; null means that the patterns must be
// built at the next use.
std::unique_ptr<TimeFormatCache>& slot()
{
    static std::unique_ptr<TimeFormatCache> cache;
    return cache;
}

// Empties the slot whenever any object of the application hears of a locale change.
class LocaleChangeWatch final : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // One locale change may arrive here for many objects; emptying an empty slot does no harm.
        // The event itself is passed on.
        if (event->type() == QEvent::LocaleChange)
            TimeFormatCache::invalidate();
        return QObject::eventFilter(watched, event);
    }
};

void watchLocaleChanges()
{
    static bool installed = false;
    // Without an application object the flag stays false, so the next build of the cache tries
    // again. Once installed, the filter belongs to the application and is not added twice.
    if (installed || !QCoreApplication::instance())
        return;
    installed = true;
    QCoreApplication::instance()->installEventFilter(new LocaleChangeWatch(QCoreApplication::instance()));
}

// Whether `format` has `letter` outside its quoted literal text.
bool hasField(const QString& format, QChar letter)
{
    // Each quote flips the state, so a doubled quote leaves it as it was. For the letter a, "h:mm
    // AP" gives true and "HH:mm" false.
    bool quoted = false;
    for (const QChar c : format) {
        if (c == QLatin1Char('\''))
            quoted = !quoted;
        else if (!quoted && c.toLower() == letter)
            return true;
    }
    return false;
}

// The position of the first `letter` field outside quotes, or -1.
qsizetype fieldIndex(const QString& format, QChar letter)
{
    // Case matters here, unlike in hasField: M is the month and m the minute.
    bool quoted = false;
    for (qsizetype i = 0; i < format.size(); ++i) {
        if (format.at(i) == QLatin1Char('\''))
            quoted = !quoted;
        else if (!quoted && format.at(i) == letter)
            return i;
    }
    return -1;
}

QString dayAndMonthFormat(const QLocale& locale)
{
    // Only the order of day and month is taken from the short date. "M/d/yy" gives "MMM d",
    // "dd/MM/yyyy" gives "d MMM", and "dd.MM.yyyy" gives "d. MMM".
    const QString date = locale.dateFormat(QLocale::ShortFormat);
    const qsizetype day = fieldIndex(date, QLatin1Char('d'));
    const qsizetype month = fieldIndex(date, QLatin1Char('M'));
    if (day < 0 || month < 0 || month < day)
        return QStringLiteral("MMM d");
    // Skips the whole run of d, so that the character tested next is the one after the day.
    qsizetype end = day;
    while (end < date.size() && date.at(end) == QLatin1Char('d'))
        ++end;
    // Locales that write the day as an ordinal ("5.") keep the mark.
    return end < date.size() && date.at(end) == QLatin1Char('.') ? QStringLiteral("d. MMM") : QStringLiteral("d MMM");
}

bool isHiddenControl(char32_t c)
{
    if (c < 0x20 || (c >= 0x7f && c < 0xa0))
        return true;
    // Embeddings, overrides and isolates would reorder the rest of the row.
    return (c >= 0x202a && c <= 0x202e) || (c >= 0x2066 && c <= 0x2069) || c == 0x200e || c == 0x200f;
}

} // namespace

// is12Hour_ is worked out from short_, and members are initialised in the order of their
// declaration, so short_ must be declared first.
TimeFormatCache::TimeFormatCache(const QLocale& locale)
    : locale_(locale),
      short_(locale.timeFormat(QLocale::ShortFormat)),
      dayAndMonth_(dayAndMonthFormat(locale)),
      is12Hour_(hasField(short_, QLatin1Char('a')))
{
}

// The reference is valid until the next invalidate(), so callers should fetch it for each use and
// not store it.
const TimeFormatCache& TimeFormatCache::shared()
{
    auto& cache = slot();
    if (!cache) {
        watchLocaleChanges();
        cache = std::make_unique<TimeFormatCache>(QLocale());
    }
    return *cache;
}

void TimeFormatCache::invalidate()
{
    slot().reset();
}

QString TimeFormatCache::formatTime(const QDateTime& instant) const
{
    const QTime time = instant.toLocalTime().time();
    const QString text = locale_.toString(time, short_);
    if (!is12Hour_)
        return text;
    // In a 12-hour pattern a full hour loses its minutes: "3:00 PM" becomes "3 pm", and "3:30 PM"
    // becomes "3:30pm".
    if (text.contains(QLatin1String(":00")))
        return locale_.toString(time, QStringLiteral("h ap")).toLower();
    QString compact = text;
    compact.remove(QLatin1Char(' '));
    return compact.toLower();
}

QString TimeFormatCache::formatDayAndMonth(const QDateTime& instant) const
{
    return locale_.toString(instant.toLocalTime().date(), dayAndMonth_);
}

QString timeLabel(const CalendarEvent& event, const QDateTime& now)
{
    const bool multiDay = isMultiDay(event);
    // An all-day event that spans several days goes on to the range below and shows its dates.
    if (event.isAllDay && !multiDay)
        return QStringLiteral("All day");
    const TimeFormatCache& cache = TimeFormatCache::shared();
    const auto format = [&](const QDateTime& instant) {
        // A missing start or end is replaced by the current time, so the range has text on both
        // sides.
        const QDateTime at = instant.isValid() ? instant : now;
        return multiDay ? cache.formatDayAndMonth(at) : cache.formatTime(at);
    };
    return format(event.start) + QStringLiteral(" \u2013 ") + format(event.end);
}

QString eventIdentity(const CalendarEvent& event)
{
    // The start is part of the identity, so events that share an identifier but begin at different
    // times stay apart: "abc" starting at second 1000 gives "abc-1000".
    return event.eventIdentifier.value_or(event.itemIdentifier) + QLatin1Char('-')
        + QString::number(event.start.toSecsSinceEpoch());
}

QString displayTitle(const QString& title)
{
    // Every character replaced lies in the basic plane: the common title passes unchanged.
    const bool clean = title.size() <= kMaxTitleLength
        && std::none_of(title.cbegin(), title.cend(), [](QChar c) { return isHiddenControl(c.unicode()); });
    if (clean)
        return title;
    // Cutting comes before replacing, so a very long title costs no more than its visible part.
    // Hidden characters become spaces, which keeps neighbouring words separate.
    QString out = title.left(kMaxTitleLength);
    for (QChar& c : out)
        if (isHiddenControl(c.unicode()))
            c = QLatin1Char(' ');
    if (title.size() > kMaxTitleLength) {
        // Never leave half of a surrogate pair at the cut.
        if (!out.isEmpty() && out.back().isHighSurrogate())
            out.chop(1);
        // The mark is added after the cut, so a shortened title can be one character longer than
        // kMaxTitleLength.
        out += QChar(0x2026);
    }
    return out;
}

QColor calendarColor(const QString& stored)
{
    static const QColor gray(142, 142, 147);
    const QString s = stored.trimmed();
    // Accepts "#" with six or eight digits; everything else, an empty string included, gives the
    // gray.
    if (!s.startsWith(QLatin1Char('#')) || (s.size() != 7 && s.size() != 9))
        return gray;
    // A character outside Latin-1 converts to 0, which is no hex digit, so it is refused as well.
    for (qsizetype i = 1; i < s.size(); ++i)
        if (!std::isxdigit(static_cast<unsigned char>(s.at(i).toLatin1())))
            return gray;
    // At most eight checked hex digits remain, so the value fits in 32 bits and the conversion
    // cannot fail.
    const uint value = s.mid(1).toUInt(nullptr, 16);
    if (s.size() == 7)
        return QColor::fromRgb(QRgb(0xff000000u | value));
    // Eight digits are read with alpha last, while QColor's own text form has it first.
    // "#ff800080" gives red 255, green 128, blue 0, alpha 128.
    return QColor(int(value >> 24), int((value >> 16) & 0xff), int((value >> 8) & 0xff), int(value & 0xff));
}

QString emptyStateText(CalendarAccess access)
{
    // Any access short of full, whatever its reason, leads to the permission text.
    if (access == CalendarAccess::fullAccess)
        return QStringLiteral("Nothing for today");
    return QStringLiteral("This widget requires calendar permissions in order to show events, please enable access "
                          "in settings.");
}

} // namespace tarvik
