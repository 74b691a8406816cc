/*
 * Two constant tables hold the known colours and images, and four functions scan them from the
 * top. A lookup needs the exact spelling and case. No image is opened here, so a path proves only
 * that its name is listed.
 */
#include "assets.h"

#include <array>
#include <utility>

namespace tarvik::assets {

namespace {
constexpr std::array<std::pair<const char*, QRgb>, 6> kColors{{
    {"fineTuningBG", qRgba(210, 210, 216, 255)}, // read on the notch's black
    {"lightYellow", qRgb(255, 240, 170)},
    {"nonShockingWhite", qRgb(236, 236, 240)},
    {"noteBG", qRgb(34, 33, 30)},
    {"selected", qRgb(92, 160, 255)},
    {"weekendPink", qRgb(255, 138, 176)},
}};

// The count must match the names: a larger one leaves null entries, which imageNames() would list
// as empty strings.
constexpr std::array<const char*, 19> kImages{
    "calendarWidgetMock", "mediaWidgetMock", "mirrorWidgetMock", "notesWidgetMock", "shortcutsWidgetMock",
    "changelogGradient", "leftDecoration", "rightDecoration", "internalAppIcon", "internalAppIconPaddingless",
    "discordLogo", "youtubeLogo", "meet", "teams", "webex", "zoom",
    "makerAvatar", "makerLogo", "makerSignature",
};
} // namespace

QStringList colorNames()
{
    QStringList out;
    for (const auto& [name, rgb] : kColors)
        out << QLatin1String(name);
    return out;
}

QColor color(const QString& name)
{
    // fromRgba keeps a row's alpha; building the QColor straight from the QRgb would make it
    // opaque.
    for (const auto& [n, rgb] : kColors)
        if (name == QLatin1String(n))
            return QColor::fromRgba(rgb);
    return {};
}

QStringList imageNames()
{
    QStringList out;
    for (const char* name : kImages)
        out << QLatin1String(name);
    return out;
}

QString imagePath(const QString& name)
{
    for (const char* n : kImages)
        if (name == QLatin1String(n))
            return QStringLiteral(":/tarvik/images/%1.png").arg(name);
    return {};
}

} // namespace tarvik::assets
