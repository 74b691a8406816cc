#pragma once

#include "platform/scheduler.h"

#include <QMap>
#include <QObject>
#include <QPointer>
#include <QString>

namespace tarvik {

class FullscreenWindows;
class ScreenProvider;

// The shared map from each screen to whether an application is fullscreen on it. A burst
// of changes gives one scan 0.12 s after the last; a scan overtaken by a newer request is
// dropped.
class FullscreenMonitor : public QObject {
    Q_OBJECT
public:
    static FullscreenMonitor& shared();

    static constexpr double kDebounce = 0.12;

    // Without `windows` no screen is ever fullscreen. Scans once at once.
    FullscreenMonitor(Scheduler& scheduler, const ScreenProvider& screens, FullscreenWindows* windows,
                      QObject* parent = nullptr);
    ~FullscreenMonitor() override;

    // By screen key.
    const QMap<QString, bool>& fullScreenStateDict() const { return dict_; }
    bool isFullScreen(const QString& screenKey) const { return dict_.value(screenKey, false); }
    quint64 scanGeneration() const { return generation_; }

    void scheduleScan();
    void scan();

Q_SIGNALS:
    void fullScreenStateDictChanged();

private:
    void applyScan(const QList<bool>& flags, quint64 generation);

    Scheduler& scheduler_;
    const ScreenProvider& screens_;
    QPointer<FullscreenWindows> windows_;
    Debouncer debounce_;
    quint64 generation_ = 0;
    QMap<QString, bool> dict_;
};

} // namespace tarvik
