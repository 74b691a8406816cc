#pragma once

#include <QLocale>
#include <QString>
#include <QTimeZone>

#include <functional>

class QObject;

namespace tarvik {

struct GeneralSettings;
template <class T>
class InMemoryDefault;

// Runs `action` on the GUI thread after `seconds`; never inside this call, even for a
// delay of zero or less. With a context, nothing runs once the context is gone.
void doThisAfter(double seconds, std::function<void()> action, QObject* context = nullptr);

// The program's version text ("" when unknown).
QString appVersion();

// Process-wide mirrors for code outside the views.
const InMemoryDefault<GeneralSettings>& generalSettingsMirror();
const InMemoryDefault<GeneralSettings>& edrGeneralSettingsMirror();
const InMemoryDefault<bool>& edrIntroMirror();

// Whether extended dynamic range is wanted, before asking the screen: always with the
// glass look, otherwise while the introduction is still to be shown.
constexpr bool edrWanted(bool transluscent, bool intro) { return transluscent || intro; }
// The same, from the process-wide mirrors.
bool edrWanted();

// The default region of the date helpers: Gregorian calendar, GMT, POSIX locale.
struct DateRegion {
    QTimeZone timeZone = QTimeZone("GMT");
    QLocale locale = QLocale::c();
};
DateRegion& defaultDateRegion();

} // namespace tarvik
