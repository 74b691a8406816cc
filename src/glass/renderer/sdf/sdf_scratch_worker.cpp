/*
 * Bakes contour fields on pool threads and hands each result back on the worker object's own
 * thread. bake issues a ticket for the element; the pool task compares it with the table before
 * baking, and the delivery compares it again, so a superseded request is skipped or its result
 * dropped. The ticket table sits behind a mutex in a block that the queued lambdas co-own.
 * summarize runs on the pool thread, so a delivered field already carries its row and column
 * summary.
 */
#include "glass/renderer/sdf/sdf_scratch_worker.h"

#include "glass/renderer/sdf/sdf_scratch.h"

#include <QMetaObject>
#include <QThread>

#include <algorithm>

namespace tarvik {

namespace {
// One scratch per worker thread.
SDFScratch& threadScratch()
{
    // Lives as long as its pool thread, so consecutive bakes on one thread reuse it without
    // locking.
    thread_local SDFScratch scratch;
    return scratch;
}
} // namespace

void summarize(SDFField& field)
{
    const int w = field.size.width(), h = field.size.height();
    // The clamps matter for a default QSize, which is -1 by -1: cast unclamped, it would ask for
    // an enormous vector.
    field.rowMax.assign(std::size_t(std::max(h, 0)), 0);
    field.columnMax.assign(std::size_t(std::max(w, 0)), 0);
    field.rows.assign(std::size_t(std::max(h, 0)), {});
    // An empty size or too few pixels leaves the zeroed summary in place and keeps the scan from
    // reading past the buffer.
    if (w <= 0 || h <= 0 || field.pixels.size() < std::size_t(w) * std::size_t(h) * 4)
        return;
    for (int y = 0; y < h; ++y) {
        const std::uint16_t* row = field.pixels.data() + std::size_t(y) * std::size_t(w) * 4;
        SDFField::Row& r = field.rows[std::size_t(y)];
        std::uint16_t top = 0;
        int first = -1, last = -1, start = -1;
        // x goes one step past the row, where v is 0, to close a full run that touches the right
        // edge. With first-channel values 0, 5, 65535, 65535 the run closes at x = 4, giving [1,
        // 4) for any value and [2, 4) for the full value.
        for (int x = 0; x <= w; ++x) {
            const std::uint16_t v = x < w ? row[std::size_t(x) * 4] : 0;
            if (x < w) {
                top = std::max(top, v);
                auto& c = field.columnMax[std::size_t(x)];
                c = std::max(c, v);
                if (v > 0) {
                    first = first < 0 ? x : first;
                    last = x;
                }
            }
            if (v == 0xffff) {
                if (start < 0)
                    start = x;
            } else if (start >= 0) {
                // Strictly longer, so the leftmost of equally long runs is kept.
                if (x - start > r.fullEnd - r.fullFirst) {
                    r.fullFirst = start;
                    r.fullEnd = x;
                }
                start = -1;
            }
        }
        field.rowMax[std::size_t(y)] = top;
        if (first >= 0) {
            r.first = first;
            r.end = last + 1;
        }
    }
}

SDFScratchWorker::SDFScratchWorker(QObject* parent)
    : QObject(parent)
{
    // Two: the members of a merged glass bake side by side, and its picture waits for all.
    pool_.setMaxThreadCount(2);
    pool_.setObjectName(QStringLiteral("SDFScratch.cpu"));
    // Threads that never expire keep their thread_local scratch between bakes.
    pool_.setExpiryTimeout(-1);
}

SDFScratchWorker::~SDFScratchWorker()
{
    {
        std::lock_guard guard(shared_->lock);
        // With the table empty every ticket is stale, so a task that starts now returns at once.
        // Queued tasks are then removed, and running ones finish while this object still exists.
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
        // The counter is shared by all elements and never restarts: after ticket 1, a forget and a
        // new bake with ticket 2, the first task still finds a mismatch.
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
                        // Checked again on the receiving thread, since a newer bake or a forget
                        // may have come while this call was queued.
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
        summarize(field);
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
    // A missing entry counts as stale, so erasing is enough; a bake already running still
    // completes, but its result is dropped.
    shared_->latest.erase(element);
}

// Waits for the pool only: finished results are still queued calls, delivered once this object's
// thread runs its event loop.
void SDFScratchWorker::waitForIdle() { pool_.waitForDone(); }

} // namespace tarvik
