/*
 * Keeps the values of one countdown and converts them to and from their stored JSON form. Setters
 * store and announce a value only when it differs, and record() copies the current state into a
 * plain Record for encode(). In the other direction decode() checks the members one after another
 * and yields a whole record or none, never a partly filled one. Both directions share the state
 * names and the UTC reference date, so a change to either affects data already saved.
 */
#include "widgets/timers/timer_entry.h"

#include <QJsonValue>
#include <QTimeZone>

#include <cmath>

namespace tarvik {

namespace {

const QDateTime& timerReferenceDate()
{
    static const QDateTime d(QDate(2001, 1, 1), QTime(0, 0), Qt::UTC);
    return d;
}

// Whole seconds from JSON: integers only (1.5, "60" and null fail), held to 0...10 years.
std::optional<qint64> timerSecondsMember(const QJsonObject& o, const char* name)
{
    const QJsonValue v = o.value(QLatin1String(name));
    if (!v.isDouble())
        return std::nullopt;
    const double d = v.toDouble();
    if (!std::isfinite(d) || std::floor(d) != d)
        return std::nullopt;
    // The clamp comes before the cast, since converting a double beyond the range of qint64 is
    // undefined. -5 becomes 0 and 1e12 becomes 316224000.
    return qint64(std::clamp(d, 0.0, double(TimerEntry::kMaxSeconds)));
}

// An optional date: absent or null reads absent; anything but a finite number fails.
bool timerDateMember(const QJsonObject& o, const char* name, std::optional<QDateTime>& out)
{
    // `out` is written only on success. A stored 86400 reads as 2001-01-02 00:00 UTC.
    const QJsonValue v = o.value(QLatin1String(name));
    if (v.isUndefined() || v.isNull()) {
        out.reset();
        return true;
    }
    if (!v.isDouble() || !std::isfinite(v.toDouble()))
        return false;
    // Dates beyond a few thousand years say nothing a countdown could use.
    out = TimerEntry::fromReferenceSeconds(std::clamp(v.toDouble(), -1e11, 1e11));
    return true;
}

} // namespace

TimerEntry::TimerEntry(const QUuid& id, const QString& label, qint64 totalSeconds, QObject* parent)
    : QObject(parent), id_(id), label_(label), totalSeconds_(totalSeconds), remainingSeconds_(totalSeconds)
{
}

void TimerEntry::setLabel(const QString& v)
{
    if (v == label_)
        return;
    label_ = v;
    Q_EMIT labelChanged();
}

void TimerEntry::setTotalSeconds(qint64 v)
{
    if (v == totalSeconds_)
        return;
    // Neither checks the range nor touches remainingSeconds_; the caller keeps the two in step. A
    // value above kMaxSeconds would be cut when read back by decode().
    totalSeconds_ = v;
    Q_EMIT totalSecondsChanged();
}

void TimerEntry::setRemainingSeconds(qint64 v)
{
    if (v == remainingSeconds_)
        return;
    remainingSeconds_ = v;
    Q_EMIT remainingSecondsChanged();
}

void TimerEntry::setState(State v)
{
    if (v == state_)
        return;
    state_ = v;
    Q_EMIT stateChanged();
}

void TimerEntry::setStartedAt(const std::optional<QDateTime>& v)
{
    // QDateTime compares moments, so the same instant given in another time zone counts as
    // unchanged.
    if (v == startedAt_)
        return;
    // In UTC, a save's conversion to seconds needs no time zone lookup.
    startedAt_ = v ? std::optional<QDateTime>(v->toUTC()) : std::nullopt;
    Q_EMIT startedAtChanged();
}

void TimerEntry::setExpiresAt(const std::optional<QDateTime>& v)
{
    if (v == expiresAt_)
        return;
    expiresAt_ = v ? std::optional<QDateTime>(v->toUTC()) : std::nullopt;
    Q_EMIT expiresAtChanged();
}

TimerEntry::Record TimerEntry::record() const
{
    // The order must match the members of Record: the two second counts share a type, so swapping
    // them would still compile.
    return {id_, label_, totalSeconds_, remainingSeconds_, state_, startedAt_, expiresAt_};
}

QString TimerEntry::stateName(State s)
{
    // These names are what gets stored. Leaving out a default case lets the compiler warn when a
    // new state has no name.
    switch (s) {
    case State::running: return QStringLiteral("running");
    case State::paused: return QStringLiteral("paused");
    case State::expired: return QStringLiteral("expired");
    }
    return {};
}

std::optional<TimerEntry::State> TimerEntry::stateFromName(const QString& name)
{
    // Searches through stateName() so each spelling exists once. The match is case-sensitive, and
    // a new state must be added to this list to be readable.
    for (State s : {State::running, State::paused, State::expired})
        if (stateName(s) == name)
            return s;
    return std::nullopt;
}

double TimerEntry::referenceSeconds(const QDateTime& d)
{
    // Keeps milliseconds as a fraction: 90.25 is a minute and a half plus 250 ms after the
    // reference. Earlier dates come out negative.
    return double(timerReferenceDate().msecsTo(d)) / 1000.0;
}

QDateTime TimerEntry::fromReferenceSeconds(double s)
{
    // Rounds because products such as 1.005 * 1000 land just below the whole millisecond, and
    // truncating would lose one. The value must be finite and fit 64 bits in milliseconds; the
    // 1e11 limit in timerDateMember() gives at most 1e14.
    return timerReferenceDate().addMSecs(qint64(std::llround(s * 1000.0)));
}

QJsonObject TimerEntry::encode(const Record& r)
{
    QJsonObject o;
    o.insert(QStringLiteral("id"), r.id.toString(QUuid::WithoutBraces).toUpper());
    o.insert(QStringLiteral("label"), r.label);
    o.insert(QStringLiteral("totalSeconds"), double(r.totalSeconds));
    o.insert(QStringLiteral("remainingSeconds"), double(r.remainingSeconds));
    o.insert(QStringLiteral("state"), stateName(r.state));
    // An unset date leaves its key out, which timerDateMember() reads back as absent.
    if (r.startedAt)
        o.insert(QStringLiteral("startedAt"), referenceSeconds(*r.startedAt));
    if (r.expiresAt)
        o.insert(QStringLiteral("expiresAt"), referenceSeconds(*r.expiresAt));
    return o;
}

std::optional<TimerEntry::Record> TimerEntry::decode(const QJsonObject& o)
{
    Record r;
    const QJsonValue id = o.value(QLatin1String("id"));
    if (!id.isString())
        return std::nullopt;
    // The standard 8-4-4-4-12 form only, without braces.
    const QString idText = id.toString();
    if (idText.size() != 36)
        return std::nullopt;
    r.id = QUuid::fromString(idText);
    // Covers text that does not parse as well as the nil UUID, which therefore cannot serve as an
    // id.
    if (r.id.isNull())
        return std::nullopt;
    const QJsonValue label = o.value(QLatin1String("label"));
    if (!label.isString())
        return std::nullopt;
    r.label = label.toString();
    const auto total = timerSecondsMember(o, "totalSeconds");
    // Stays empty if the total already failed, so the single check below covers both. Remaining is
    // not compared with the total and may exceed it.
    const auto remaining = total ? timerSecondsMember(o, "remainingSeconds") : std::nullopt;
    if (!remaining)
        return std::nullopt;
    r.totalSeconds = *total;
    r.remainingSeconds = *remaining;
    const QJsonValue state = o.value(QLatin1String("state"));
    const auto s = state.isString() ? stateFromName(state.toString()) : std::nullopt;
    if (!s)
        return std::nullopt;
    r.state = *s;
    if (!timerDateMember(o, "startedAt", r.startedAt) || !timerDateMember(o, "expiresAt", r.expiresAt))
        return std::nullopt;
    return r;
}

QString TimerEntry::plainLine(const QString& text)
{
    QString out;
    out.reserve(std::min<qsizetype>(text.size(), 256));
    for (QChar c : text) {
        // Counts the characters kept, not those read: 300 characters with 50 direction controls
        // among them give 250.
        if (out.size() >= 256)
            break;
        const char16_t u = c.unicode();
        // These are format characters, not control characters, so the category test further down
        // would let them through.
        const bool directionControl = (u >= 0x202A && u <= 0x202E) || (u >= 0x2066 && u <= 0x2069) || u == 0x200E
                                   || u == 0x200F || u == 0x061C;
        if (directionControl)
            continue;
        // Must come before the category test, which would drop tabs and line breaks and join the
        // words around them. "a\tb" becomes "a b", and "\r\n" becomes two spaces.
        if (u == '\n' || u == '\r' || u == '\t' || u == 0x2028 || u == 0x2029)
            out += QLatin1Char(' ');
        else if (c.category() != QChar::Other_Control)
            out += c;
    }
    return out;
}

} // namespace tarvik
