#pragma once

#include "app/windows/animated_window.h"

#include <QColor>
#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>
#include <vector>

class QQmlEngine;
class QScreen;

namespace tarvik {

class AppPresence;
class ExpandedNoteManager;
class Note;

// Notes opened in windows of their own, each growing out of the point the manager keeps.
// The program is a regular application while one is open.
class ExpandedNoteWindows : public QObject {
    Q_OBJECT
public:
    struct Deps {
        QQmlEngine* engine = nullptr;
        // The manager whose window this is; `viewManager` is the one the view reads.
        ExpandedNoteManager* manager = nullptr;
        ExpandedNoteManager* viewManager = nullptr;
        AppPresence* presence = nullptr;
        AnimatedWindow::Deps animation;
        QColor background;
        QColor text;
        // Back to the accessory policy unless a window of ours still needs the regular one.
        std::function<void()> restoreAccessoryPolicy;
    };

    // The unified toolbar strip above the note, added to the view's own height.
    static constexpr int toolbarHeight = 51;

    explicit ExpandedNoteWindows(Deps deps, QObject* parent = nullptr);
    ~ExpandedNoteWindows() override;

    // Opens `note` on `screen` (the primary one when none). A window already open stays.
    void open(Note* note, QScreen* screen, bool isCodeMode);
    // The window opened last, until it begins to close.
    AnimatedWindow* controller() const { return controller_; }
    std::size_t openCount() const { return windows_.size(); }

private:
    void release(AnimatedWindow* window);

    Deps deps_;
    std::vector<std::unique_ptr<AnimatedWindow>> windows_;
    QPointer<AnimatedWindow> controller_;
};

} // namespace tarvik
