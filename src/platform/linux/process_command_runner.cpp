/*
 * Starts a child process and delivers one Result through a callback. Timeout, failed start and
 * finish each call the shared finish closure, and the first of them wins; it schedules the process
 * for deletion, and with it the timer. Everything is driven by signals, so run() returns without
 * waiting for the child.
 */
#include "process_command_runner.h"

#include <QPointer>
#include <QProcess>
#include <QTimer>

#include <memory>

namespace tarvik::linux_platform {

void ProcessCommandRunner::run(const QString& program, const QStringList& arguments, int timeoutMs, QObject* context,
                               std::function<void(const Result&)> answer)
{
    auto* process = new QProcess;
    process->setProgram(program);
    process->setArguments(arguments);
    process->setStandardInputFile(QProcess::nullDevice());
    process->setProcessChannelMode(QProcess::SeparateChannels);

    QPointer<QObject> guard(context);
    // A context that was null from the start still gets its answer, while one deleted before the
    // answer drops it.
    const bool hadContext = context != nullptr;
    auto done = std::make_shared<bool>(false);
    auto finish = [process, guard, hadContext, answer, done](const Result& r) {
        if (*done)
            return;
        *done = true;
        process->deleteLater();
        if (hadContext && !guard)
            return;
        if (answer)
            answer(r);
    };
    auto* timer = new QTimer(process);
    timer->setSingleShot(true);
    QObject::connect(timer, &QTimer::timeout, process, [process, finish] {
        process->kill();
        finish(Result{});
    });
    QObject::connect(process, &QProcess::errorOccurred, process, [finish](QProcess::ProcessError e) {
        // finished is not emitted after a failed start; other errors are left to finished or the
        // timer.
        if (e == QProcess::FailedToStart)
            finish(Result{});
    });
    QObject::connect(process, &QProcess::finished, process, [process, finish](int code, QProcess::ExitStatus status) {
        finish(Result{status == QProcess::NormalExit && code == 0, process->readAllStandardOutput()});
    });
    timer->start(timeoutMs);
    process->start();
}

} // namespace tarvik::linux_platform
