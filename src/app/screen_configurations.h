#pragma once

#include "platform/screen_provider.h"

#include <QHash>
#include <QList>
#include <QString>

namespace tarvik {

// What each screen looked like when the panels were last built, so that only a real
// change (a screen added, removed, moved, resized, rescaled, re-coloured or renamed)
// rebuilds them.
class ScreenConfigurations {
public:
    // Whether `screens` differ from what was recorded; a difference is recorded at once.
    bool changedTo(const QList<ScreenInfo>& screens);
    void record(const QList<ScreenInfo>& screens);

private:
    QHash<QString, ScreenInfo::Configuration> lastKnown_;
};

} // namespace tarvik
