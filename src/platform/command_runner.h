#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>

namespace tarvik {

// Runs programs from an argument vector, never through a shell. Every run has a timeout;
// a run that fails to start or times out answers with `ok` false.
class CommandRunner {
public:
    virtual ~CommandRunner() = default;
    struct Result {
        bool ok = false; // started and exited normally with status 0
        QByteArray standardOutput;
    };
    virtual void run(const QString& program, const QStringList& arguments, int timeoutMs, QObject* context,
                     std::function<void(const Result&)> answer) = 0;
};

} // namespace tarvik
