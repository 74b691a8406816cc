#pragma once

#include "onboarding/mascot/smile_face.h"

#include <QList>
#include <QString>

#include <cstdio>
#include <optional>

struct DumpOptions {
    enum class Entrance { first, again, reduced };
    struct Release {
        tarvik::SmileFace::Zone zone;
        int clicks = 1;
        double at = 0.0;
    };
    Entrance entrance = Entrance::first;
    std::optional<quint32> seed;
    double dt = 1.0 / 120;
    double until = 10.0;
    double every = 0.0;  // 0: every frame
    QList<Release> releases;
};

// Parses "ZONE:CLICKS@T", ZONE one of nose, mouth, crown, chin, eye0, eye1, cheek0, cheek1.
std::optional<DumpOptions::Release> parseRelease(const QString& text);
std::optional<tarvik::SmileFace::Zone> parseZone(const QString& text);

// Steps a director on virtual time and prints one JSON object per line.
void runDump(const DumpOptions& options, std::FILE* out);
