#pragma once

#include <QObject>

class QSocketNotifier;

namespace tarvik {

// Turns SIGTERM and SIGINT (logout, Ctrl-C) into a Qt signal on the GUI thread, so the
// quit steps run as on any other quit. Once destroyed, both signals are ignored: the
// process is then quitting anyway.
class QuitSignals : public QObject {
    Q_OBJECT
public:
    explicit QuitSignals(QObject* parent = nullptr);
    ~QuitSignals() override;

Q_SIGNALS:
    void quitRequested(int signalNumber);

private:
    QSocketNotifier* notifier_ = nullptr;
};

} // namespace tarvik
