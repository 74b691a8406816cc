/*
 * Holds one process-wide table of service pointers, which `install` overwrites whole.
 */
#include "services.h"

namespace tarvik {

namespace {
Services g_services;
}

Services& Services::current()
{
    return g_services;
}

void Services::install(const Services& services)
{
    g_services = services;
}

} // namespace tarvik
