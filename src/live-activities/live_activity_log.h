#pragma once

#include <QLoggingCategory>

namespace tarvik {

// "tarvik.live-activities": each raise, removal and moment of the producers (off by default).
Q_DECLARE_LOGGING_CATEGORY(lcLiveActivities)

void liveActivityLog(const char* what, const char* activity, const QString& detail = QString());

} // namespace tarvik
