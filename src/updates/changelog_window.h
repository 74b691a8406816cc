#pragma once

#include <QObject>
#include <QPointer>
#include <QQuickWindow>

#include <functional>
#include <memory>
#include <optional>

class QQmlEngine;

namespace tarvik {

// The what's-new window: one at a time. Showing it again raises the one open; "Cool!"
// closes it, and with it its clips.
class ChangelogWindow : public QObject {
    Q_OBJECT
public:
    struct Deps {
        QQmlEngine* engine = nullptr;
        // The main screen's available height; none without a screen.
        std::function<std::optional<double>()> availableHeight;
    };

    explicit ChangelogWindow(Deps deps, QObject* parent = nullptr);
    ~ChangelogWindow() override;

    void show();
    QQuickWindow* window() const { return window_; }
    bool isOpen() const { return window_ != nullptr; }

public Q_SLOTS:
    void close();

Q_SIGNALS:
    // The page's first frame is on screen.
    void presented();
    void closed();

private:
    Deps deps_;
    QPointer<QQuickWindow> window_;
};

} // namespace tarvik
