/*
 * Test doubles for the smile director: a random source that replays scripted draws and a seam that
 * records what the director asks for. Each kind of draw has its own queue, consumed from the
 * front, so scripting one kind does not disturb the others. The seam logs one-off calls with the
 * director's time and answers repeated questions from its fields.
 */
#pragma once

#include "onboarding/mascot/smile_director.h"
#include "onboarding/mascot/smile_random.h"

#include <QString>
#include <QStringList>

#include <algorithm>
#include <deque>

namespace tarvik::testing {

// Draws come from scripted unit values (0 gives the low end, 1 the high end); an empty
// script gives the middle.
class ScriptedRandom final : public SmileRandom {
public:
    std::deque<double> closed, halfOpen;
    std::deque<int> sides;
    std::deque<bool> coins;
    std::deque<int> ints;

    // The scripted value is a fraction of the range: 0.25 between 2 and 6 gives 3, and an empty
    // script gives 4.
    double uniformClosed(double a, double b) override { return a + (b - a) * take(closed, 0.5); }
    double uniformHalfOpen(double a, double b) override
    {
        return a + (b - a) * take(halfOpen, 0.5);
    }
    int side() override { return take(sides, 0); }
    bool coin() override { return take(coins, false); }
    // Scripted values are held within 0 to n - 1, so 7 with n = 3 gives 2. The check on n comes
    // first because clamp needs a range that is not reversed.
    int randomInt(int n) override { return n <= 0 ? 0 : std::clamp(take(ints, 0), 0, n - 1); }

private:
    template <typename T>
    static T take(std::deque<T>& q, T fallback)
    {
        if (q.empty()) return fallback;
        T v = q.front();
        q.pop_front();
        return v;
    }
};

// Records the calls that are not made every frame, with the director's time, and answers
// the per-frame questions with what a test sets.
class RecordingSeam final : public SmileSeam {
public:
    struct Call {
        QString what;
        double at = 0.0;
    };
    std::vector<Call> calls;
    std::optional<SmileFace::Eye> forcedEye;
    std::optional<SmileFace::Mouth> forcedMouth;
    std::optional<LeerRow> leerRow;
    std::function<void(SmileDirector&)> onReact;
    int reacts = 0;
    bool lastReactHadPointer = false;

    void react(SmileDirector& d, double, std::optional<SmileVec2> pointer) override
    {
        // Counted before the callback runs, so onReact already sees this call in the count.
        ++reacts;
        lastReactHadPointer = pointer.has_value();
        if (onReact) onReact(d);
    }
    std::optional<SmileFace::Eye> pressEyeOverride(const SmileDirector&, int) override
    {
        return forcedEye;
    }
    std::optional<SmileFace::Mouth> pressMouthOverride(const SmileDirector&) override
    {
        return forcedMouth;
    }
    std::optional<LeerRow> leer(const SmileDirector&, int, int, double) override
    {
        return leerRow;
    }
    void addZed(SmileDirector& d) override { calls.push_back({"addZed", d.time}); }
    void addLandingPair(SmileDirector& d) override
    {
        calls.push_back({"addLandingPair", d.time});
    }
    void respondToClick(SmileDirector& d, SmileFace::Zone zone, int clicks) override
    {
        // Zone name, side and click count are joined into one string, so a test can compare
        // names() with a plain list.
        calls.push_back({QStringLiteral("respondToClick %1 %2 %3")
                             .arg(SmileFace::name(zone.where))
                             .arg(zone.side)
                             .arg(clicks),
                         d.time});
    }

    QStringList names() const
    {
        QStringList out;
        for (const Call& c : calls) out << c.what;
        return out;
    }
};

} // namespace tarvik::testing
