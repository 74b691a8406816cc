#pragma once

#include "glass/renderer/sdf/sdf_bake_request.h"

#include <QObject>
#include <QPointer>
#include <QRect>
#include <QSize>
#include <QThreadPool>

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <vector>

namespace tarvik {

// A finished field in the shared 16-bit encoding.
struct SDFField {
    QSize size;
    std::vector<std::uint16_t> pixels; // 4 per pixel, row 0 at the top
    // Where the glass over it can be cheap, as `summarize` finds: each row's and column's
    // largest value, and per row where it holds any value ([first, end) of its pixels above
    // 0) and its longest run at the full value ([fullFirst, fullEnd), empty when none).
    struct Row {
        int first = 0, end = 0, fullFirst = 0, fullEnd = 0;
        bool operator==(const Row&) const = default;
    };
    std::vector<std::uint16_t> rowMax, columnMax;
    std::vector<Row> rows;
};

// Fills a field's summary (once, off the GUI thread where it can be: the scan reads every
// pixel).
void summarize(SDFField& field);

// Bakes contour fields on two worker threads ("SDFScratch.cpu"). Per element the latest
// request wins: an older one still queued is skipped, an older result is dropped, and
// the element keeps showing its previous field until the new one arrives.
class SDFScratchWorker : public QObject {
    Q_OBJECT
public:
    using Done = std::function<void(const SDFField& field)>;
    using Declined = std::function<void()>;

    explicit SDFScratchWorker(QObject* parent = nullptr);
    ~SDFScratchWorker() override;

    // `done` runs on this object's thread, only for the element's latest request and only
    // when the field could be made; `declined`, likewise, when it could not.
    void bake(quintptr element, const SDFBakeRequest& request, Done done, Declined declined = {});
    // Forgets an element: its pending results are dropped.
    void forget(quintptr element);

    void waitForIdle();

private:
    struct Shared {
        std::mutex lock;
        std::unordered_map<quintptr, std::uint64_t> latest;
        std::uint64_t next = 0;
    };

    QThreadPool pool_;
    std::shared_ptr<Shared> shared_ = std::make_shared<Shared>();
};

} // namespace tarvik
