#pragma once

#include <QObject>

namespace tarvik {

// The shared now-playing model and the playback commands.
class MediaManager : public QObject {
    Q_OBJECT
public:
    static MediaManager& shared();

protected:
    using QObject::QObject;
};

} // namespace tarvik
