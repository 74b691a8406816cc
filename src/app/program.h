#pragma once

#include <functional>

namespace tarvik {

class AppDelegate;

// The whole program: services, single-instance hand-off, launch, quit on signals.
// `afterLaunch` runs once the launch sequence has finished (benchmarks use it).
int runProgram(int argc, char** argv, std::function<void(AppDelegate&)> afterLaunch = {});

} // namespace tarvik
