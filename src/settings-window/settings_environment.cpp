/*
 * Gives the settings panes' QML one object through which they reach the settings store, the update
 * manager, the calendar model and the program's commands. Calls are forwarded to the pointers and
 * callbacks in deps_; where one is not set, the call does nothing, returns an empty or neutral
 * value, or reports a refusal. Rules that need no object state sit in the free functions of
 * about_pane and settings_panes. Record settings are changed by reading the whole record, altering
 * one member and writing it back. Importing a custom GIF is the one job that leaves the calling
 * thread, and it comes back to the application's thread to write the store and signal the outcome.
 */
#include "settings_environment.h"

#include "platform/custom_gif.h"
#include "platform/login_item.h"
#include "platform/scheduler.h"
#include "settings-model/settings_inner_path.h"
#include "settings-model/settings_keys.h"
#include "updates/welkor_manager.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QMimeType>
#include <QThreadPool>

#include <algorithm>

namespace tarvik {

namespace about_pane {
void automaticChecksChanged(bool on, WelkorManager* manager, UserDefaults& store)
{
    // Switching the checks off also switches automatic downloads off. Switching them on again
    // leaves the download choice alone, so downloads do not resume by themselves.
    if (!on && manager)
        manager->setAutomaticallyDownloadsUpdates(false);
    LiveActivitiesSettings settings = liveActivitiesSettingsKey().read(store);
    const bool present = settings.enabledLiveActivities.count(LiveActivity::updateAvailable) > 0;
    // The store is written only when membership has to change: with `on` true and the activity
    // already in the set, both sides are true and nothing is touched.
    if (on == present)
        return;
    if (on)
        settings.enabledLiveActivities.insert(LiveActivity::updateAvailable);
    else
        settings.enabledLiveActivities.erase(LiveActivity::updateAvailable);
    liveActivitiesSettingsKey().write(settings, store);
}
} // namespace about_pane

namespace settings_panes {
int takeInnerTab(SettingsInnerPath& path, int tabCount)
{
    const std::optional<int> index = path.tabIndex();
    if (!index)
        return -1;
    // Cleared before the range check, so a request is used up even when it does not fit: with
    // tabCount 3, a request for tab 5 is removed and gives -1, and no later call picks it up.
    path.setTabIndex(std::nullopt);
    return *index >= 0 && *index < tabCount ? *index : -1;
}

QList<CalendarInfo> calendarCommit(const QList<CalendarInfo>& available, const QStringList& selected)
{
    QList<CalendarInfo> out;
    // Walking `available` gives one output for each matching entry there, however often `selected`
    // repeats an identifier.
    for (const CalendarInfo& c : available)
        if (selected.contains(c.identifier))
            out << c;
    return out;
}

QStringList shownCalendars(const std::optional<std::vector<QString>>& stored, const QStringList& modelSelection)
{
    // A stored empty list is a choice too: it comes back empty and shows every calendar off,
    // unlike having nothing stored.
    if (!stored)
        return modelSelection;
    return QStringList(stored->begin(), stored->end());
}

qint64 trayWidthLower(qint64 nookTotal)
{
    // With the upper end at 24, a total of 30 gives 24, a total of 10 stays 10, and a negative
    // total gives 0.
    return std::clamp<qint64>(nookTotal, 0, kTrayWidthUpper);
}
} // namespace settings_panes

SettingsEnvironment::SettingsEnvironment(Deps deps, QObject* parent) : QObject(parent), deps_(std::move(deps))
{
    // Passing `this` as the context ties the watch to this object's life, which the captured
    // `this` in the callback depends on.
    if (deps_.calendars.watch)
        deps_.calendars.watch(this, [this] { Q_EMIT calendarsChanged(); });
}

QObject* SettingsEnvironment::scheduler() const
{
    return deps_.scheduler;
}

QObject* SettingsEnvironment::welkorManager() const
{
    return deps_.welkorManager;
}

QObject* SettingsEnvironment::loginItem() const
{
    return deps_.loginItem;
}

QObject* SettingsEnvironment::innerPath() const
{
    return deps_.innerPath;
}

QObject* SettingsEnvironment::binding(const QString& name)
{
    // The cache holds plain pointers, so a binding handed out here must not be deleted while this
    // object is still asked for it. A null result is not cached, so an unknown name is looked up
    // again on each call.
    if (SettingsBinding* b = bindings_.value(name))
        return b;
    if (!deps_.store)
        return nullptr;
    SettingsBinding* b = makeSettingsBinding(name, this, *deps_.store);
    if (b)
        bindings_.insert(name, b);
    return b;
}

void SettingsEnvironment::openUrl(const QUrl& url) const
{
    if (url.isValid() && !url.isEmpty() && deps_.openUrl)
        deps_.openUrl(url);
}

void SettingsEnvironment::quit() const
{
    if (deps_.quit)
        deps_.quit();
}

void SettingsEnvironment::resetAllSettings() const
{
    // The namespace is spelled out because the member function of the same name hides the free
    // one.
    if (deps_.store)
        tarvik::resetAllSettings(*deps_.store);
}

void SettingsEnvironment::repeatTutorial() const
{
    if (deps_.store)
        introKey().write(true, *deps_.store);
}

void SettingsEnvironment::automaticChecksChanged(bool on) const
{
    if (deps_.store)
        about_pane::automaticChecksChanged(on, deps_.welkorManager, *deps_.store);
}

int SettingsEnvironment::takeInnerTab(int tabCount) const
{
    return deps_.innerPath ? settings_panes::takeInnerTab(*deps_.innerPath, tabCount) : -1;
}


namespace {
template <class E>
QVariantMap pickerMetaInfo(const MetaInfo& info)
{
    // An absent subtitle or grid width becomes an invalid QVariant, which QML sees as undefined,
    // so the keys are there in either case.
    return {{QStringLiteral("id"), info.id},
            {QStringLiteral("title"), info.title},
            {QStringLiteral("symbol"), info.symbol},
            {QStringLiteral("subtitle"), info.subtitle ? QVariant(*info.subtitle) : QVariant()},
            {QStringLiteral("isAvailable"), info.isAvailable},
            {QStringLiteral("gridWidth"), info.gridWidth ? QVariant(double(*info.gridWidth)) : QVariant()}};
}
} // namespace

QVariantMap SettingsEnvironment::metaInfo(const QString& kind, const QString& id) const
{
    // A live activity is described without the store, while a widget's description reads from it;
    // without a store a widget gives the same empty map as an unknown kind.
    if (kind == QLatin1String("liveActivity")) {
        if (const auto e = json::fromRawValue<LiveActivity>(id))
            return pickerMetaInfo<LiveActivity>(tarvik::metaInfo(*e));
    } else if (kind == QLatin1String("nookWidget") && deps_.store) {
        if (const auto e = json::fromRawValue<NookWidget>(id))
            return pickerMetaInfo<NookWidget>(tarvik::metaInfo(*e, *deps_.store));
    }
    return {};
}

double SettingsEnvironment::widgetsTotalWidth(const QStringList& widgets) const
{
    if (!deps_.store)
        return 0;
    std::vector<NookWidget> kinds;
    // Unknown identifiers add no width, and a repeated identifier is passed on each time it
    // occurs.
    for (const QString& id : widgets)
        if (const auto e = json::fromRawValue<NookWidget>(id))
            kinds.push_back(*e);
    return double(NookWidgetSizes::current(*deps_.store).totalWidth(kinds));
}

double SettingsEnvironment::trayWidthLower() const
{
    if (!deps_.store)
        return 0;
    // Read afresh on each call. Being a method without a change signal, it does not make a QML
    // binding run again when the store changes; the caller has to ask again.
    const NookSettings nook = nookSettingsKey().read(*deps_.store);
    return double(settings_panes::trayWidthLower(NookWidgetSizes::current(*deps_.store).totalWidth(nook.enabledWidgets)));
}

void SettingsEnvironment::stopHudListener() const
{
    if (deps_.stopHudListener)
        deps_.stopHudListener();
}

QObject* SettingsEnvironment::sharedModel(const QString& name) const
{
    return deps_.sharedModel ? deps_.sharedModel(name) : nullptr;
}

void SettingsEnvironment::openCalendarSettings() const
{
    if (deps_.openCalendarSettings)
        deps_.openCalendarSettings();
}

QVariantList SettingsEnvironment::availableCalendars() const
{
    QVariantList out;
    if (!deps_.calendars.available)
        return out;
    for (const CalendarInfo& c : deps_.calendars.available())
        out << QVariantMap{{QStringLiteral("identifier"), c.identifier},
                           {QStringLiteral("title"), c.title},
                           {QStringLiteral("color"), c.color}};
    return out;
}

QStringList SettingsEnvironment::shownCalendarSelection() const
{
    if (!deps_.store)
        return {};
    // The model's selection is fetched even when a stored choice exists; shownCalendars() then
    // ignores it.
    return settings_panes::shownCalendars(calendarWidgetSettingsKey().read(*deps_.store).selectedCalendars,
                                          deps_.calendars.selection ? deps_.calendars.selection() : QStringList());
}

void SettingsEnvironment::commitCalendars(const QStringList& selected) const
{
    // The calendars are fetched again at commit time, so one that has disappeared since the list
    // was shown drops out. Both callbacks are required, as there would otherwise be nothing to
    // match the identifiers against.
    if (deps_.calendars.available && deps_.calendars.commit)
        deps_.calendars.commit(settings_panes::calendarCommit(deps_.calendars.available(), selected));
}

void SettingsEnvironment::reloadCalendar() const
{
    if (deps_.calendars.reload)
        deps_.calendars.reload();
}

void SettingsEnvironment::chooseCustomGif(const QUrl& file)
{
    CustomGifFolder* folder = deps_.customGifs;
    if (!folder || !deps_.store || !file.isLocalFile()) {
        Q_EMIT customGifChosen(QStringLiteral("no file"));
        return;
    }
    const QString path = file.toLocalFile();
    // This object may be gone before the job ends, so the job carries a guarded pointer and tests
    // it only back on the application's thread. `folder` travels as a plain pointer and has to
    // outlive the job.
    QPointer<SettingsEnvironment> self(this);
    // Reading the content and copying it may block on a slow disk: off this thread.
    QThreadPool::globalInstance()->start([self, folder, path] {
        QString error;
        std::optional<std::filesystem::path> stored;
        const QFileInfo info(path);
        // False for a directory and for a path that does not exist, so both are refused here
        // before the content is looked at.
        if (!info.isFile()) {
            error = QStringLiteral("not a regular file");
        } else if (!QMimeDatabase().mimeTypeForFile(path, QMimeDatabase::MatchContent).inherits(
                       QStringLiteral("image/gif"))) {
            error = QStringLiteral("not a GIF image");
        } else {
            const CustomGifFolder::Imported imported = folder->importCustomGIF(QFile::encodeName(path).toStdString());
            error = imported.error;
            if (error.isEmpty())
                stored = folder->customGIFURL();
        }
        // qApp is the receiver so that the result runs on the application's thread even if this
        // object has been destroyed; the settings store is touched only there, not on the pool
        // thread.
        QMetaObject::invokeMethod(
            qApp,
            [self, error, stored] {
                if (!self)
                    return;
                if (error.isEmpty() && stored && self->deps_.store) {
                    // The record is read now and not before the import, so changes made to its
                    // other members while the file was being copied are kept.
                    MediaLiveActivitySettings media = mediaLiveActivitySettingsKey().read(*self->deps_.store);
                    media.customGifURL = QUrl::fromLocalFile(QFile::decodeName(stored->string().c_str()));
                    mediaLiveActivitySettingsKey().write(media, *self->deps_.store);
                }
                Q_EMIT self->customGifChosen(error);
            },
            Qt::QueuedConnection);
    });
}

void SettingsEnvironment::clearCustomGif()
{
    if (!deps_.store)
        return;
    if (deps_.customGifs)
        deps_.customGifs->removeCustomGIF(); // the folder's own file, never a stored URL
    MediaLiveActivitySettings media = mediaLiveActivitySettingsKey().read(*deps_.store);
    // The image file has been dealt with by now; without a stored URL there is nothing to forget,
    // and the record is not rewritten.
    if (!media.customGifURL)
        return;
    media.customGifURL.reset();
    mediaLiveActivitySettingsKey().write(media, *deps_.store);
}

} // namespace tarvik
