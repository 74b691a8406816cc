/*
 * Turns each enum kind of the settings model into what a picker or view needs: a translated title,
 * a symbol name, a cell width, a settings record or a media URL. The functions are free and keep
 * no state, so widget widths and records are read from the caller's store on each call, while live
 * activities need no store. The metaInfo functions gather the single-value lookups into one
 * record. Row widths work on a snapshot of all widget records taken beforehand. Video and image
 * lookups build a file name from the enum's raw value and pass it through one shared resource
 * check.
 */
#include "model_enums.h"

#include "settings-model/settings_keys.h"

#include <QCoreApplication>
#include <QFileInfo>

#include <limits>

namespace tarvik {

namespace {

// Titles are translated with the English text as the key, anew on every read.
QString localized(const char* english)
{
    // "MetaInfo" is the translation context, so catalogue entries must sit under that exact name;
    // with no match, Qt hands back the English text. Equal keys share one entry: "Calendar" is
    // used by both a live activity and a widget and cannot be translated differently for each.
    return QCoreApplication::translate("MetaInfo", english);
}

} // namespace

// ---- LiveActivity ---------------------------------------------------------------------

QString title(LiveActivity kind)
{
    // There is no default label, so compilers that check enum switches can warn when a new kind
    // lacks a title. The empty string after the switch is reached only by a value outside the
    // enumerators, such as one made by a cast.
    switch (kind) {
    case LiveActivity::media: return localized("Media");
    case LiveActivity::tray: return localized("Files Tray");
    case LiveActivity::calendar: return localized("Calendar");
    case LiveActivity::updateAvailable: return localized("New Update");
    case LiveActivity::bluetoothDevice: return localized("Bluetooth");
    case LiveActivity::batteryVisualizer: return localized("Battery");
    case LiveActivity::timerExpired: return localized("Timer Ended");
    }
    return {};
}

QString symbol(LiveActivity kind)
{
    switch (kind) {
    case LiveActivity::media: return QStringLiteral("music.note");
    case LiveActivity::tray: return QStringLiteral("tray.fill");
    case LiveActivity::calendar: return QStringLiteral("calendar.badge.clock.rtl");
    case LiveActivity::updateAvailable: return QStringLiteral("arrow.down.circle");
    case LiveActivity::bluetoothDevice: return QStringLiteral("airpods");
    case LiveActivity::batteryVisualizer: return QStringLiteral("bolt.fill");
    case LiveActivity::timerExpired: return QStringLiteral("timer");
    }
    return {};
}

std::optional<QString> subtitle(LiveActivity)
{
    return std::nullopt;
}

bool isAvailable(LiveActivity)
{
    return true;
}

std::optional<qint64> gridWidth(LiveActivity)
{
    return std::nullopt;
}

// The id is the raw value rather than the title, so it stays the same when the interface language
// changes. The braces fill MetaInfo by position, so the arguments must follow its member order.
MetaInfo metaInfo(LiveActivity kind)
{
    return MetaInfo{QString::fromLatin1(json::rawValue(kind)), title(kind), symbol(kind), subtitle(kind),
                    isAvailable(kind), gridWidth(kind)};
}

// ---- NookWidget -----------------------------------------------------------------------

QString title(NookWidget kind)
{
    switch (kind) {
    case NookWidget::calendar: return localized("Calendar");
    case NookWidget::media: return localized("Media Player");
    case NookWidget::shortcuts: return localized("Shortcuts");
    case NookWidget::mirror: return localized("Mirror");
    case NookWidget::notes: return localized("Notes");
    case NookWidget::quickApps: return localized("Quick Apps");
    case NookWidget::todoList: return localized("To-dos");
    case NookWidget::timer: return localized("Timer");
    }
    return {};
}

QString symbol(NookWidget kind)
{
    switch (kind) {
    case NookWidget::calendar: return QStringLiteral("calendar");
    case NookWidget::media: return QStringLiteral("music.note");
    case NookWidget::shortcuts: return QStringLiteral("sparkles");
    case NookWidget::mirror: return QStringLiteral("web.camera.fill");
    case NookWidget::notes: return QStringLiteral("note.text");
    case NookWidget::quickApps: return QStringLiteral("circle.grid.2x2.fill");
    case NookWidget::todoList: return QStringLiteral("checklist");
    case NookWidget::timer: return QStringLiteral("timer");
    }
    return {};
}

bool isAvailable(NookWidget kind)
{
    // An unavailable kind is still fully described: quickApps keeps its title, symbol, width and
    // settings record, so callers have to test this flag themselves.
    return kind != NookWidget::quickApps;
}

std::optional<qint64> gridWidth(NookWidget kind, UserDefaults& store)
{
    switch (kind) {
    case NookWidget::media: return 5;
    case NookWidget::mirror:
    case NookWidget::quickApps: return 3;
    // These kinds have no fixed width, so the record is read now and a later change in the store
    // shows up on the next call. The stored number is passed on as it is, without a range check.
    case NookWidget::calendar:
    case NookWidget::shortcuts:
    case NookWidget::notes:
    case NookWidget::todoList:
    case NookWidget::timer: return currentSettings(kind, store).size().width.value;
    }
    return std::nullopt;
}

// Built on gridWidth, so the text and the number follow the same rule: media gives 5 and therefore
// "5 cells".
std::optional<QString> subtitle(NookWidget kind, UserDefaults& store)
{
    const auto width = gridWidth(kind, store);
    if (!width)
        return std::nullopt;
    return QString::number(*width) + QStringLiteral(" cells");
}

// For a kind with a stored width the record is read twice, once through subtitle and once
// directly, so the two agree only if the store does not change in between.
MetaInfo metaInfo(NookWidget kind, UserDefaults& store)
{
    return MetaInfo{QString::fromLatin1(json::rawValue(kind)), title(kind), symbol(kind), subtitle(kind, store),
                    isAvailable(kind), gridWidth(kind, store)};
}

// The name is taken from the same key object that currentSettings reads through, so the two
// switches must pair each kind with the same key.
QString settingsKeyName(NookWidget kind)
{
    switch (kind) {
    case NookWidget::calendar: return calendarWidgetSettingsKey().name();
    case NookWidget::media: return mediaWidgetSettingsKey().name();
    case NookWidget::shortcuts: return shortcutsWidgetSettingsKey().name();
    case NookWidget::mirror: return mirrorWidgetSettingsKey().name();
    case NookWidget::notes: return notesWidgetSettingsKey().name();
    case NookWidget::quickApps: return quickAppsWidgetSettingsKey().name();
    case NookWidget::todoList: return todoListWidgetSettingsKey().name();
    case NookWidget::timer: return timerWidgetSettingsKey().name();
    }
    return {};
}

// Each key yields its own record type, and the return converts it to AnyWidgetPrefs, which lets
// callers such as gridWidth ask for the size without knowing the kind.
AnyWidgetPrefs currentSettings(NookWidget kind, UserDefaults& store)
{
    switch (kind) {
    case NookWidget::calendar: return calendarWidgetSettingsKey().read(store);
    case NookWidget::media: return mediaWidgetSettingsKey().read(store);
    case NookWidget::shortcuts: return shortcutsWidgetSettingsKey().read(store);
    case NookWidget::mirror: return mirrorWidgetSettingsKey().read(store);
    case NookWidget::notes: return notesWidgetSettingsKey().read(store);
    case NookWidget::quickApps: return quickAppsWidgetSettingsKey().read(store);
    case NookWidget::todoList: return todoListWidgetSettingsKey().read(store);
    case NookWidget::timer: return timerWidgetSettingsKey().read(store);
    }
    return MediaWidgetSettings{}; // unreachable: every case is handled above
}

qint64 saturatingAdd(qint64 a, qint64 b)
{
    qint64 sum = 0;
    // Two numbers can overflow only when both have the same sign, so the sign of b alone tells
    // which bound was passed. The largest value plus 1 stays at the largest; the smallest plus -1
    // stays at the smallest.
    if (__builtin_add_overflow(a, b, &sum))
        return b > 0 ? std::numeric_limits<qint64>::max() : std::numeric_limits<qint64>::min();
    return sum;
}

// ---- NookWidgetSizes ------------------------------------------------------------------

NookWidgetSizes NookWidgetSizes::current(UserDefaults& store)
{
    // Filled by position in the member order of the struct, which differs from the enum order:
    // mirror comes third here, shortcuts sixth.
    return NookWidgetSizes{calendarWidgetSettingsKey().read(store),  mediaWidgetSettingsKey().read(store),
                           mirrorWidgetSettingsKey().read(store),    notesWidgetSettingsKey().read(store),
                           quickAppsWidgetSettingsKey().read(store), shortcutsWidgetSettingsKey().read(store),
                           todoListWidgetSettingsKey().read(store),  timerWidgetSettingsKey().read(store)};
}

// Works only on the records held in this object and never touches the store. With a calendar width
// of 4, the list calendar, mirror, calendar gives 4 + 3 + 4 = 11; an empty list gives 0.
qint64 NookWidgetSizes::totalWidth(const std::vector<NookWidget>& widgets) const
{
    qint64 total = 0;
    for (NookWidget kind : widgets) {
        qint64 width = 0;
        switch (kind) {
        case NookWidget::calendar: width = calendar.size.width.value; break;
        case NookWidget::media: width = media.size.width.value; break;
        case NookWidget::shortcuts: width = shortcuts.size.width.value; break;
        case NookWidget::mirror: width = 3; break; // fixed, whatever mirror.size holds
        case NookWidget::notes: width = notes.size.width.value; break;
        case NookWidget::quickApps: width = quickApps.size.width.value; break;
        case NookWidget::todoList: width = todoList.size.width.value; break;
        case NookWidget::timer: width = timer.size.width.value; break;
        }
        // Since each addend is at least 0, the total never shrinks and can saturate only at the
        // upper bound.
        total = saturatingAdd(total, std::max<qint64>(width, 0)); // a negative stored width adds nothing
    }
    return total;
}

// ---- wallpaper videos -----------------------------------------------------------------

QString wallpaperVideoFolder()
{
    return QStringLiteral(":/videos");
}

std::optional<QUrl> locateResource(const QString& folder, const QString& name, const QString& extension)
{
    // Checked before any path is built, so a refused name never reaches the file system. The ".."
    // test matches anywhere in the name, so "a..b" is refused too.
    if (name.isEmpty() || name.contains(u'/') || name.contains(u'\\') || name.contains(QLatin1String(".."))
        || extension.contains(u'/'))
        return std::nullopt;
    QString dir = folder;
    // Lets callers give the folder with or without a trailing slash; ":/videos" and ":/videos/"
    // lead to the same path.
    if (!dir.endsWith(u'/'))
        dir += u'/';
    const QString path = dir + name + u'.' + extension;
    const QFileInfo info(path);
    // A directory that happens to carry the requested name exists too, but counts as not found.
    if (!info.exists() || !info.isFile())
        return std::nullopt;
    // QFileInfo understands the ":/" form, but a URL needs the qrc scheme: ":/videos/sea.mov"
    // becomes "qrc:/videos/sea.mov".
    if (path.startsWith(u':'))
        return QUrl(QStringLiteral("qrc") + path);
    // The path is made absolute so that the URL from a relative folder does not depend on the
    // working directory later on.
    return QUrl::fromLocalFile(info.absoluteFilePath());
}

std::optional<SlabVideoBackdropAsset> asset(SlabVideoBackdrop backdrop, bool preferHDR, const QString& folder)
{
    // Without this early return, the raw value "none" would be looked up as a video name.
    if (backdrop == SlabVideoBackdrop::none)
        return std::nullopt;
    const QString base = QString::fromLatin1(json::rawValue(backdrop));
    const QString hdr = base + QStringLiteral("_hdr");
    const QString sdr = base + QStringLiteral("_sdr");
    // The order only ranks the variants and excludes none of them. If clouds_hdr.mov is the only
    // file present, it is returned even when preferHDR is false.
    const std::array<QString, 3> candidates =
        preferHDR ? std::array<QString, 3>{hdr, base, sdr} : std::array<QString, 3>{base, sdr, hdr};
    for (const QString& name : candidates) {
        // The HDR flag comes from the name that was found, not from preferHDR, so a fallback is
        // still labelled by its own suffix.
        if (auto url = locateResource(folder, name, QStringLiteral("mov")))
            return SlabVideoBackdropAsset{*url, name.endsWith(QLatin1String("_hdr"))};
    }
    return std::nullopt;
}

QString animatedImageFolder()
{
    return QStringLiteral(":/gifs");
}

std::optional<QUrl> animatedImage(PredefinedGIF gif, const QString& folder)
{
    // For builtinOne in the default folder this looks up ":/gifs/builtinOne.gif", so renaming a
    // raw value means renaming its image as well.
    return locateResource(folder, QString::fromLatin1(json::rawValue(gif)), QStringLiteral("gif"));
}

// ---- calendar errors ------------------------------------------------------------------

QString CalendarManagerError::description() const
{
    // The generic description of an error that gives none of its own.
    return QStringLiteral("The operation couldn\u2019t be completed. (Tarvik.CalendarManagerError error %1.)")
        .arg(int(kind));
}

} // namespace tarvik
