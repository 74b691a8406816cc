/*
 * Converts the calendar appearance mode to and from its one-member JSON object, giving an empty
 * result when an interval has no JSON form or the decoded shape is wrong.
 */
#include "live_activity_settings.h"

#include <QJsonObject>

namespace tarvik {

using AppearanceMode = CalendarLiveActivitySettings::AppearanceMode;

std::optional<QJsonValue> AppearanceMode::toJson(const AppearanceMode& mode)
{
    if (mode.kind_ == Case::constant)
        return QJsonValue(QJsonObject{{QStringLiteral("constant"), QJsonObject{}}});
    const auto interval = json::Codec<double>::encode(mode.interval_);
    if (!interval)
        return std::nullopt; // not finite: JSON cannot hold it
    return QJsonValue(
        QJsonObject{{QStringLiteral("periodic"), QJsonObject{{QStringLiteral("interval"), *interval}}}});
}

std::optional<AppearanceMode> AppearanceMode::fromJson(const QJsonValue& value, QString* error)
{
    // Each rejection below ends here, so a message is written only if the caller gave a place for
    // it; on success `error` is left untouched.
    auto fail = [error](const char* message) -> std::optional<AppearanceMode> {
        if (error)
            *error = QString::fromLatin1(message);
        return std::nullopt;
    };
    if (!value.isObject())
        return fail("Expected an object for AppearanceMode.");
    const QJsonObject obj = value.toObject();
    // Presence is tested apart from the value, so {"constant":null} counts as the case and then
    // fails for not being an object, not for a wrong number of keys.
    const bool hasConstant = obj.contains(QLatin1String("constant"));
    const bool hasPeriodic = obj.contains(QLatin1String("periodic"));
    // Members of other names are ignored; exactly one of the two cases must be there.
    if (hasConstant == hasPeriodic)
        return fail(kInvalidKeyCount);
    if (hasConstant) {
        // The content of the object is not looked at, so {"constant":{"x":1}} decodes as constant
        // too.
        if (!obj.value(QLatin1String("constant")).isObject())
            return fail("Expected an object for the case constant.");
        return constant();
    }
    const QJsonValue payload = obj.value(QLatin1String("periodic"));
    if (!payload.isObject())
        return fail("Expected an object for the case periodic.");
    const auto interval = json::Codec<double>::decode(payload.toObject().value(QLatin1String("interval")));
    if (!interval)
        return fail("Expected a number for the member interval.");
    return periodic(*interval);
}

} // namespace tarvik
