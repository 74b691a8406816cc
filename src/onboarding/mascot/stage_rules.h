#pragma once

#include "onboarding/mascot/smile_spring.h"

#include <QPointF>
#include <QImage>
#include <QRectF>

#include <optional>
#include <span>
#include <vector>

namespace tarvik {

// The stage's arithmetic, in Qt's global coordinates (y down). The face's own offsets are
// y up; every change of direction between the two happens here.
namespace StageRules {

// Face units per point; 1.15 × height points span 410 units.
double faceUnitsPerPoint(double height);
// A height that gives a stage: finite and positive.
bool isStageHeight(double height);

// The gaze angle for one axis from the pointer's offset and the room on its side.
double lookAngle(double delta, double below, double above);

// The pointer in face units (y down) relative to the moving face. `offset` is the face's
// displacement (y up) of the previous frame.
SmileVec2 facePointer(QPointF pointer, QPointF centre, double C, SmileVec2 offset);
// (tilt, turn): the first is negative with the pointer above the face.
SmileVec2 gazeTarget(QPointF pointer, QPointF centre, const QRectF& screen);
// Face units between the face's resting centre and the bottom of the top bar.
double ceiling(QPointF centre, const QRectF& screen, double topInset, double C);

// The frame's dt: 1/120 on a first frame, else the elapsed time within 0..0.1.
double frameDt(double last, double now);
// The stage's gaze spring (response 0.35, damping 1) in sub-steps of at most 4 ms.
void stepGaze(SmileVec2& angle, SmileVec2& velocity, SmileVec2 target, double dt);

struct Proximity {
    bool invited = false;
    double near = 0.0;
};
// The pointer against the call to action, both in window coordinates.
Proximity proximity(QPointF pointer, const std::optional<QRectF>& target);

// Per feature: all lanes at half a unit, clamped before conversion.
std::vector<int> shapeKey(std::span<const SmileVec8> pieces);

struct Glow {
    double haloAlpha = 0.0;
    double washAlpha = 0.0;
    double grow = 1.0;
};
double flicker(double time, bool reduceMotion);
Glow glow(double glow, double wash, double opacity, double flicker);
// The wash's frame in the stage: the bounds scaled by `grow`, moved with the face.
QRectF washFrame(const QRectF& bounds, double grow, SmileVec2 faceOffset, double C);
double coreIntensity(double glow);
double glassEmission(double glow);
// The halo's blur and bloom radii in points.
double haloBlurRadius(double height);
double haloBloomRadius(double height);
// The wash's light: a 512² radial gradient, pale lavender at the centre to clear violet.
QImage washImage();

} // namespace StageRules

} // namespace tarvik
