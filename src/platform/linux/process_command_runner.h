#pragma once

#include "platform/command_runner.h"

namespace tarvik::linux_platform {

// Runs each program as a child process (argument vector, no shell), killed at its timeout.
class ProcessCommandRunner final : public CommandRunner {
public:
    void run(const QString& program, const QStringList& arguments, int timeoutMs, QObject* context,
             std::function<void(const Result&)> answer) override;
};

} // namespace tarvik::linux_platform
