#pragma once

#include <QLoggingCategory>

namespace tarvik {
// "tarvik.calendar": publishes and live-activity changes; off by default.
Q_DECLARE_LOGGING_CATEGORY(lcCalendar)
} // namespace tarvik
