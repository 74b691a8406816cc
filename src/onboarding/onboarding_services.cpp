/*
 * Keeps one process-wide copy of the introduction's services, empty until installed; installing
 * again replaces it.
 */
#include "onboarding/onboarding_services.h"

namespace tarvik {

namespace {
OnboardingServices g_services;
}

void installOnboardingServices(const OnboardingServices& services)
{
    g_services = services;
}

const OnboardingServices& onboardingServices()
{
    return g_services;
}

} // namespace tarvik
