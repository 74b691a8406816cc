#pragma once

#include <QObject>
#include <QStringList>

class QLocalServer;

namespace tarvik {

// One running Tarvik per user session. A second launch hands its request (a reopen, or
// the URLs it was given) to the running instance over a local socket in the user's
// private runtime folder, then exits.
class SingleInstance : public QObject {
    Q_OBJECT
public:
    explicit SingleInstance(QString socketPath = defaultSocketPath(), QObject* parent = nullptr);
    ~SingleInstance() override;

    static QString defaultSocketPath();

    // True when another instance took the request; this process should then exit.
    bool forwardToRunningInstance(const QStringList& urls, int timeoutMs = 1000);
    // Starts answering later launches. False when the socket cannot be made.
    bool listen();

Q_SIGNALS:
    void reopenRequested();
    void openUrlsRequested(const QStringList& urls);

private:
    void handleConnection();

    QString socketPath_;
    QLocalServer* server_ = nullptr;
};

} // namespace tarvik
