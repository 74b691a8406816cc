/*
 * Builds named thread pools with a capped thread count and gives them, or a pool made elsewhere, a
 * short idle expiry.
 */
#include "worker_pool.h"

#include <QThreadPool>

namespace tarvik {

std::unique_ptr<QThreadPool> makeWorkerPool(const QString& name, int maxThreads)
{
    auto pool = std::make_unique<QThreadPool>();
    pool->setMaxThreadCount(maxThreads);
    pool->setObjectName(name);
    letWorkersGoSoon(*pool);
    return pool;
}

void letWorkersGoSoon(QThreadPool& pool)
{
    pool.setExpiryTimeout(kWorkerExpiryMs);
}

} // namespace tarvik
