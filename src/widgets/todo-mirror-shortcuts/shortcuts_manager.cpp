/*
 * Keeps the list of startable application names and launches one on request, doing the catalog
 * reads and process starts on worker threads. refresh() raises the flags, arms a timeout and
 * queues a listing; the worker and the timeout both end in publish(), where the first to arrive
 * settles the listing and the other is ignored. run() looks its name up in a new catalog listing
 * rather than in the published names. Workers use copies they captured and hand results back
 * through queued calls, so they never write the manager's members themselves.
 */
#include "shortcuts_manager.h"

#include "platform/application_catalog.h"
#include "platform/scheduler.h"
#include "platform/worker_pool.h"

#include <QCollator>
#include <QLoggingCategory>
#include <QProcess>
#include <QSet>
#include <QThread>
#include <QThreadPool>

#include <algorithm>

namespace tarvik {

namespace {
Q_LOGGING_CATEGORY(lcShortcuts, "tarvik.shortcuts")

bool isTrimmed(QChar c)
{
    // A tab is a control character, not a Separator_Space, so it needs its own test; no-break
    // spaces do fall in that category.
    return c == u'\t' || c.category() == QChar::Separator_Space;
}

QString trimSpaces(const QString& name)
{
    qsizetype begin = 0;
    qsizetype end = name.size();
    while (begin < end && isTrimmed(name.at(begin)))
        ++begin;
    while (end > begin && isTrimmed(name.at(end - 1)))
        --end;
    return name.mid(begin, end - begin);
}

} // namespace

ShortcutsManager::ShortcutsManager(std::shared_ptr<const ApplicationCatalog> catalog, Scheduler& scheduler,
                                   QLocale locale, Launcher launcher, QObject* parent)
    : QObject(parent),
      catalog_(std::move(catalog)),
      scheduler_(&scheduler),
      locale_(std::move(locale)),
      launcher_(launcher ? std::move(launcher) : Launcher(&ShortcutsManager::startDetached)),
      listingWorker_(makeWorkerPool(QStringLiteral("ShortcutsManager.work"))),
      runWorker_(makeWorkerPool(QStringLiteral("ShortcutsManager.run")))
{
}

ShortcutsManager::~ShortcutsManager()
{
    if (scheduler_)
        scheduler_->cancel(timeoutHandle_);
}

void ShortcutsManager::waitForWorkers()
{
    // Each wait gives up after 10000 ms, so both together hold the caller for about 20 s at most.
    listingWorker_->waitForDone(int(listingTimeout * 1000));
    runWorker_->waitForDone(int(listingTimeout * 1000));
}

QStringList ShortcutsManager::cleanNames(const QStringList& names, const QLocale& locale)
{
    QStringList kept;
    QSet<QString> seen; // canonical forms
    for (const QString& raw : names) {
        const QString name = trimSpaces(raw);
        if (name.isEmpty())
            continue;
        // Repeats are found by canonical form but the first spelling is what is kept; "Mail" and
        // "mail" differ here and both stay.
        const QString canonical = name.normalized(QString::NormalizationForm_C);
        if (seen.contains(canonical))
            continue;
        seen.insert(canonical);
        kept.append(name);
    }
    QCollator collator(locale);
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    std::stable_sort(kept.begin(), kept.end(),
                     [&collator](const QString& a, const QString& b) { return collator.compare(a, b) < 0; });
    return kept;
}

std::optional<QString> ShortcutsManager::startDetached(const QStringList& argv)
{
    if (argv.isEmpty())
        return QStringLiteral("no program");
    QProcess process;
    process.setProgram(argv.first());
    process.setArguments(argv.mid(1));
    process.setStandardInputFile(QProcess::nullDevice());
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    if (!process.startDetached())
        return process.errorString();
    return std::nullopt;
}

void ShortcutsManager::setFlags(bool loading)
{
    // Set and cleared together, in this order.
    if (inFlight_ != loading) {
        inFlight_ = loading;
        Q_EMIT inFlightChanged();
    }
    if (isLoading_ != loading) {
        isLoading_ = loading;
        Q_EMIT isLoadingChanged();
    }
}

void ShortcutsManager::setErrorText(const QString& text)
{
    if (errorText_ == text)
        return;
    errorText_ = text;
    Q_EMIT errorTextChanged();
}

void ShortcutsManager::refresh(bool force)
{
    if (inFlight_)
        return;
    if (!scheduler_)
        return;
    const double now = scheduler_->now();
    // lastRefresh_ begins at minus infinity, so the first call passes. After a start at 100.0, an
    // unforced call at 101.5 is dropped and one at 102.0 goes through.
    if (!force && now - lastRefresh_ < refreshInterval)
        return;
    // Set before any signal goes out, so a slot that calls refresh() again is stopped by the check
    // at the top.
    inFlight_ = true;
    Q_EMIT inFlightChanged();
    lastRefresh_ = scheduler_->now();
    Q_EMIT lastRefreshChanged();
    isLoading_ = true;
    Q_EMIT isLoadingChanged();

    // If listing 1 times out and listing 2 begins, a late answer still carrying 1 no longer
    // matches and is dropped.
    const std::uint64_t generation = ++generation_;
    // The 10 s run from here, so time a listing spends queued behind an earlier one counts too.
    timeoutHandle_ = scheduler_->after(listingTimeout, this, [this, generation] {
        publish(generation, false, {}, QStringLiteral("listing the applications took longer than %1 s").arg(listingTimeout));
    });
    // `this` outlives the task: the workers are waited for before the manager goes.
    listingWorker_->start([this, catalog = catalog_, locale = locale_, generation] {
        const ApplicationCatalog::Listing listing = catalog->list();
        QStringList names;
        for (const DesktopApplication& app : listing.applications)
            names.append(app.name);
        names = cleanNames(names, locale);
        QMetaObject::invokeMethod(
            this, [this, generation, ok = listing.ok, names, error = listing.error] { publish(generation, ok, names, error); },
            Qt::QueuedConnection);
    });
}

void ShortcutsManager::publish(std::uint64_t generation, bool ok, const QStringList& names, const QString& error)
{
    // A listing that timed out may still answer later: only the current one counts.
    if (generation != generation_ || !inFlight_)
        return;
    if (scheduler_)
        scheduler_->cancel(timeoutHandle_);
    if (!ok) {
        qCWarning(lcShortcuts).noquote() << QStringLiteral("Could not list the applications (%1); keeping the previous list.").arg(error);
        setErrorText(QStringLiteral("Could not list the applications: %1").arg(error));
        setFlags(false);
        return;
    }
    // Names and isLoaded_ go first and the flags after them: a listener to isLoadingChanged then
    // finds the finished list.
    if (shortcuts_ != names) {
        shortcuts_ = names;
        Q_EMIT shortcutsChanged();
    }
    if (!isLoaded_) {
        isLoaded_ = true;
        Q_EMIT isLoadedChanged();
    }
    setFlags(false);
    setErrorText({});
}

void ShortcutsManager::run(const QString& name)
{
    // The launcher is called on this worker thread, so one passed to the constructor must not rely
    // on the GUI thread.
    runWorker_->start([this, catalog = catalog_, launcher = launcher_, name] {
        // Looked up afresh: the first listing may not have been published yet.
        const QString wanted = trimSpaces(name).normalized(QString::NormalizationForm_C);
        const ApplicationCatalog::Listing listing = catalog->list();
        // The same trimming as in cleanNames(), so a name shown in the list finds its entry; with
        // several matches the first in catalog order is started.
        const auto app = std::find_if(listing.applications.cbegin(), listing.applications.cend(), [&](const auto& a) {
            return trimSpaces(a.name).normalized(QString::NormalizationForm_C) == wanted;
        });
        QString error;
        if (app == listing.applications.cend())
            error = QStringLiteral("no application of that name");
        else if (auto failure = launcher(app->argv))
            error = QStringLiteral("%1 (%2)").arg(*failure, app->argv.first());
        QMetaObject::invokeMethod(
            this,
            [this, name, error] {
                // errorText_ is shared with the listings, so a start that succeeds also clears a
                // listing's error.
                if (error.isEmpty()) {
                    setErrorText({});
                } else {
                    const QString text = QStringLiteral("Could not start \"%1\": %2").arg(name, error);
                    qCWarning(lcShortcuts).noquote() << text;
                    setErrorText(text);
                }
                Q_EMIT runFinished(name, error);
            },
            Qt::QueuedConnection);
    });
}

} // namespace tarvik
