#pragma once

#include <QObject>

namespace tarvik {

class Updater;

// The observable mirror of the updater's settings. Without an updater it keeps its
// initial values.
class WelkorManager : public QObject {
    Q_OBJECT
public:
    explicit WelkorManager(Updater* updaterController = nullptr, QObject* parent = nullptr);

    Updater* updaterController() const { return updaterController_; }

private:
    Updater* updaterController_;
};

} // namespace tarvik
