#pragma once

#include "onboarding/mascot/smile_seam.h"

namespace tarvik {

// The mascot's own behaviour on top of the director's core: for now its props, the glyph
// particles that pop out around the face. The reactions extend this class.
class SmileBehaviour : public SmileSeam {
public:
    static constexpr std::size_t kMaxProps = 14;

    void stepProps(SmileDirector& d, double dt, SmileVec2 anchor, std::vector<SmilePose::Prop>& drawn) override;
    void addZed(SmileDirector& d) override;
    void addLandingPair(SmileDirector& d) override { addPlusPair(d); }

    static void addPlusPair(SmileDirector& d);
    static void addExclaim(SmileDirector& d, double scale);
    static void addQuestion(SmileDirector& d);
    static void addAnger(SmileDirector& d, double life);
    static void addDizzyStars(SmileDirector& d, double life);
    static void addHearts(SmileDirector& d, int count);
    static void addEllipsis(SmileDirector& d, double life);
    static void addNotes(SmileDirector& d);
    static void addSpray(SmileDirector& d);
    static void addSparks(SmileDirector& d, int count, SmileVec2 from, double angle, double spread,
                          double minSpeed, double maxSpeed);
    // Orbiting stars, zeds and anger marks fade out within a quarter second.
    static void shortenProps(SmileDirector& d);

    static SmilePose::Prop drawn(const SmileProp& prop, SmileVec2 anchor);
};

} // namespace tarvik
