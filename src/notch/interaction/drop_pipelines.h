#pragma once

#include "notch/interaction/pipeline.h"

#include <QList>
#include <QUrl>

namespace tarvik {

class SharingService;

// The AirDrop pipeline's key.
inline constexpr char kAirDropPipeline[] = "airdrop";

// The built-in drop pipelines: AirDrop when the system has a service to send by it, else
// none, and then the tray's target is the only one.
QList<Pipeline> dropPipelines(SharingService* airDrop);

// Hands the file URLs among `urls`, in order, to `service`; nothing when none is a file or
// there is no service.
void airDropFiles(SharingService* service, const QList<QUrl>& urls);

} // namespace tarvik
