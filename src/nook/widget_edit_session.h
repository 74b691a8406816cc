#pragma once

#include <QObject>

namespace tarvik {

// The running widget edit mode of one screen's Nook. It exists only while editing;
// the Nook's editor keeps its working state here.
class WidgetEditSession : public QObject {
    Q_OBJECT
public:
    explicit WidgetEditSession(QObject* parent = nullptr);
    ~WidgetEditSession() override;
};

} // namespace tarvik
