/*
 * Finds the first video meeting link in an event's location or notes and tells which service it
 * belongs to. detectMeetingLink runs the texts through a fixed table of patterns, one per service,
 * and the table's order settles which link wins when there are several. The service names convert
 * both ways through rawValue.
 */
#include "meeting_link.h"

#include "platform/calendar_store.h"

#include <QRegularExpression>

#include <array>
#include <vector>

namespace tarvik {

namespace {

struct Pattern {
    VideoConferenceService service;
    QRegularExpression expression;
};

// The name is escaped so that its dots match only dots. It fills the %1 of a pattern, so a pattern
// must not hold another percent sign directly followed by a digit.
QString host(const char* name)
{
    return QRegularExpression::escape(QString::fromLatin1(name));
}

// Built once (a function-local static is initialised exactly once); read-only after.
const std::vector<Pattern>& patterns()
{
    static const std::vector<Pattern> table = [] {
        // `\w` means letters, digits and underscore of any script, as PCRE gives only with
        // Unicode properties on; the match stays case-sensitive.
        const auto options = QRegularExpression::UseUnicodePropertiesOption;
        const std::array<std::pair<VideoConferenceService, QString>, 4> sources{{
            {VideoConferenceService::googleMeet,
             QStringLiteral(R"(https?://%1/[\p{L}\p{Nd}-]+(?:[?#][\w=&.%-]+)?)").arg(host("meet.google.com"))},
            {VideoConferenceService::zoom, QStringLiteral(R"(https?://[\w.-]+\.%1/(?:j|my)/[\w?=&.%-]+)").arg(host("zoom.us"))},
            {VideoConferenceService::microsoftTeams,
             QStringLiteral(R"(https://%1/l/meetup-join/[\w%.-]+/[\w:]+\?[\w=&%.]+)").arg(host("teams.microsoft.com"))},
            {VideoConferenceService::webex,
             QStringLiteral(R"(https?://[\w.-]+\.%1/(?:[\w.-]+/)?(?:j\.php\?MTID=\w+|meet/\w+)(?:[?#][\w=&%.]+)?)")
                 .arg(host("webex.com"))},
        }};
        std::vector<Pattern> out;
        for (const auto& [service, source] : sources) {
            QRegularExpression re(source, options);
            // A pattern that does not compile is left out, and the other services are still
            // detected.
            if (re.isValid()) {
                re.optimize();
                out.push_back({service, std::move(re)});
            }
        }
        return out;
    }();
    return table;
}

std::optional<QString> firstMatch(const QRegularExpression& re, const QString& text)
{
    if (text.isEmpty())
        return std::nullopt;
    const QRegularExpressionMatch m = re.match(text);
    if (!m.hasMatch())
        return std::nullopt;
    // This is the whole matched link without the text around it; a space or comma after the link
    // ends the match.
    return m.captured(0);
}

} // namespace

QString rawValue(VideoConferenceService service)
{
    switch (service) {
    case VideoConferenceService::googleMeet: return QStringLiteral("Meet");
    case VideoConferenceService::zoom: return QStringLiteral("Zoom");
    case VideoConferenceService::microsoftTeams: return QStringLiteral("Teams");
    case VideoConferenceService::webex: return QStringLiteral("Webex");
    }
    return {};
}

// Tries each service's rawValue, so the names are written in one place only. The comparison is
// exact: "Zoom" is found, "zoom" is not. A new service must be added to this list as well as to
// rawValue.
std::optional<VideoConferenceService> videoConferenceServiceFromRawValue(const QString& raw)
{
    for (auto s : {VideoConferenceService::googleMeet, VideoConferenceService::zoom,
                   VideoConferenceService::microsoftTeams, VideoConferenceService::webex})
        if (rawValue(s) == raw)
            return s;
    return std::nullopt;
}

std::optional<Meeting> detectMeetingLink(const QString& location, const QString& notes)
{
    // The service order outranks the place: with a Zoom link in the location and a Meet link in
    // the notes, Meet is returned, because both texts are tried for one service before the next.
    // Within one service the location wins.
    for (const Pattern& p : patterns()) {
        if (auto url = firstMatch(p.expression, location))
            return Meeting{*url, p.service};
        if (auto url = firstMatch(p.expression, notes))
            return Meeting{*url, p.service};
    }
    return std::nullopt;
}

std::optional<Meeting> detectMeetingLink(const CalendarEvent& event)
{
    return detectMeetingLink(event.location, event.notes);
}

} // namespace tarvik
