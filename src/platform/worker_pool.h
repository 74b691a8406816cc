#pragma once

#include <QString>

#include <memory>

class QThreadPool;

namespace tarvik {

// How long a worker thread outlives its last task. Qt's default keeps it 30 s, so a start-up
// burst would wake an idle program half a minute later only to end its threads.
inline constexpr int kWorkerExpiryMs = 2000;

// A named pool running at most maxThreads tasks at once (one keeps them in order).
std::unique_ptr<QThreadPool> makeWorkerPool(const QString& name, int maxThreads = 1);

// The same expiry for a pool made elsewhere (the global one, a member).
void letWorkersGoSoon(QThreadPool& pool);

} // namespace tarvik
