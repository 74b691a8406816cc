#pragma once

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <functional>

#include "platform/calendar_store.h"

namespace tarvik {

class LoginItem;
class CustomGifFolder;
class Scheduler;
class SettingsBinding;
class SettingsInnerPath;
class UserDefaults;
class WelkorManager;

namespace about_pane {
// What follows a change of the automatic update checks: on, the update activity joins the
// enabled live activities; off, automatic downloads stop and the activity leaves.
void automaticChecksChanged(bool on, WelkorManager* manager, UserDefaults& store);
} // namespace about_pane

namespace settings_panes {
// The inner tab a pane of `tabCount` tabs takes from a request, clearing the request;
// -1 for none. A request for a tab the pane does not have is cleared and ignored.
int takeInnerTab(SettingsInnerPath& path, int tabCount);
// The lower end of the tray width slider: the Nook's total width, never past the upper end.
qint64 trayWidthLower(qint64 nookTotal);
constexpr qint64 kTrayWidthUpper = 24;
// The calendars to hand the calendar model: those of `available` whose identifier is in
// `selected`, in the store's order; identifiers without a calendar drop out.
QList<CalendarInfo> calendarCommit(const QList<CalendarInfo>& available, const QStringList& selected);
// What the calendar list shows on: the stored choice, or, while none is stored, what the
// model reads (all calendars), so a first click keeps the others.
QStringList shownCalendars(const std::optional<std::vector<QString>>& stored, const QStringList& modelSelection);
} // namespace settings_panes

// What the settings window's panes reach: the settings store by key, the shared update
// manager, launch at login, the inner-tab request, and the program's commands.
class SettingsEnvironment : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the settings window")
    Q_PROPERTY(QObject* scheduler READ scheduler CONSTANT)
    Q_PROPERTY(QObject* welkorManager READ welkorManager CONSTANT)
    // Null when the system offers no login items.
    Q_PROPERTY(QObject* loginItem READ loginItem CONSTANT)
    Q_PROPERTY(QObject* innerPath READ innerPath CONSTANT)
    Q_PROPERTY(QObject* wallpaper READ wallpaper CONSTANT)
    Q_PROPERTY(QString appVersion READ appVersion CONSTANT)
    Q_PROPERTY(QUrl communityUrl READ communityUrl CONSTANT)
    Q_PROPERTY(QUrl supportEmailUrl READ supportEmailUrl CONSTANT)
public:
    struct Deps {
        UserDefaults* store = nullptr;
        Scheduler* scheduler = nullptr;
        WelkorManager* welkorManager = nullptr;
        LoginItem* loginItem = nullptr;
        SettingsInnerPath* innerPath = nullptr;
        std::function<void(const QUrl&)> openUrl;
        std::function<void()> quit;
        // Gives the volume and brightness keys back to the system.
        std::function<void()> stopHudListener;
        std::function<void()> openCalendarSettings;
        // The calendar model: the store's calendars in its order, the model's selection,
        // a new selection (stored by the model), a reload of the events.
        struct Calendars {
            std::function<QList<CalendarInfo>()> available;
            std::function<QStringList()> selection;
            std::function<void(const QList<CalendarInfo>&)> commit;
            std::function<void()> reload;
            // Calls back, while `context` lives, whenever the calendars or the model's
            // selection change (the store answers later than the first look).
            std::function<void(QObject* context, std::function<void()>)> watch;
        } calendars;
        // Where the user's own animated image is kept; null: nowhere.
        CustomGifFolder* customGifs = nullptr;
        // The program's shared models by name ("shortcuts", "cameras"), made on first use.
        std::function<QObject*(const QString&)> sharedModel;
        // The main screen's part of the desktop picture (`currentWallpaperUrl`, `refresh()`).
        QObject* wallpaper = nullptr;
        QString appVersion;
        QUrl communityUrl;
        QUrl supportEmailUrl;
    };

    explicit SettingsEnvironment(Deps deps, QObject* parent = nullptr);

    QObject* scheduler() const;
    QObject* welkorManager() const;
    QObject* loginItem() const;
    QObject* innerPath() const;
    QObject* wallpaper() const { return deps_.wallpaper; }
    QString appVersion() const { return deps_.appVersion; }
    QUrl communityUrl() const { return deps_.communityUrl; }
    QUrl supportEmailUrl() const { return deps_.supportEmailUrl; }
    UserDefaults* store() const { return deps_.store; }

    // The settings key `name` for QML, one binding per key; null for an unknown key.
    Q_INVOKABLE QObject* binding(const QString& name);
    // Nothing for an empty or invalid URL.
    Q_INVOKABLE void openUrl(const QUrl& url) const;
    Q_INVOKABLE void quit() const;
    Q_INVOKABLE void resetAllSettings() const;
    // Brings the first-run introduction back; writes nothing else.
    Q_INVOKABLE void repeatTutorial() const;
    Q_INVOKABLE void automaticChecksChanged(bool on) const;
    Q_INVOKABLE int takeInnerTab(int tabCount) const;

    // {id, title, symbol, subtitle, isAvailable, gridWidth} of a picker element of `kind`
    // ("liveActivity" or "nookWidget"); empty for an unknown raw value.
    Q_INVOKABLE QVariantMap metaInfo(const QString& kind, const QString& id) const;
    // The grid cells a row of these widgets needs, from their stored records.
    Q_INVOKABLE double widgetsTotalWidth(const QStringList& widgets) const;
    // The tray width slider's lower end for the stored Nook now.
    Q_INVOKABLE double trayWidthLower() const;
    Q_INVOKABLE void stopHudListener() const;
    // A shared model of the program ("shortcuts", "cameras"); null when it has none.
    Q_INVOKABLE QObject* sharedModel(const QString& name) const;
    Q_INVOKABLE void openCalendarSettings() const;
    // [{identifier, title, color}] in the store's order; a snapshot.
    Q_INVOKABLE QVariantList availableCalendars() const;
    Q_INVOKABLE QStringList shownCalendarSelection() const;
    // Hands the model the chosen calendars in the store's order.
    Q_INVOKABLE void commitCalendars(const QStringList& selected) const;
    Q_INVOKABLE void reloadCalendar() const;
    // Copies the chosen file in as the user's own animated image, off this thread, and
    // points the media activity at it; anything but a readable GIF changes nothing.
    Q_INVOKABLE void chooseCustomGif(const QUrl& file);
    // Deletes the user's image and forgets it.
    Q_INVOKABLE void clearCustomGif();

Q_SIGNALS:
    // A chosen image was taken in (`error` empty) or refused.
    void customGifChosen(const QString& error);
    void calendarsChanged();

private:
    Deps deps_;
    QHash<QString, SettingsBinding*> bindings_;
};

} // namespace tarvik
