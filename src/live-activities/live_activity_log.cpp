/*
 * Defines the shared logging category, which keeps debug lines quiet by default, and writes them
 * unquoted.
 */
#include "live_activity_log.h"

namespace tarvik {

Q_LOGGING_CATEGORY(lcLiveActivities, "tarvik.live-activities", QtWarningMsg)

void liveActivityLog(const char* what, const char* activity, const QString& detail)
{
    qCDebug(lcLiveActivities).noquote() << what << activity << detail;
}

} // namespace tarvik
