/*
 * Keeps a file count in step with one tray at a time: a new tray or its filesChanged leads to
 * update(), which signals only when the number differs.
 */
#include "tray_file_count.h"

#include "tray/tray.h"

namespace tarvik {

Tray* TrayFileCount::tray() const
{
    return tray_;
}

void TrayFileCount::setTray(Tray* tray)
{
    if (tray == tray_)
        return;
    disconnect(connection_);
    tray_ = tray;
    if (tray_)
        connection_ = connect(tray_, &Tray::filesChanged, this, &TrayFileCount::update);
    Q_EMIT trayChanged();
    update();
}

void TrayFileCount::update()
{
    const int count = tray_ ? int(tray_->files().size()) : 0;
    if (count == count_)
        return;
    count_ = count;
    Q_EMIT countChanged();
}

} // namespace tarvik
