#include "glass/renderer/sdf/sdf_field_source.h"

namespace tarvik {

SDFFieldSource::SDFFieldSource(ContourFieldPass* pass, SDFScratchWorker& cpu)
    : pass_(pass)
    , cpu_(cpu)
{
}

void SDFFieldSource::bake(quintptr element, const SDFBakeRequest& request, SDFScratchWorker::Done done,
                          SDFScratchWorker::Declined declined)
{
    if (pass_) {
        if (const auto field = pass_->bakeImage(request)) {
            // A CPU bake still queued for this element is older: drop its result.
            cpu_.forget(element);
            done(*field);
            return;
        }
    }
    cpu_.bake(element, request, std::move(done), std::move(declined));
}

void SDFFieldSource::forget(quintptr element) { cpu_.forget(element); }

} // namespace tarvik
