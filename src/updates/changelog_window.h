#pragma once

#include <QObject>
#include <QPointer>
#include <QQuickWindow>
#include <QUrl>

#include <functional>
#include <memory>
#include <optional>

class QQmlEngine;

namespace tarvik {

class AVLooperPlayer;

// The what's-new window: one at a time. Showing it again raises the one open; "Cool!"
// closes it, and with it its clips. The cards' players are made once the page's first
// frame is on screen, so the page shows without waiting for the media backend.
class ChangelogWindow : public QObject {
    Q_OBJECT
public:
    // Makes a looping, silent, paused player of a video owned by `owner`; null when it
    // cannot.
    using MakePlayer = std::function<AVLooperPlayer*(const QUrl&, QObject* owner)>;

    struct Deps {
        QQmlEngine* engine = nullptr;
        // The main screen's available height; none without a screen.
        std::function<std::optional<double>()> availableHeight;
        // None: the shared looping player (tests make fakes).
        MakePlayer makePlayer = {};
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
    void makePlayers(QQuickItem* page);

    Deps deps_;
    QPointer<QQuickWindow> window_;
};

} // namespace tarvik
