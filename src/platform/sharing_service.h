#pragma once

#include <QList>
#include <QUrl>

namespace tarvik {

// Sends files to a nearby device through the system's own picker. No such service exists
// on Linux: the program is handed none, and the targets and commands that use it are not
// offered.
class SharingService {
public:
    virtual ~SharingService() = default;
    // Shows the system's picker for the files; the outcome is the system's.
    virtual void send(const QList<QUrl>& files) = 0;
};

} // namespace tarvik
