#pragma once

#include <QLocale>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <optional>

class QThreadPool;

namespace tarvik {

class ApplicationCatalog;
class Scheduler;

// The names of the applications the user can start from the Nook, and the one place that
// starts them. Listings run on one worker and runs on another, so a slow start never holds
// up a listing; results come back to the GUI thread. A listing that fails or takes longer
// than listingTimeout keeps the previous names.
class ShortcutsManager : public QObject {
    Q_OBJECT
    Q_PROPERTY(QStringList shortcuts READ shortcuts NOTIFY shortcutsChanged)
    Q_PROPERTY(bool isLoaded READ isLoaded NOTIFY isLoadedChanged)
    Q_PROPERTY(bool isLoading READ isLoading NOTIFY isLoadingChanged)
    Q_PROPERTY(bool inFlight READ inFlight NOTIFY inFlightChanged)
    Q_PROPERTY(double lastRefresh READ lastRefresh NOTIFY lastRefreshChanged)
    Q_PROPERTY(QString errorText READ errorText NOTIFY errorTextChanged)
public:
    static constexpr double refreshInterval = 2.0;
    static constexpr double listingTimeout = 10.0;

    // Starts a detached process from argv; the reason when it could not be started.
    using Launcher = std::function<std::optional<QString>(const QStringList& argv)>;

    ShortcutsManager(std::shared_ptr<const ApplicationCatalog> catalog, Scheduler& scheduler, QLocale locale,
                     Launcher launcher = {}, QObject* parent = nullptr);
    ~ShortcutsManager() override;

    // Made on first use with the desktop's applications and the widgets' installed
    // scheduler; its first listing starts at once.
    static ShortcutsManager& shared();

    QStringList shortcuts() const { return shortcuts_; }
    bool isLoaded() const { return isLoaded_; }
    bool isLoading() const { return isLoading_; }
    bool inFlight() const { return inFlight_; }
    // Monotonic seconds at which the last accepted listing started.
    double lastRefresh() const { return lastRefresh_; }
    // Why the last listing or run failed; empty once one succeeds.
    QString errorText() const { return errorText_; }

    // Nothing while a listing runs (even forced); unforced, nothing within
    // refreshInterval of the last start.
    Q_INVOKABLE void refresh(bool force);
    // Starts the first application of that name; failures land in errorText.
    Q_INVOKABLE void run(const QString& name);

    // Blocks until the listing and run in progress are done (at exit).
    void waitForWorkers();

    // Trimmed of Unicode spaces and tabs (line breaks kept), blanks and canonical repeats
    // dropped, sorted stably by the locale's case-insensitive order.
    static QStringList cleanNames(const QStringList& names, const QLocale& locale);
    // A process started with no shell, its output discarded.
    static std::optional<QString> startDetached(const QStringList& argv);

Q_SIGNALS:
    void shortcutsChanged();
    void isLoadedChanged();
    void isLoadingChanged();
    void inFlightChanged();
    void lastRefreshChanged();
    void errorTextChanged();
    // A run ended: started, or failed with `error`.
    void runFinished(const QString& name, const QString& error);

private:
    void publish(std::uint64_t generation, bool ok, const QStringList& names, const QString& error);
    void setFlags(bool loading);
    void setErrorText(const QString& text);

    std::shared_ptr<const ApplicationCatalog> catalog_;
    // Weak: the shared manager may outlive the services it was made with (tests).
    QPointer<Scheduler> scheduler_;
    QLocale locale_;
    Launcher launcher_;
    QStringList shortcuts_;
    bool isLoaded_ = false;
    bool isLoading_ = false;
    bool inFlight_ = false;
    double lastRefresh_ = -std::numeric_limits<double>::infinity();
    QString errorText_;
    std::uint64_t generation_ = 0;
    std::uint64_t timeoutHandle_ = 0;
    // Last members: destroyed first, so no worker outlives what it reports to.
    std::unique_ptr<QThreadPool> listingWorker_;
    std::unique_ptr<QThreadPool> runWorker_;
};

} // namespace tarvik
