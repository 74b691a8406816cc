#include "glass/renderer/sdf/sdf_scratch_worker.h"

#include "glass/renderer/sdf/sdf_scratch.h"

#include <QMetaObject>
#include <QThread>

namespace tarvik {

namespace {
// One scratch per worker thread.
SDFScratch& threadScratch()
{
    thread_local SDFScratch scratch;
    return scratch;
}
} // namespace

SDFScratchWorker::SDFScratchWorker(QObject* parent)
    : QObject(parent)
{
    // Two: the members of a merged glass bake side by side, and its picture waits for all.
    pool_.setMaxThreadCount(2);
    pool_.setObjectName(QStringLiteral("SDFScratch.cpu"));
    pool_.setExpiryTimeout(-1);
}

SDFScratchWorker::~SDFScratchWorker()
{
    {
        std::lock_guard guard(shared_->lock);
        shared_->latest.clear();
    }
    pool_.clear();
    pool_.waitForDone();
}

void SDFScratchWorker::bake(quintptr element, const SDFBakeRequest& request, Done done, Declined declined)
{
    std::uint64_t ticket;
    {
        std::lock_guard guard(shared_->lock);
        ticket = ++shared_->next;
        shared_->latest[element] = ticket;
    }
    auto shared = shared_;
    QPointer<SDFScratchWorker> self(this);
    auto current = [shared, element, ticket] {
        std::lock_guard guard(shared->lock);
        auto it = shared->latest.find(element);
        return it != shared->latest.end() && it->second == ticket;
    };
    pool_.start([request, current, self, done = std::move(done), declined = std::move(declined)] {
        if (!current())
            return;
        if (QThread::currentThread()->objectName().isEmpty())
            QThread::currentThread()->setObjectName(QStringLiteral("SDFScratch.cpu"));
        SDFScratch& scratch = threadScratch();
        if (!scratch.contourField(request)) {
            if (self && declined)
                QMetaObject::invokeMethod(
                    self.data(),
                    [self, current, declined] {
                        if (self && current())
                            declined();
                    },
                    Qt::QueuedConnection);
            return;
        }
        SDFField field;
        field.size = QSize(scratch.width(), scratch.height());
        const std::size_t n = std::size_t(scratch.width()) * scratch.height() * 4;
        field.pixels.assign(scratch.pixels(), scratch.pixels() + n);
        if (!self)
            return;
        QMetaObject::invokeMethod(
            self.data(),
            [self, current, done, field = std::move(field)] {
                if (self && current())
                    done(field);
            },
            Qt::QueuedConnection);
    });
}

void SDFScratchWorker::forget(quintptr element)
{
    std::lock_guard guard(shared_->lock);
    shared_->latest.erase(element);
}

void SDFScratchWorker::waitForIdle() { pool_.waitForDone(); }

} // namespace tarvik
