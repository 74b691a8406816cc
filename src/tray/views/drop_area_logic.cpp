/*
 * Keeps a short preview list of the tray's first files in step with the tray. Both setTray and
 * setShown end in follow, which renews the single filesChanged connection and rereads the list.
 * While the area is hidden or has no tray the list is empty, and filesChanged goes out when the
 * new list differs from the old one.
 */
#include "drop_area_logic.h"

#include "tray/tray.h"
#include "tray/tray_file.h"
#include "tray/tray_log.h"

namespace tarvik {

DropAreaLogic::DropAreaLogic(QObject* parent) : QObject(parent) {}

DropAreaLogic::~DropAreaLogic() = default;

Tray* DropAreaLogic::tray() const
{
    return tray_;
}

void DropAreaLogic::setTray(Tray* tray)
{
    if (tray_ == tray)
        return;
    tray_ = tray;
    Q_EMIT trayChanged();
    follow();
}

void DropAreaLogic::setShown(bool shown)
{
    if (shown_ == shown)
        return;
    shown_ = shown;
    Q_EMIT shownChanged();
    follow();
    if (shown_)
        qCDebug(lcTray).noquote() << "drop area shown:" << targets_.join(QLatin1String(", "))
                                  << "files:" << (tray_ ? qsizetype(tray_->files().size()) : 0);
}

void DropAreaLogic::setTargets(const QStringList& targets)
{
    if (targets_ == targets)
        return;
    targets_ = targets;
    Q_EMIT targetsChanged();
}

void DropAreaLogic::follow()
{
    // Dropped on each call, so a replaced tray or a hidden area triggers no more reads and
    // connections do not pile up.
    QObject::disconnect(filesWatch_);
    // Files added or removed during a drag show at once; off screen nothing is read.
    if (shown_ && tray_)
        filesWatch_ = connect(tray_, &Tray::filesChanged, this, &DropAreaLogic::readFiles);
    readFiles();
}

void DropAreaLogic::readFiles()
{
    QList<QObject*> first;
    if (shown_ && tray_) {
        const auto& all = tray_->files();
        const auto n = std::min<std::size_t>(all.size(), kPreviewFiles);
        first.reserve(qsizetype(n));
        for (std::size_t i = 0; i < n; ++i)
            first << all[i];
    }
    // Pointers are compared in order, so a change beyond the fourth file is not announced.
    if (first == files_)
        return;
    files_ = first;
    Q_EMIT filesChanged();
}

} // namespace tarvik
