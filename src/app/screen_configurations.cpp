/*
 * Compares the current screens with the last recorded ones by key, and replaces the whole record
 * on a difference.
 */
#include "app/screen_configurations.h"

namespace tarvik {

bool ScreenConfigurations::changedTo(const QList<ScreenInfo>& screens)
{
    if (screens.size() != lastKnown_.size()) {
        record(screens);
        return true;
    }
    // Equal counts can hide a swap: with A and B recorded, A and C fail at C.
    for (const ScreenInfo& s : screens) {
        auto it = lastKnown_.constFind(s.key);
        if (it == lastKnown_.constEnd() || !(*it == s.configuration())) {
            record(screens);
            return true;
        }
    }
    return false;
}

void ScreenConfigurations::record(const QList<ScreenInfo>& screens)
{
    lastKnown_.clear();
    for (const ScreenInfo& s : screens)
        lastKnown_.insert(s.key, s.configuration());
}

} // namespace tarvik
