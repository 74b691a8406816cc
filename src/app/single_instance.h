#pragma once

#include <QObject>
#include <QStringList>

class QLocalSocket;
class QSocketNotifier;

namespace tarvik {

// One running Tarvik per user session. An exclusive lock on a file in the user's private
// runtime folder decides which process runs; a later launch hands its request (a
// reopen, or the URLs it was given) to it over a local socket beside the lock, waits for
// the answer, then exits.
class SingleInstance : public QObject {
    Q_OBJECT
public:
    enum class Claim { first, taken, unavailable };
    enum class HandOver { accepted, refused, noAnswer };
    struct HandOverResult {
        HandOver outcome;
        QString detail; // the refusal's reason, or what went wrong
    };

    // Largest request the running instance takes, encoded.
    static constexpr qsizetype maxRequestBytes = 1024 * 1024;

    explicit SingleInstance(QString runtimeFolder = defaultRuntimeFolder(), QObject* parent = nullptr);
    ~SingleInstance() override;

    static QString defaultRuntimeFolder();
    QString socketPath() const;
    QString lockPath() const;

    // Takes the lock, held for the life of this object. `unavailable` (reported) when no
    // lock can be had: the program then runs alone and answers nobody.
    Claim claim();
    // Starts answering later launches; false (reported) when the socket cannot be made.
    // Only the holder of the claim listens.
    bool listen();

    // The other side: asks the instance holding the claim to take the request. Blocks up
    // to `timeoutMs`, also while that instance is still starting to listen. The owner answers
    // from its event loop, which a start-up on a busy machine can hold for several seconds.
    static HandOverResult handOver(const QString& socketPath, const QStringList& urls, int timeoutMs = 20000);

Q_SIGNALS:
    void reopenRequested();
    void openUrlsRequested(const QStringList& urls);

private:
    void acceptPending();
    void setAccepting(bool on);
    void serve(QLocalSocket* socket);

    QString folder_;
    int lockFd_ = -1;
    int listenFd_ = -1;
    QByteArray boundPath_;
    QSocketNotifier* notifier_ = nullptr;
};

} // namespace tarvik
