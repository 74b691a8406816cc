/*
 * Keeps the event rows of a day and turns each new list into small model changes, so that views
 * can keep the rows that stay. setEvents gives every event a unique identity, removes the rows
 * that are gone, then walks the new list in order, inserting, moving or replacing rows. data
 * builds the displayed values through shown, which stores them in the row until the row is
 * replaced. event and meeting look a row up by the same identity that data hands out.
 */
#include "calendar_events_model.h"

#include "calendar_labels.h"
#include "ui-kit/assets.h"

#include <QHash>
#include <QSet>

namespace tarvik {

namespace {

QString imageOf(VideoConferenceService service)
{
    switch (service) {
    case VideoConferenceService::googleMeet: return QStringLiteral("meet");
    case VideoConferenceService::zoom: return QStringLiteral("zoom");
    case VideoConferenceService::microsoftTeams: return QStringLiteral("teams");
    case VideoConferenceService::webex: return QStringLiteral("webex");
    }
    // Reached only by a value outside the four services; the name is then empty.
    return {};
}

} // namespace

int CalendarEventsModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(rows_.size());
}

QVariant CalendarEventsModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= rows_.size())
        return {};
    const Row& r = rows_.at(index.row());
    switch (role) {
    // Identity and last-row state are answered before shown is called, so asking for them does not
    // build the row's texts.
    case IdentityRole: return r.identity;
    case IsLastRole: return index.row() == rows_.size() - 1;
    default: break;
    }
    const Shown& s = shown(r);
    switch (role) {
    case TitleRole: return s.title;
    case TimeLabelRole: return s.timeLabel;
    case ColorRole: return s.color;
    case HasMeetingRole: return s.meeting.has_value();
    case MeetingUrlRole: return s.meeting ? s.meeting->url : QString();
    case MeetingTitleRole: return s.meeting ? rawValue(s.meeting->service) : QString();
    case MeetingImageRole:
        return s.meeting ? QStringLiteral("qrc") + assets::imagePath(imageOf(s.meeting->service)) : QString();
    default: return {};
    }
}

QHash<int, QByteArray> CalendarEventsModel::roleNames() const
{
    return {{IdentityRole, "identity"},         {TitleRole, "title"},
            {TimeLabelRole, "timeLabel"},       {ColorRole, "calendarColor"},
            {HasMeetingRole, "hasMeeting"},     {MeetingUrlRole, "meetingUrl"},
            {MeetingTitleRole, "meetingTitle"}, {MeetingImageRole, "meetingImage"},
            {IsLastRole, "isLastEvent"}};
}

const CalendarEventsModel::Shown& CalendarEventsModel::shown(const Row& row) const
{
    // Filled on first use, although the row is const, through the mutable member. Putting a new
    // Row in its place empties it again.
    if (!row.shown) {
        const CalendarEvent& e = row.event;
        row.shown = Shown{displayTitle(e.title), timeLabel(e, now_), calendarColor(e.calendarColor), detectMeetingLink(e)};
    }
    return *row.shown;
}

qsizetype CalendarEventsModel::indexOf(const QString& identity) const
{
    for (qsizetype i = 0; i < rows_.size(); ++i)
        if (rows_.at(i).identity == identity)
            return i;
    return -1;
}

void CalendarEventsModel::setEvents(const QList<CalendarEvent>& events, const QDateTime& now)
{
    // Identities, made unique where two events share identifier and start.
    QList<QString> ids;
    ids.reserve(events.size());
    QHash<QString, int> seen;
    for (const CalendarEvent& e : events) {
        QString id = eventIdentity(e);
        // A missing entry counts from 0, so the first event keeps its plain identity and repeats
        // get a number: "a-100", "a-100#2", "a-100#3". Without this, two rows would answer to one
        // identity and the matching below would fail.
        if (const int n = seen[id]++; n > 0)
            id += QStringLiteral("#%1").arg(n + 1);
        ids.append(id);
    }
    // Set before any row is signalled, since a view may ask for a time label during the insertion.
    now_ = now;
    const int before = count();
    const QString lastBefore = rows_.isEmpty() ? QString() : rows_.last().identity;

    if (rows_.isEmpty()) {
        if (!events.isEmpty()) {
            beginInsertRows({}, 0, int(events.size()) - 1);
            for (qsizetype i = 0; i < events.size(); ++i)
                rows_.append(Row{ids.at(i), events.at(i), {}});
            endInsertRows();
        }
    } else {
        const QSet<QString> wanted(ids.cbegin(), ids.cend());
        // Runs from the end so that a removal does not shift the rows still to be visited. An
        // empty new list removes every row here.
        for (qsizetype i = rows_.size() - 1; i >= 0; --i) {
            if (wanted.contains(rows_.at(i).identity))
                continue;
            beginRemoveRows({}, int(i), int(i));
            rows_.removeAt(i);
            endRemoveRows();
        }
        for (qsizetype i = 0; i < events.size(); ++i) {
            // After step i, rows 0 to i match the new list, so a row found elsewhere lies further
            // down and moves up. With rows A, B, C and the new list C, A, D: B is already removed,
            // C moves from 1 to 0, A matches at 1, and D is inserted at 2.
            const qsizetype at = i < rows_.size() && rows_.at(i).identity == ids.at(i) ? i : indexOf(ids.at(i));
            if (at < 0) {
                beginInsertRows({}, int(i), int(i));
                rows_.insert(i, Row{ids.at(i), events.at(i), {}});
                endInsertRows();
                continue;
            }
            if (at != i) {
                // For a move upwards the destination is the final row number, so i serves both
                // this call and the list's move.
                beginMoveRows({}, int(at), int(at), {}, int(i));
                rows_.move(at, i);
                endMoveRows();
            }
            if (!(rows_.at(i).event == events.at(i))) {
                // The whole row is replaced, which also drops its cached texts; unchanged rows
                // keep theirs.
                rows_[i] = Row{ids.at(i), events.at(i), {}};
                Q_EMIT dataChanged(index(int(i)), index(int(i)));
            }
        }
    }

    // The line below the dot ends at the last row only.
    if (!rows_.isEmpty() && rows_.last().identity != lastBefore) {
        // The former last row, if still present, has to gain its line and the new last row has to
        // lose it. After an empty list lastBefore is empty and matches nothing, because each
        // identity contains a hyphen.
        const qsizetype old = indexOf(lastBefore);
        if (old >= 0)
            Q_EMIT dataChanged(index(int(old)), index(int(old)), {IsLastRole});
        Q_EMIT dataChanged(index(count() - 1), index(count() - 1), {IsLastRole});
    }
    if (count() != before)
        Q_EMIT countChanged();
}

const CalendarEvent* CalendarEventsModel::event(const QString& identity) const
{
    const qsizetype i = indexOf(identity);
    // The pointer leads into the row list, so it must not be kept across a call to setEvents.
    return i < 0 ? nullptr : &rows_.at(i).event;
}

std::optional<Meeting> CalendarEventsModel::meeting(const QString& identity) const
{
    const qsizetype i = indexOf(identity);
    // Goes through the same cache as data, so the meeting returned is the one the row shows.
    return i < 0 ? std::nullopt : shown(rows_.at(i)).meeting;
}

} // namespace tarvik
