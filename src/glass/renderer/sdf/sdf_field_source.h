#pragma once

#include "glass/renderer/sdf/sdf_scratch_worker.h"

#include <memory>

namespace tarvik {

// A graphics-processor pass that bakes a contour field in the shared encoding.
class ContourFieldPass {
public:
    virtual ~ContourFieldPass() = default;
    // The field, or null when this pass declines or fails; never a partial field.
    virtual std::shared_ptr<const SDFField> bakeImage(const SDFBakeRequest& request) = 0;
};

// Where an element's contour field comes from: the graphics pass when there is one and
// it succeeds, else the CPU worker (latest request per element wins either way).
class SDFFieldSource {
public:
    // `pass` may be null (no usable graphics processor); both outlive this object.
    SDFFieldSource(ContourFieldPass* pass, SDFScratchWorker& cpu);

    // The pass from now on (null: the worker alone); fields already baked stay valid.
    void setPass(ContourFieldPass* pass) { pass_ = pass; }
    bool hasPass() const { return pass_ != nullptr; }

    // A field made by the pass reaches `done` before this returns; otherwise the element
    // goes to the worker at once and keeps its previous field until that one arrives.
    void bake(quintptr element, const SDFBakeRequest& request, SDFScratchWorker::Done done,
              SDFScratchWorker::Declined declined = {});
    void forget(quintptr element);

private:
    ContourFieldPass* pass_;
    SDFScratchWorker& cpu_;
};

} // namespace tarvik
