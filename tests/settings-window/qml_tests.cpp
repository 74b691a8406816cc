// Qt Quick Test cases of the settings panes' wiring, over a fixture that makes the
// window's environment on an in-memory store, virtual time and fake services.
#include "platform/login_item.h"
#include "platform/updater.h"
#include "platform/user_defaults.h"
#include "settings-model/settings_inner_path.h"
#include "settings-model/settings_keys.h"
#include "settings-window/settings_environment.h"
#include "test_services.h"
#include "updates/welkor_manager.h"

#include <utility>

#include <QJsonDocument>
#include <QQmlEngine>
#include <QtQml/qqmlextensionplugin.h>
#include <QtQuickTest>

#include <memory>
#include <vector>

// Statically linked QML modules need a reference from the program, or the linker may drop their
// plugins and the QML imports fail. The argument is the module's URI with underscores for dots,
// followed by "Plugin".
Q_IMPORT_QML_PLUGIN(Tarvik_SettingsWindowPlugin)
Q_IMPORT_QML_PLUGIN(Tarvik_UiKitPlugin)
Q_IMPORT_QML_PLUGIN(Tarvik_GlassPlugin)
Q_IMPORT_QML_PLUGIN(Tarvik_PanelPlugin)
Q_IMPORT_QML_PLUGIN(Tarvik_LiveActivitiesPlugin)
Q_IMPORT_QML_PLUGIN(Tarvik_MediaPlugin)
Q_IMPORT_QML_PLUGIN(Tarvik_TodoMirrorShortcutsPlugin)
Q_IMPORT_QML_PLUGIN(Tarvik_UiKit_MotionPlugin)

using namespace tarvik;

namespace {

// Answers at once; a failing one keeps what it had.
class FakeLoginItem final : public LoginItem {
public:
    void refresh() override
    {
        requestStarted();
        requestFinished(on);
    }
    // Start and finish are both reported before the call returns. With failing set, asking for
    // true while on is false finishes with false, as a refused request would.
    void setRegistered(bool registered) override
    {
        requestStarted();
        if (!failing)
            on = registered;
        requestFinished(on);
    }
    bool on = false;
    bool failing = false;
};

// An updater without a framework behind it: availability is fixed at construction and also decides
// canCheckForUpdates(), while checks counts the requests for updateChecks() to read.
class SwitchUpdater final : public Updater {
public:
    explicit SwitchUpdater(bool available) : available_(available) {}
    bool isAvailable() const override { return available_; }
    void start() override {}
    void checkForUpdates() override { ++checks; }
    bool canCheckForUpdates() const override { return available_; }
    bool automaticallyChecksForUpdates() const override { return checksAutomatically_; }
    void setAutomaticallyChecksForUpdates(bool on) override
    {
        // exchange() stores the new value and returns the old one, so setting true twice signals
        // once.
        if (std::exchange(checksAutomatically_, on) != on)
            Q_EMIT automaticallyChecksForUpdatesChanged();
    }
    bool automaticallyDownloadsUpdates() const override { return downloadsAutomatically_; }
    void setAutomaticallyDownloadsUpdates(bool on) override
    {
        if (std::exchange(downloadsAutomatically_, on) != on)
            Q_EMIT automaticallyDownloadsUpdatesChanged();
    }
    int checks = 0;

private:
    bool available_;
    bool checksAutomatically_ = false;
    bool downloadsAutomatically_ = false;
};

} // namespace

// The object the QML cases drive. Its store, scheduler, login item and inner path are shared by
// every environment it makes, and those environments live until the fixture goes, so cases call
// reset() for a clean store.
class Fixture : public QObject {
    Q_OBJECT
    Q_PROPERTY(int quits MEMBER quits_ NOTIFY changed)
    Q_PROPERTY(QStringList openedUrls MEMBER openedUrls_ NOTIFY changed)
public:
    Fixture()
    {
        // Connected before any environment exists, so writes_ also catches names changed while one
        // is being made. A name appears once per signal, in order, repeats included.
        connect(services_.defaults.get(), &UserDefaults::objectChanged, this,
                [this](const QString& name) { writes_.append(name); });
    }

    // An environment as the window makes it; `withUpdater`: an update framework stands
    // behind the update manager.
    Q_INVOKABLE QObject* makeEnvironment(bool withUpdater = false)
    {
        // Built from the bottom up, as each object gets a raw pointer to the one before. The
        // vectors hold unique_ptrs, so these addresses stay valid when a later call makes a vector
        // grow.
        updaters_.push_back(std::make_unique<SwitchUpdater>(withUpdater));
        managers_.push_back(std::make_unique<WelkorManager>(updaters_.back().get()));
        SettingsEnvironment::Deps deps;
        deps.store = services_.defaults.get();
        deps.scheduler = &services_.scheduler;
        deps.welkorManager = managers_.back().get();
        deps.loginItem = &loginItem_;
        deps.innerPath = &innerPath_;
        deps.openUrl = [this](const QUrl& url) {
            openedUrls_ << url.toString();
            Q_EMIT changed();
        };
        deps.quit = [this] {
            ++quits_;
            Q_EMIT changed();
        };
        deps.appVersion = QStringLiteral("1.2.3");
        deps.communityUrl = QUrl(QStringLiteral("https://example.org/community"));
        environments_.push_back(std::make_unique<SettingsEnvironment>(std::move(deps)));
        return kept(environments_.back().get());
    }

