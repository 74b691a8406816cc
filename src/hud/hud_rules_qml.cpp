#include "hud_rules_qml.h"

#include "hud/indicator_rules.h"

namespace tarvik {

double HudRules::indicatorWidth(double notchWidth) const
{
    return hud::indicatorWidth(notchWidth);
}

} // namespace tarvik
