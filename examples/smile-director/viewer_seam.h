/*
 * Logs what happens to the mascot: the three event overrides append an entry to calls and then run
 * the base behaviour, so it still reacts as usual, while report only fills moves.
 */
#pragma once

#include "onboarding/mascot/smile_behaviour.h"
#include "onboarding/mascot/smile_director.h"

#include <QString>
#include <QStringList>

// The mascot's behaviour, noting the calls that are not made every frame and the moves begun.
class ViewerSeam final : public tarvik::SmileBehaviour {
public:
    QStringList calls;
    QStringList moves;

    void addZed(tarvik::SmileDirector& d) override
    {
        calls << QStringLiteral("addZed");
        SmileBehaviour::addZed(d);
    }
    void addLandingPair(tarvik::SmileDirector& d) override
    {
        calls << QStringLiteral("addLandingPair");
        SmileBehaviour::addLandingPair(d);
    }
    void respondToClick(tarvik::SmileDirector& d, tarvik::SmileFace::Zone zone, int clicks) override
    {
        calls << QStringLiteral("respondToClick %1 %2").arg(zoneName(zone)).arg(clicks);
        SmileBehaviour::respondToClick(d, zone, clicks);
    }
    // Unlike the overrides above, this does not pass the call on. The name is copied into a
    // QString, so the pointer need not outlive the call.
    void report(tarvik::SmileDirector&, const char* name) override { moves << QString::fromLatin1(name); }

    static QString zoneName(tarvik::SmileFace::Zone zone)
    {
        using C = tarvik::SmileFace::Zone::Case;
        QString name = QString::fromLatin1(tarvik::SmileFace::name(zone.where));
        // Only these two zones tell their sides apart by number: a side of 1 appends "1", while
        // other zones keep the bare name.
        if (zone.where == C::eye || zone.where == C::cheek) name += QString::number(zone.side);
        return name;
    }
};
