#pragma once

namespace tarvik {

class ModelContext;
class Scheduler;

// The launch tidy-up of the notes: drops empty later notes that repeat an earlier note's
// icon, seeds the four default notes into an empty store, then saves. A failed fetch
// ends it quietly; a failed save is ignored. Seeded notes are dated by `clock`'s wall time.
void tidyNotesStore(ModelContext& context, const Scheduler& clock);

} // namespace tarvik
