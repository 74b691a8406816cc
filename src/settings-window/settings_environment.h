#pragma once

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

#include <functional>

namespace tarvik {

class LoginItem;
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
        QString appVersion;
        QUrl communityUrl;
        QUrl supportEmailUrl;
    };

    explicit SettingsEnvironment(Deps deps, QObject* parent = nullptr);

    QObject* scheduler() const;
    QObject* welkorManager() const;
    QObject* loginItem() const;
    QObject* innerPath() const;
    QString appVersion() const { return deps_.appVersion; }
    QUrl communityUrl() const { return deps_.communityUrl; }
    QUrl supportEmailUrl() const { return deps_.supportEmailUrl; }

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

private:
    Deps deps_;
    QHash<QString, SettingsBinding*> bindings_;
};

} // namespace tarvik
