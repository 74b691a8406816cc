#pragma once

#include "onboarding/mascot/smile_director.h"

#include <QString>
#include <QStringList>

// The neutral seam, noting the calls that are not made every frame.
class ViewerSeam final : public tarvik::SmileSeam {
public:
    QStringList calls;

    void addZed(tarvik::SmileDirector&) override { calls << QStringLiteral("addZed"); }
    void addLandingPair(tarvik::SmileDirector&) override
    {
        calls << QStringLiteral("addLandingPair");
    }
    void respondToClick(tarvik::SmileDirector&, tarvik::SmileFace::Zone zone, int clicks) override
    {
        calls << QStringLiteral("respondToClick %1 %2").arg(zoneName(zone)).arg(clicks);
    }

    static QString zoneName(tarvik::SmileFace::Zone zone)
    {
        using C = tarvik::SmileFace::Zone::Case;
        QString name = QString::fromLatin1(tarvik::SmileFace::name(zone.where));
        if (zone.where == C::eye || zone.where == C::cheek) name += QString::number(zone.side);
        return name;
    }
};
