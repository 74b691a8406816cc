#pragma once

#include "onboarding/mascot/smile_seam.h"

#include <functional>

namespace tarvik {

// The mascot's own behaviour on top of the director's core: its reactions to the pointer,
// clicks, presses and the invitation, its leers, and its props, the glyph particles that pop
// out around the face.
class SmileBehaviour : public SmileSeam {
public:
    static constexpr std::size_t kMaxProps = 14;

    struct PropStart {
        SmileProp::Kind kind = SmileProp::Kind::dot;
        SmileVec2 position;
        SmileVec2 velocity;
        double drag = 0.0;
        double scale = 1.0;     // the target
        double liftFrom = 1.0;  // pop-in start as a fraction of the target, when lively
        double roll = 0.0;
        double spin = 0.0;
        double life = 1.0;
        bool follows = true;
        double response = 0.3;
        double damping = 0.45;
        double gravity = 0.0;
        std::optional<SmileProp::Orbit> orbit;
    };

    // Hears the code name of every move, beckon and act that begins.
    std::function<void(const char*)> reporter;

    void react(SmileDirector& d, double dt, std::optional<SmileVec2> pointer) override;
    std::optional<LeerRow> leer(const SmileDirector& d, int band, int row, double side) override;
    void respondToClick(SmileDirector& d, SmileFace::Zone zone, int clicks) override;
    std::optional<SmileFace::Eye> pressEyeOverride(const SmileDirector& d, int eye) override;
    std::optional<SmileFace::Mouth> pressMouthOverride(const SmileDirector& d) override;
    PressDeformation pressDeformation(const SmileDirector& d, double depth) override;
    void report(SmileDirector&, const char* name) override
    {
        if (reporter) reporter(name);
    }

    void stepProps(SmileDirector& d, double dt, SmileVec2 anchor, std::vector<SmilePose::Prop>& drawn) override;
    void addZed(SmileDirector& d) override;
    void addLandingPair(SmileDirector& d) override { addPlusPair(d); }

    // Appends a prop; the oldest goes first when 14 are alive.
    static void spawn(SmileDirector& d, const PropStart& start);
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
