#pragma once

#include <QObject>

namespace tarvik {

// The pointer model of one panel: hover, press, scrub and open/close state of its notch.
// One is made per panel and kept for the panel's whole life.
class NotchViewModel : public QObject {
    Q_OBJECT
public:
    explicit NotchViewModel(QObject* parent = nullptr);
};

} // namespace tarvik
