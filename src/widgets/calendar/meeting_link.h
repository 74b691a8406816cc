#pragma once

#include <QString>

#include <optional>

namespace tarvik {

struct CalendarEvent;

enum class VideoConferenceService { googleMeet, zoom, microsoftTeams, webex };

// "Meet", "Zoom", "Teams", "Webex".
QString rawValue(VideoConferenceService service);
std::optional<VideoConferenceService> videoConferenceServiceFromRawValue(const QString& raw);

// An online-meeting link found in an event: the link text as it stands, and its service.
struct Meeting {
    QString url;
    VideoConferenceService service = VideoConferenceService::googleMeet;
    bool operator==(const Meeting&) const = default;
};

// The first link of the first service (Meet, Zoom, Teams, Webex) found in the location,
// then in the notes. Every link returned starts with "http://" or "https://".
std::optional<Meeting> detectMeetingLink(const QString& location, const QString& notes);
std::optional<Meeting> detectMeetingLink(const CalendarEvent& event);

} // namespace tarvik
