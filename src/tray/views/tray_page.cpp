/*
 * Ties the page of tiles to its tray and its window, and turns clicks into selecting, renaming,
 * opening and removing. The setters for tray, window and shown lead to updateRegistration, which
 * alone registers the page with the tray and connects its watches. Presses take a hold on the
 * keyboard that ends when the window resigns it, another place is clicked or the registration
 * goes. Delayed steps run through the scheduler given to installServices and check again that
 * their file and tray still exist.
 */
#include "tray_page.h"

#include "tray_page_rules.h"

#include "platform/global_input_monitor.h"
#include "platform/scheduler.h"
#include "tray/tray.h"
#include "tray/tray_file.h"
#include "tray/tray_keyboard.h"

#include <QLoggingCategory>
#include <QPolygonF>
#include <QQuickItem>
#include <QWindow>

namespace tarvik {

Q_DECLARE_LOGGING_CATEGORY(lcTray)

namespace {

constexpr double kTraySelectDelay = 0.04;
constexpr double kTrayMenuDelay = 0.08;

// Built on first use, so it does not depend on the order in which other statics are initialised.
TrayPage::Services& trayPageServices()
{
    static TrayPage::Services services;
    return services;
}

} // namespace

void TrayPage::installServices(const Services& services)
{
    trayPageServices() = services;
}

const TrayPage::Services& TrayPage::services()
{
    return trayPageServices();
}

TrayPage::TrayPage(QObject* parent) : QObject(parent) {}

TrayPage::~TrayPage()
{
    // Makes updateRegistration take its undo branch, so the tray hears that the page is hidden and
    // the keyboard hold is given back.
    shown_ = false;
    updateRegistration();
}

void TrayPage::setTray(Tray* tray)
{
    if (tray_ == tray)
        return;
    tray_ = tray;
    // Done before the signal, so its handlers find the page already registered with the new tray.
    updateRegistration();
    Q_EMIT trayChanged();
}

void TrayPage::setWindow(QObject* window)
{
    if (window_ == window)
        return;
    window_ = window;
    updateRegistration();
    Q_EMIT windowChanged();
}

void TrayPage::setShown(bool shown)
{
    if (shown_ == shown)
        return;
    shown_ = shown;
    updateRegistration();
    Q_EMIT shownChanged();
}

void TrayPage::setTransluscent(bool on)
{
    if (transluscent_ == on)
        return;
    transluscent_ = on;
    Q_EMIT transluscentChanged();
}

// Undoes a registration that no longer matches, then makes a new one if tray, window and shown are
// all there. Swapping the tray of a visible page passes through both halves in one call. The
// registered pair is kept apart from tray_ and window_ because the undo must reach the old ones
// after the setters have replaced them.
void TrayPage::updateRegistration()
{
    const bool wanted = shown_ && tray_ && window_;
    if (registeredTray_ && (!wanted || registeredTray_ != tray_ || registeredWindow_ != window_)) {
        // Must come before registeredWindow_ is cleared, since the release is sent to that window.
        releaseHold();
        QObject::disconnect(resignConnection_);
        QObject::disconnect(monitorConnection_);
        QObject::disconnect(filesConnection_);
        registeredTray_->trayPageHidden(registeredWindow_.data());
        registeredTray_ = nullptr;
        registeredWindow_ = nullptr;
    }
    // Past this point there is a complete set and nothing registered; a registration that still
    // matches is left alone, so nothing is connected twice.
    if (!wanted || registeredTray_)
        return;
    registeredTray_ = tray_;
    registeredWindow_ = window_;
    tray_->trayPageShown(window_);
    if (!tiles_.empty())
        logTilesLater();
    // Files that come and go move the others: their frames are written again.
    if (lcTray().isDebugEnabled())
        filesConnection_ = connect(tray_, &Tray::filesChanged, this, &TrayPage::logTilesLater);
    // Another program took the keyboard: the page's hold ends with it.
    if (window_->metaObject()->indexOfSignal("resignedKey()") >= 0)
        resignConnection_ = connect(window_, SIGNAL(resignedKey()), this, SLOT(windowResignedKey()));
    if (GlobalInputMonitor* monitor = services().inputMonitor) {
        monitor->setWatchingButtons(true);
        monitorConnection_ = connect(monitor, &GlobalInputMonitor::mouseDown, this,
                                     [this](QPoint pos, Qt::MouseButton) { otherProgramClicked(pos); });
    }
}

void TrayPage::windowResignedKey()
{
    holding_ = false;
    // Sent even when the page had no hold on record, unlike in releaseHold.
    if (registeredWindow_)
        QMetaObject::invokeMethod(registeredWindow_, "releaseKeyHold", Q_ARG(QString, kPageHold));
}

void TrayPage::pressed()
{
    // One hold covers any number of presses until it is released.
    if (!registeredWindow_ || holding_)
        return;
    holding_ = true;
    QMetaObject::invokeMethod(registeredWindow_, "holdKey", Q_ARG(QString, kPageHold));
}

void TrayPage::releaseHold()
{
    if (!holding_)
        return;
    holding_ = false;
    if (registeredWindow_)
        QMetaObject::invokeMethod(registeredWindow_, "releaseKeyHold", Q_ARG(QString, kPageHold));
}

// Tests against the window's own hitArea polygon when it has one that is not empty, else against
// its full rectangle. A hidden window, or an object that is not a QWindow, contains no press.
bool TrayPage::pressInWindow(QPoint globalPos) const
{
    auto* window = qobject_cast<QWindow*>(registeredWindow_.data());
    if (!window || !window->isVisible())
        return false;
    const QPointF local = window->mapFromGlobal(globalPos);
    const QVariant area = window->property("hitArea");
    if (area.canConvert<QPolygonF>() && !area.value<QPolygonF>().isEmpty())
        return area.value<QPolygonF>().containsPoint(local, Qt::WindingFill);
    return QRectF(QPointF(), window->size()).contains(local);
}

void TrayPage::otherProgramClicked(QPoint globalPos)
{
    // The monitor's report may concern the page's own window; such a press must not end the hold
    // or clear the selection.
    if (!tray_ || pressInWindow(globalPos))
        return;
    // The press may have given the keyboard to the other program: the hold goes too.
    releaseHold();
    if (tray_->editingFile())
        tray_->commitRename();
    if (!tray_->selectedFiles().isEmpty())
        tray_->keyboard().select(nullptr, {});
}

void TrayPage::selectLater(TrayFile* file, Qt::KeyboardModifiers modifiers)
{
    Scheduler* scheduler = services().scheduler;
    const QPointer<TrayFile> weak(file);
    // The tray is taken at the click, so a setTray before the step runs does not send the
    // selection to another tray.
    const QPointer<Tray> tray(tray_);
    const auto step = [weak, tray, modifiers] {
        // A file that left the tray meanwhile selects nothing.
        if (weak && tray && std::find(tray->files().begin(), tray->files().end(), weak.data()) != tray->files().end())
            tray->keyboard().select(weak, modifiers);
    };
    if (scheduler)
        scheduler->after(kTraySelectDelay, this, step);
    else
        step();
}

// A release selects the file after a short delay and, when clickStartsRename allows it, also plans
// a rename after the double-click interval.
void TrayPage::tileReleased(TrayFile* file, int clickCount, QPointF point, int modifiers)
{
    if (!tray_ || !file)
        return;
    pressed();
    // Each release or double click of a file raises its number, and a planned rename runs only if
    // its number is still current. A first click holds 1; a second click makes it 2, so the first
    // one's rename does nothing.
    const int token = ++renameTokens_[file->id()];
    const auto mods = Qt::KeyboardModifiers(modifiers);
    TrayTileClick click;
    click.count = clickCount;
    // Read before selectLater is called: afterwards the file would count as selected by this very
    // click.
    click.selectedBefore = tray_->isSelected(file);
    click.selectionCount = int(tray_->selectedFiles().size());
    click.modifiers = mods;
    click.point = point;
    if (clickStartsRename(click, trayTileLook(transluscent_)) && services().scheduler) {
        const QPointer<TrayFile> weak(file);
        services().scheduler->after(services().doubleClickInterval, this, [this, weak, token] {
            // Besides a newer click, a rename already under way stops this one, so text being
            // edited is not replaced.
            if (!weak || !tray_ || renameTokens_.value(weak->id()) != token || tray_->editingFile())
                return;
            // The file object may outlive its place in the tray, so a live pointer is not enough.
            if (std::find(tray_->files().begin(), tray_->files().end(), weak.data()) == tray_->files().end())
                return;
            tray_->setEditing(weak, weak->name());
        });
    }
    selectLater(file, mods);
}

void TrayPage::tileDoubleClicked(TrayFile* file)
{
    if (!tray_ || !file)
        return;
    // A pending click-to-rename of this file is called off.
    ++renameTokens_[file->id()];
    tray_->open(file);
}

void TrayPage::removeButton(TrayFile* file)
{
    if (!tray_ || !file)
        return;
    tray_->withAnimation(Tray::filesSpring(), [&] { tray_->removeFile(file); });
    // Asked after the removal, so this counts on withAnimation having run its body by now.
    if (!tray_->hasFiles())
        tray_->cleanUpTemporaryFiles();
}

void TrayPage::removeFromTray(TrayFile* file)
{
    if (!tray_ || !file)
        return;
    const QPointer<TrayFile> weak(file);
    // Reads tray_ when it runs, not when the menu was used; a file or tray gone by then makes it
    // do nothing.
    const auto step = [this, weak] {
        if (weak && tray_)
            tray_->remove(weak);
    };
    if (services().scheduler)
        services().scheduler->after(kTrayMenuDelay, this, step);
    else
        step();
}

void TrayPage::renameFromMenu(TrayFile* file)
{
    if (tray_ && file)
        tray_->setEditing(file, file->name());
}

void TrayPage::removeFiles(const QVariantList& files)
{
    if (!tray_)
        return;
    // Weak pointers are collected before anything is removed, so an entry destroyed by an earlier
    // removal, or listed twice, is skipped instead of followed. Values that are not tray files are
    // left out.
    std::vector<QPointer<TrayFile>> leaving;
    for (const QVariant& v : files)
        if (auto* f = qobject_cast<TrayFile*>(v.value<QObject*>()))
            leaving.emplace_back(f);
    // One animation covers the whole group, so the files leave together.
    tray_->withAnimation(Tray::filesSpring(), [&] {
        for (const QPointer<TrayFile>& f : leaving)
            if (f)
                tray_->removeFile(f);
    });
    if (!tray_->hasFiles())
        tray_->cleanUpTemporaryFiles();
}

void TrayPage::rowClicked()
{
    if (!tray_)
        return;
    pressed();
    // The rename is taken before the selection goes, which would abandon it.
    if (tray_->editingFile())
        tray_->commitRename();
    tray_->keyboard().select(nullptr, {});
}

// Unlike rowClicked it takes no keyboard hold, and it leaves an empty selection untouched.
void TrayPage::outsideClicked()
{
    if (!tray_)
        return;
    if (tray_->editingFile())
        tray_->commitRename();
    if (!tray_->selectedFiles().isEmpty())
        tray_->keyboard().select(nullptr, {});
}

void TrayPage::tileShown(QObject* tile, TrayFile* file)
{
    if (!lcTray().isDebugEnabled() || !tile || !file)
        return;
    // Tiles are recorded only while debug logging is on; pairs whose tile or file has gone are
    // dropped when the frames are written.
    tiles_.emplace_back(tile, file);
    logTilesLater();
}

void TrayPage::pageMoved()
{
    if (lcTray().isDebugEnabled() && !tiles_.empty())
        logTilesLater();
}

void TrayPage::logTilesLater()
{
    if (!services().scheduler)
        return;
    // Once the page has settled (a second after its last move): frames on screen, in
    // global coordinates.
    const int serial = ++tilesLogSerial_;
    services().scheduler->after(1.0, this, [this, serial] {
        // Of a burst of calls only the last one writes: three moves within a second plan three
        // steps, and the first two find a newer serial.
        if (serial != tilesLogSerial_)
            return;
        std::erase_if(tiles_, [](const auto& t) { return !t.first || !t.second; });
        for (const auto& [tile, file] : tiles_) {
            auto* item = qobject_cast<QQuickItem*>(tile.data());
            if (!item || !item->isVisible())
                continue;
            const QPointF at = item->mapToGlobal(QPointF(0, 0));
            qCDebug(lcTray).noquote() << "tile:" << file->name()
                                      << QStringLiteral("%1,%2 %3x%4").arg(qRound(at.x())).arg(qRound(at.y()))
                                             .arg(qRound(item->width())).arg(qRound(item->height()));
        }
    });
}

// Runs a script function after a delay in seconds. Without a scheduler it is called before this
// returns, so callers must not count on code after the call running first.
void TrayPage::after(double seconds, const QJSValue& fn)
{
    if (!fn.isCallable())
        return;
    if (!services().scheduler) {
        QJSValue(fn).call();
        return;
    }
    services().scheduler->after(seconds, this, [fn]() mutable { fn.call(); });
}

} // namespace tarvik
