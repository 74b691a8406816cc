#include "single_instance.h"

#include <QDir>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QStandardPaths>

#include <unistd.h>

namespace tarvik {

namespace {
constexpr int kMaxRequestBytes = 64 * 1024;
}

SingleInstance::SingleInstance(QString socketPath, QObject* parent) : QObject(parent), socketPath_(std::move(socketPath)) {}

SingleInstance::~SingleInstance() = default;

QString SingleInstance::defaultSocketPath()
{
    QString dir = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (dir.isEmpty())
        dir = QDir::tempPath() + QStringLiteral("/tarvik-%1").arg(::getuid());
    return dir + QStringLiteral("/tarvik.socket");
}

bool SingleInstance::forwardToRunningInstance(const QStringList& urls, int timeoutMs)
{
    QLocalSocket socket;
    socket.connectToServer(socketPath_);
    if (!socket.waitForConnected(timeoutMs))
        return false;
    // One request per line: "reopen" or "open <url>".
    QByteArray request;
    if (urls.isEmpty())
        request = "reopen\n";
    for (const QString& url : urls)
        request += "open " + url.toUtf8() + '\n';
    socket.write(request);
    socket.waitForBytesWritten(timeoutMs);
    socket.disconnectFromServer();
    return true;
}

bool SingleInstance::listen()
{
    QDir().mkpath(QFileInfo(socketPath_).absolutePath());
    server_ = new QLocalServer(this);
    server_->setSocketOptions(QLocalServer::UserAccessOption);
    if (!server_->listen(socketPath_)) {
        // A socket left by a process that died: nobody answers on it, so take it over.
        QLocalSocket probe;
        probe.connectToServer(socketPath_);
        if (probe.waitForConnected(200))
            return false;
        QLocalServer::removeServer(socketPath_);
        if (!server_->listen(socketPath_))
            return false;
    }
    connect(server_, &QLocalServer::newConnection, this, &SingleInstance::handleConnection);
    return true;
}

void SingleInstance::handleConnection()
{
    while (QLocalSocket* socket = server_->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        auto buffer = std::make_shared<QByteArray>();
        auto consume = [this, socket, buffer] {
            *buffer += socket->readAll();
            if (buffer->size() > kMaxRequestBytes) {
                socket->abort();
                return;
            }
            int nl;
            while ((nl = buffer->indexOf('\n')) >= 0) {
                const QByteArray line = buffer->left(nl).trimmed();
                buffer->remove(0, nl + 1);
                if (line == "reopen")
                    Q_EMIT reopenRequested();
                else if (line.startsWith("open "))
                    Q_EMIT openUrlsRequested({QString::fromUtf8(line.mid(5))});
            }
        };
        connect(socket, &QLocalSocket::readyRead, this, consume);
        if (socket->bytesAvailable())
            consume();
    }
}

} // namespace tarvik
