#pragma once

namespace tarvik {

class ModelContext;

// The launch tidy-up of the notes: drops empty later notes that repeat an earlier note's
// icon, seeds the four default notes into an empty store, then saves. A failed fetch
// ends it quietly; a failed save is ignored.
void tidyNotesStore(ModelContext& context);

} // namespace tarvik