    // Every stored key cleared, counters and the request back to nothing.
    Q_INVOKABLE void reset()
    {
        // Reaches the shared state alone: environments made earlier stay alive, the virtual clock
        // keeps its time and each updater keeps its count of checks.
        for (const QString& name : settingsKeyNames())
            services_.defaults->removeObject(name);
        services_.defaults->removeObject(QStringLiteral("nookTimerEntries"));
        // Comes after the removals, so that the names they report are not left in the list.
        writes_.clear();
        quits_ = 0;
        openedUrls_.clear();
        innerPath_.setTabIndex(std::nullopt);
        loginItem_.on = false;
        loginItem_.failing = false;
        Q_EMIT changed();
    }

    // The stored record as a map (a plain value as itself); undefined when nothing is stored.
    Q_INVOKABLE QVariant stored(const QString& key) const
    {
        // Text that parses to a JSON object comes back as a map: {"a":1} gives a = 1. Other text,
        // such as clouds or [1], is returned as the string itself.
        const QVariant object = services_.defaults->persistentObject(key);
        if (object.typeId() == QMetaType::QString) {
            const QJsonDocument doc = QJsonDocument::fromJson(object.toString().toUtf8());
            if (doc.isObject())
                return doc.toVariant();
        }
        return object;
    }
    // Stores a record's text as written by hand (or a plain value).
    Q_INVOKABLE void store(const QString& key, const QVariant& object) { services_.defaults->setObject(key, object); }
    Q_INVOKABLE QStringList writes() const { return writes_; }
    Q_INVOKABLE void clearWrites() { writes_.clear(); }
    Q_INVOKABLE void advance(double seconds) { services_.scheduler.advance(seconds); }

    Q_INVOKABLE void requestInnerTab(int index) { innerPath_.setTabIndex(index); }
    Q_INVOKABLE QVariant innerTab() const { return innerPath_.qmlTabIndex(); }
    Q_INVOKABLE void setLoginFails(bool failing) { loginItem_.failing = failing; }
    Q_INVOKABLE bool loginRegistered() const { return loginItem_.on; }
    // Gives -1 when the object is null, is no SettingsEnvironment or has no WelkorManager, which a
    // case can tell from 0 checks.
    Q_INVOKABLE int updateChecks(QObject* environment) const
    {
        auto* env = qobject_cast<SettingsEnvironment*>(environment);
        auto* manager = env ? qobject_cast<WelkorManager*>(env->welkorManager()) : nullptr;
        // The static_cast relies on makeEnvironment() giving each manager a SwitchUpdater; a
        // manager built on another Updater must not reach this line.
        return manager ? static_cast<SwitchUpdater*>(manager->updaterController())->checks : -1;
    }

Q_SIGNALS:
    void changed();

private:
    static QObject* kept(QObject* object)
    {
        // The QML engine takes ownership of a parentless QObject returned from an invokable
        // method. Without this call its garbage collector could delete an environment that a
        // unique_ptr also owns.
        QQmlEngine::setObjectOwnership(object, QQmlEngine::CppOwnership);
        return object;
    }

    // Members are destroyed in reverse order: environments, managers, updaters, and then the login
    // item, path and services they point to. Keep this declaration order.
    tarvik::testing::TestServices services_;
    SettingsInnerPath innerPath_;
    FakeLoginItem loginItem_;
    std::vector<std::unique_ptr<SwitchUpdater>> updaters_;
    std::vector<std::unique_ptr<WelkorManager>> managers_;
    std::vector<std::unique_ptr<SettingsEnvironment>> environments_;
    QStringList writes_;
    QStringList openedUrls_;
    int quits_ = 0;
};

// Qt Quick Test calls these slots by name. applicationAvailable() runs before
// qmlEngineAvailable(), so fixture_ is set by the time it is registered.
class Setup : public QObject {
    Q_OBJECT
public Q_SLOTS:
    void applicationAvailable() { fixture_ = std::make_unique<Fixture>(); }
    void qmlEngineAvailable(QQmlEngine* engine)
    {
        engine->addImportPath(QStringLiteral("qrc:/"));
        // Registration does not pass ownership on; the instance stays with fixture_ and must
        // outlive its use from QML.
        qmlRegisterSingletonInstance("Tarvik.TestFixture", 1, 0, "Fixture", fixture_.get());
    }
    // Frees the fixture while the application object still exists; left to Setup's destructor, its
    // QObjects would go after it.
    void cleanupTestCase() { fixture_.reset(); }

private:
    std::unique_ptr<Fixture> fixture_;
};

QUICK_TEST_MAIN_WITH_SETUP(settings_panes, Setup)
#include "qml_tests.moc"
