/*
 * Lets one process per runtime folder win an exclusive file lock and answer later launches on a
 * Unix socket beside it. The winner calls claim() and then listen(), which refuses to work without
 * the lock. From then on a socket notifier drives accepting, reading and answering from the event
 * loop, and a complete request comes out as signals. A later process calls the static handOver(),
 * which needs neither an object nor an event loop: it connects, sends the request and blocks for a
 * one-line answer, all against one deadline. The lock, not the socket, decides who owns the
 * folder, so its holder may remove a socket left there.
 */
#include "single_instance.h"

#include "hand_over_request.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLocalSocket>
#include <QLoggingCategory>
#include <QSocketNotifier>
#include <QStandardPaths>
#include <QTimer>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace tarvik {

namespace {

Q_LOGGING_CATEGORY(lcInstance, "tarvik.instance")

// The answer to a hand-over is one line: "ok" or "refused <reason>".
constexpr int kAcceptRetryMs = 200;

// Takes the error number as a value: callers that must close a descriptor first save errno,
// because ::close can overwrite it.
QString errnoText(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

// Returns false for an empty path and for one that leaves no room for the terminating zero, which
// the clearing of `addr` supplies. Linux gives sun_path 108 bytes, so 107 is the longest path
// accepted there.
bool setUpSocketAddress(const QByteArray& path, sockaddr_un& addr)
{
    addr = {};
    addr.sun_family = AF_UNIX;
    if (path.isEmpty() || size_t(path.size()) >= sizeof(addr.sun_path))
        return false;
    std::memcpy(addr.sun_path, path.constData(), size_t(path.size()));
    return true;
}

// Stops at 0 because ::poll takes a negative timeout as "wait for ever": 20300 ms into a 20000 ms
// limit gives 0, not -300.
int remainingMs(const QElapsedTimer& clock, int timeoutMs)
{
    return std::max(0, timeoutMs - int(clock.elapsed()));
}

} // namespace

SingleInstance::SingleInstance(QString runtimeFolder, QObject* parent) : QObject(parent), folder_(std::move(runtimeFolder)) {}

SingleInstance::~SingleInstance()
{
    if (listenFd_ >= 0) {
        ::close(listenFd_);
        ::unlink(boundPath_.constData()); // before the lock goes: no one else can have bound it
    }
    // Closing the descriptor releases the lock. The lock file itself stays, and the next claim()
    // opens it again.
    if (lockFd_ >= 0)
        ::close(lockFd_);
}

QString SingleInstance::defaultRuntimeFolder()
{
    QString dir = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    // The user id keeps users who share one temporary folder apart: user 1000 gets a folder ending
    // in tarvik-1000. claim() creates it when needed.
    if (dir.isEmpty())
        dir = QDir::tempPath() + QStringLiteral("/tarvik-%1").arg(::getuid());
    return dir;
}

QString SingleInstance::socketPath() const
{
    return folder_ + QStringLiteral("/tarvik.socket");
}

QString SingleInstance::lockPath() const
{
    return folder_ + QStringLiteral("/tarvik.lock");
}

SingleInstance::Claim SingleInstance::claim()
{
    // A second open and flock would conflict with the lock this object already holds, since flock
    // belongs to the open file and not to the process, and would wrongly report `taken`.
    if (lockFd_ >= 0)
        return Claim::first;
    // An existing folder makes mkdir fail, which is normal, so its result is ignored and the lstat
    // below decides.
    const QByteArray folder = QFile::encodeName(folder_);
    ::mkdir(folder.constData(), 0700);
    // The lock and the socket are only as private as their folder.
    struct stat st {};
    // lstat does not follow a symbolic link, so a link to a folder is turned down too. Mode 0755
    // passes; 0775 does not, because the group could replace the files inside.
    if (::lstat(folder.constData(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::geteuid()
        || (st.st_mode & (S_IWGRP | S_IWOTH))) {
        qCWarning(lcInstance).noquote() << QStringLiteral("The runtime folder %1 is missing or not private; this instance "
                                                          "runs without checking for another one.")
                                               .arg(folder_);
        return Claim::unavailable;
    }
    // O_CLOEXEC matters for the lock: a helper program that inherited this descriptor would keep
    // the lock held after this process ended.
    const int fd = ::open(QFile::encodeName(lockPath()).constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) {
        qCWarning(lcInstance).noquote() << QStringLiteral("Cannot open the lock file %1 (%2); this instance runs without "
                                                          "checking for another one.")
                                               .arg(lockPath(), errnoText(errno));
        return Claim::unavailable;
    }
    int rc;
    do
        rc = ::flock(fd, LOCK_EX | LOCK_NB);
    while (rc != 0 && errno == EINTR);
    if (rc != 0) {
        const int error = errno;
        ::close(fd);
        // Only this error means that another process holds the lock. Other failures say nothing
        // about a second instance, so they give `unavailable`.
        if (error == EWOULDBLOCK)
            return Claim::taken;
        qCWarning(lcInstance).noquote() << QStringLiteral("Cannot lock %1 (%2); this instance runs without checking for "
                                                          "another one.")
                                               .arg(lockPath(), errnoText(error));
        return Claim::unavailable;
    }
    lockFd_ = fd;
    return Claim::first;
}

// Each failure is logged through `fail` and leaves listenFd_ at -1, so a later call starts afresh;
// once listening, further calls just return true.
bool SingleInstance::listen()
{
    if (listenFd_ >= 0)
        return true;
    auto fail = [this](const QString& why) {
        qCWarning(lcInstance).noquote() << QStringLiteral("Cannot listen on %1 (%2); later launches cannot hand their "
                                                          "requests over and will say so.")
                                               .arg(socketPath(), why);
        return false;
    };
    if (lockFd_ < 0)
        return fail(QStringLiteral("this process does not hold the lock"));
    const QByteArray path = QFile::encodeName(socketPath());
    sockaddr_un addr;
    if (!setUpSocketAddress(path, addr))
        return fail(QStringLiteral("the path is %1 bytes long, more than a socket address holds").arg(path.size()));

    // Holding the lock, any socket here was left by an instance that died. Anything else
    // is not ours to replace.
    struct stat st {};
    // bind() fails on a path that exists, even if nobody listens there any more, so a leftover
    // socket has to go first.
    if (::lstat(path.constData(), &st) == 0) {
        if (!S_ISSOCK(st.st_mode))
            return fail(QStringLiteral("something that is not a socket is in the way; it is left in place"));
        if (::unlink(path.constData()) != 0)
            return fail(QStringLiteral("cannot remove the stale socket: %1").arg(errnoText(errno)));
    }

    // Non-blocking, because acceptPending() accepts until the call reports EAGAIN; a blocking
    // socket would hang the event loop there.
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return fail(errnoText(errno));
    if (::bind(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof(addr)) != 0 || ::listen(fd, 64) != 0) {
        const int error = errno;
        ::close(fd);
        return fail(errnoText(error));
    }
    // Set only once bind and listen have both succeeded, since the destructor takes listenFd_ as
    // leave to unlink boundPath_.
    listenFd_ = fd;
    boundPath_ = path;
    notifier_ = new QSocketNotifier(fd, QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, &SingleInstance::acceptPending);
    return true;
}

void SingleInstance::acceptPending()
{
    for (;;) {
        const int fd = ::accept4(listenFd_, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (fd < 0) {
            const int error = errno;
            // An interrupted call, or a client that gave up while queued, says nothing about the
            // remaining clients, so the loop goes on.
            if (error == EINTR || error == ECONNABORTED)
                continue;
            if (error == EAGAIN || error == EWOULDBLOCK)
                return;
            // Out of descriptors or memory: the caller waits in the backlog and the socket
            // keeps listening; look again shortly rather than spin on a ready socket.
            qCWarning(lcInstance).noquote()
                << QStringLiteral("Cannot accept a hand-over on %1 (%2); trying again shortly.").arg(socketPath(), errnoText(error));
            setAccepting(false);
            // With this object as the timer's context, a retry still pending when the object is
            // destroyed does not run.
            QTimer::singleShot(kAcceptRetryMs, this, [this] { setAccepting(true); });
            return;
        }
        auto* socket = new QLocalSocket(this);
        if (!socket->setSocketDescriptor(fd)) {
            ::close(fd);
            delete socket;
            continue;
        }
        serve(socket);
    }
}

// Runs while the process may have no file descriptor left, which the sanitizer's check of
// a first-seen dynamic type needs: left unchecked rather than misreported.
__attribute__((no_sanitize("vptr"))) void SingleInstance::setAccepting(bool on)
{
    notifier_->setEnabled(on);
}

void SingleInstance::serve(QLocalSocket* socket)
{
    connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
    // Shared because `consume` is copied into the connection and also called directly below; both
    // copies must feed the same reader.
    auto request = std::make_shared<HandOverRequestReader>(maxRequestBytes);
    auto consume = [this, socket, request] {
        // The request has been answered already. Further bytes are read and dropped, so that one
        // connection never yields a second answer or repeated signals.
        if (request->state() != HandOverRequestReader::State::reading) {
            socket->readAll();
            return;
        }
        const auto state = request->feed(socket->readAll());
        if (state == HandOverRequestReader::State::reading)
            return;
        socket->write((state == HandOverRequestReader::State::complete ? QByteArray("ok") : "refused " + request->refusal())
                      + '\n');
        socket->disconnectFromServer(); // after the answer is written
        if (state != HandOverRequestReader::State::complete)
            return;
        // Signals follow only a complete request. Each URL gets its own signal: three URLs give
        // three openUrlsRequested, each with a list of one.
        if (request->reopen())
            Q_EMIT reopenRequested();
        for (const QString& url : request->urls())
            Q_EMIT openUrlsRequested({url});
    };
    connect(socket, &QLocalSocket::readyRead, this, consume);
    // Bytes that were buffered before the connection was made may raise no further readyRead, so
    // they are consumed here.
    if (socket->bytesAvailable())
        consume();
}

SingleInstance::HandOverResult SingleInstance::handOver(const QString& socketPath, const QStringList& urls, int timeoutMs)
{
    const QByteArray request = encodeHandOverRequest(urls);
    if (request.size() > maxRequestBytes)
        return {HandOver::refused, QStringLiteral("request too large")};
    const QByteArray path = QFile::encodeName(socketPath);
    sockaddr_un addr;
    if (!setUpSocketAddress(path, addr))
        return {HandOver::noAnswer, QStringLiteral("the socket path is too long")};

    // One clock covers connecting, sending and waiting for the answer: if connecting takes 3000 of
    // 20000 ms, 17000 remain for the rest.
    QElapsedTimer clock;
    clock.start();
    int fd = -1;
    // Holds a reference, so it closes whichever descriptor `fd` names on return. The retry loop
    // sets `fd` to -1 after its own close to prevent a second one.
    struct Closer {
        int& fd;
        ~Closer()
        {
            if (fd >= 0)
                ::close(fd);
        }
    } closer{fd};
    // The lock holder may not be listening yet: it takes the lock first.
    for (;;) {
        fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (fd < 0)
            return {HandOver::noAnswer, errnoText(errno)};
        if (::connect(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof(addr)) == 0)
            break;
        const int error = errno;
        ::close(fd);
        fd = -1;
        // ENOENT means there is no socket file yet, ECONNREFUSED that nobody listens on it; both
        // can pass while the owner starts, so they are retried at most 50 ms apart. An error such
        // as EACCES ends the attempt at once.
        if ((error != ENOENT && error != ECONNREFUSED && error != EAGAIN) || remainingMs(clock, timeoutMs) == 0)
            return {HandOver::noAnswer, errnoText(error)};
        ::poll(nullptr, 0, std::min(50, remainingMs(clock, timeoutMs)));
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);

    // Each pass, also after an interruption, waits only for the time left. A hang-up counts as
    // ready too, and the send or recv that follows then reports it.
    auto waitFor = [&](short events) {
        pollfd p{fd, events, 0};
        int rc;
        do
            rc = ::poll(&p, 1, remainingMs(clock, timeoutMs));
        while (rc < 0 && errno == EINTR);
        return rc > 0;
    };
    qsizetype sent = 0;
    while (sent < request.size()) {
        // MSG_NOSIGNAL turns a closed peer into an error return; without it SIGPIPE would end this
        // process by default.
        const ssize_t n = ::send(fd, request.constData() + sent, size_t(request.size() - sent), MSG_NOSIGNAL);
        if (n > 0) {
            sent += n;
        } else if (n < 0 && errno != EAGAIN && errno != EINTR) {
            break; // the answer may already say why
        } else if (!waitFor(POLLOUT)) {
            return {HandOver::noAnswer, QStringLiteral("the running instance does not read the request")};
        }
    }
    QByteArray reply;
    while (!reply.contains('\n')) {
        if (!waitFor(POLLIN))
            return {HandOver::noAnswer, QStringLiteral("the running instance does not answer")};
        char chunk[256];
        const ssize_t n = ::recv(fd, chunk, sizeof(chunk), 0);
        // A close before the newline is no answer, even if part of a line has arrived: a bare "ok"
        // is not taken as acceptance.
        if (n == 0 || (n < 0 && errno != EAGAIN && errno != EINTR))
            return {HandOver::noAnswer, QStringLiteral("the running instance closed the connection")};
        if (n > 0)
            reply.append(chunk, n);
    }
    reply.truncate(reply.indexOf('\n'));
    if (reply == "ok")
        return {HandOver::accepted, {}};
    // The prefix with its space is 8 characters, so "refused busy" yields the detail "busy".
    if (reply.startsWith("refused "))
        return {HandOver::refused, QString::fromUtf8(reply.mid(8))};
    return {HandOver::noAnswer, QStringLiteral("unexpected answer")};
}

} // namespace tarvik
