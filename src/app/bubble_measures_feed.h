#pragma once

#include <QObject>

namespace tarvik {

class ScreenProvider;
class UserDefaults;

// Keeps the bubble's two process-wide measurements current: the pane's glass rim from the
// look and glass settings, one device pixel from the notched screen's scale.
class BubbleMeasuresFeed : public QObject {
    Q_OBJECT
public:
    BubbleMeasuresFeed(ScreenProvider& screens, UserDefaults& store, QObject* parent = nullptr);

    void updatePaneRim();
    void updateDevicePixel();

private:
    ScreenProvider& screens_;
    UserDefaults& store_;
};

} // namespace tarvik
