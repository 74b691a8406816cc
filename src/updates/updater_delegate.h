#pragma once

#include <QObject>

namespace tarvik {

// The update framework's delegate; kept by the application delegate for the process's life.
class UpdaterDelegate : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
};

} // namespace tarvik
