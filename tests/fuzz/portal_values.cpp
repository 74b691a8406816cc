// The desktop settings portal's values, as the reader converts them into the desktop
// settings. One value per line: "<namespace> <key> <type> <value>", types and values as
// fuzz::dbusValue reads them; the lines are applied in order, as a run of SettingChanged.
#include "fuzz_support.h"

#include "dbus_values.h"
#include "platform/desktop_settings.h"
#include "platform/linux/portal_settings_reader.h"

using namespace tarvik;
using tarvik::linux_platform::PortalSettingsReader;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::startApplication(fuzz::App::core);
    DesktopSettings settings;
    PortalSettingsReader::ContrastSources contrast;
    QString wallpaper;
    for (const QByteArray& line : QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)).split('\n')) {
        const QList<QByteArray> words = line.split(' ');
        if (words.size() < 3)
            continue;
        const QString ns = QString::fromUtf8(words[0]);
        const QString key = QString::fromUtf8(words[1]);
        const QVariant value =
            fuzz::dbusValue(words[2], line.mid(words[0].size() + words[1].size() + words[2].size() + 3));
        const bool taken = PortalSettingsReader::apply(settings, contrast, ns, key, value);
        if (taken && key == QLatin1String("picture-uri"))
            wallpaper = settings.wallpaperUri();
        // A value of another type changes nothing.
        FUZZ_CHECK(settings.increasedContrast() == (contrast.highContrast || contrast.appearance));
        FUZZ_CHECK(settings.wallpaperUri() == wallpaper);
    }
    return 0;
}
