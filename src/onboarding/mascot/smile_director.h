#pragma once

#include "smile_motion_sense.h"
#include "smile_pose.h"
#include "smile_seam.h"

#include <array>
#include <functional>
#include <limits>
#include <optional>
#include <vector>

namespace tarvik {

class SmileRandom;

// The mascot's whole behavioural state, stepped once per frame. Its only time is the sum
// of the dt given to `step`; randomness and the later behaviours come in through the
// constructor. Moves change it through its fields and the small operations below.
class SmileDirector {
public:
    using Pose = SmilePose;
    using Action = std::function<void(SmileDirector&)>;
    struct Cue {
        double at = 0.0;
        Action run;
    };
    struct Motion {
        double response = 0.3;
        double damping = 1.0;
    };
    using Spring = SmileSpring<double>;
    using PieceSpring = SmileSpring<SmileVec8>;

    static constexpr double kNever = -std::numeric_limits<double>::infinity();
    static constexpr double kMaxFrame = 0.1;

    // `seam` may be null (the neutral one); it must outlive the director.
    SmileDirector(bool reduceMotion, bool again, SmileRandom& random, SmileSeam* seam = nullptr);
    SmileDirector(const SmileDirector&) = delete;
    SmileDirector& operator=(const SmileDirector&) = delete;

    // One frame. A non-finite or negative dt counts as 0 and one above 0.1 as 0.1; a
    // non-finite angle component as 0; a non-finite pointer as none. Not re-entrant.
    Pose step(double dt, SmileVec2 angle, std::optional<SmileVec2> pointer);

    void setEyes(SmileFace::Eye shape, double response, double damping);
    void blink(std::initializer_list<int> sides, double duration);
    void setRightEye(SmileFace::Eye shape, Motion motion, std::pair<double, double> glowTo,
                     std::pair<double, double> washTo);
    void setMouth(SmileFace::Mouth shape, double response, double damping);
    void idleBlink();
    void blinkOther(int side);
    // Appends a cue `delay` seconds from now.
    void after(double delay, Action run);
    // The mouse-up of a press that was not a drag.
    void release(SmileFace::Zone zone, int clicks);

    SmileRandom& random() { return random_; }
    SmileSeam& seam() { return *seam_; }

    // Clock and script
    double time = 0.0;
    std::vector<Cue> cues;

    // Body springs
    Spring x, z, y, pitch, yaw, roll, squash, glow, wash;
    Spring fade{1.0};
    Spring gazeWeight, lookX, lookY, breath;
    Spring nosePop{1.0};
    Spring noseRoll, cross, dizzy, tremble, focus, focusX, focusY;
    Spring push;
    Spring zoom{1.0};
    Spring twist;
    Spring partZoom{1.0};
    Spring partTwist, leaning;
    Spring power{1.0};
    Spring keen, aware;

    // Eyes and mouth
    std::array<SmileFace::Eye, 2> eyeShape{SmileFace::Eye::open, SmileFace::Eye::open};
    std::array<Motion, 2> eyeMotion{Motion{0.25, 0.8}, Motion{0.25, 0.8}};
    std::array<std::array<PieceSpring, 3>, 2> eyes;
    std::array<double, 2> blinkEnd{-10.0, -10.0};
    SmileFace::Mouth mouthShape;
    Motion mouthMotion{0.3, 0.8};
    std::array<PieceSpring, 5> mouth;

    // Modes and clocks
    const bool lively;
    bool interactive = false;
    bool asleep = false;
    bool spun = false;
    bool dozing = false;
    bool idleBlinks = false;
    double nextBlink = 0.0;
    double busyUntil = 0.0;
    double lockedUntil = 0.0;
    double breathPhase = 0.0;
    double dizzyPhase = 0.0;

    // Attention and gaze
    double onNoseFor = 0.0;
    int focusLevel = 0;
    bool staring = false;
    std::optional<SmileFace::Zone> hoverZone;
    std::optional<int> hoverEye;
    std::optional<SmileFace::Zone> tether;
    double tetherAway = 0.0;
    bool invited = false;
    bool inviting = false;
    double near = 0.0;
    SmileVec2 toward;
    bool wasClose = false;
    double aroundFor = 0.0;
    double bandFor = 0.0;
    double nextLeerSign = 0.0;
    int leer = 0;
    double nextLeer = 0.0;
    double nextAside = 0.0;
    int leerBand = 0;
    double strainedAt = 0.0;

    // Pointer motion and idling
    std::optional<SmileVec2> lastPointer;
    SmileMotionSense motion;
    double stillFor = 0.0;
    double stirred = 0.0;
    double ceiling = std::numeric_limits<double>::infinity();
    bool under = false;
    bool grabbed = false;
    double shaken = 0.0;
    bool fidgeting = false;
    bool idling = false;
    double idleStir = 0.0;
    double nextFidget = 0.0;
    double nextUrge = 0.0;
    int urges = 0;
    std::vector<int> acts;
    int lastAct = -1;
    double nextZed = 0.0;

    // Touch
    bool rubbing = false;
    std::optional<SmileFace::Zone> rubZone;
    int rubStreak = 0;
    double rubbedAt = kNever;
    bool pressed = false;
    bool squeezing = false;
    bool forced = false;
    bool forceSpent = false;
    double forceSince = 0.0;
    int forceLevel = 0;
    int pressLevel = 0;
    struct PressureSample {
        double value = 0.0;
        double at = 0.0;
    } lastPressure;
    double spikedAt = kNever;
    bool fingering = false;
    int pinchLevel = 0;
    int twistLevel = 0;
    double twistWay = 1.0;
    std::optional<int> fingerPart;
    bool dark = false;
    std::optional<double> heldSince;
    SmileFace::Zone heldZone = SmileFace::Zone::nose();
    int holdLevel = 0;
    Action onRelease;
    std::optional<SmileFace::Zone> dwellZone;
    double dwellFor = 0.0;
    double dwellAway = 0.0;
    int dwellLevel = 0;
    int annoyance = 0;
    double annoyedAt = 0.0;
    int boops = 0;
    bool flip = false;
    std::vector<double> taps;
    std::vector<SmileProp> props;

private:
    void restEyes(SmileFace::Eye shape);
    void restMouth(SmileFace::Mouth shape);
    void queueWakeEntrance();
    void queueReturnEntrance();
    void queueGentleEntrance();
    void comeAlive(double blinkDelay);

    void runDueCues();
    void chooseEyes(const std::optional<SmileSeam::LeerRow>& leerRow);
    void chooseMouth(const std::optional<SmileSeam::LeerRow>& leerRow);
    void integrate(double dt);
    Pose compose(SmileVec2 angle, double dt);
    Pose currentPose() const;

    SmileRandom& random_;
    SmileSeam neutralSeam_;
    SmileSeam* seam_;
    bool stepping_ = false;
};

} // namespace tarvik
