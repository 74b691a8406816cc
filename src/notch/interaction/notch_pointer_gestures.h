#pragma once

#include <QObject>
#include <QPointF>
#include <QPointer>

#include <functional>
#include <optional>

namespace tarvik {

class NotchViewModel;
class Scheduler;
struct GeneralSettings;

// The notch's plain pointer rules: a click on the closed notch opens the Nook, hovering
// opens or highlights the notch, leaving closes it, and a press shows while the notch is
// hovered. Its hover handler is what the pointer model tells each change of the
// reconciled hover state.
//
// The display's state, the panel's environment and its actions come in through `Panel`;
// every hook is read when a rule runs, so settings changes apply at once.
class NotchPointerGestures : public QObject {
    Q_OBJECT
public:
    enum class Page { nook, tray };
    Q_ENUM(Page)

    // The springs these rules change the model in; the panel maps each to its animation.
    enum class Animation {
        press,          // response 0.5 s, damping 0.55
        hoverInGlass,   // the shared bouncy spring
        hoverInClassic, // response 0.4 s, damping 0.45
        disarmEditPull, // the standard spring
        closeScrub,     // the wall-stop close: ends a released scrub on leave
        settleScrub,    // the settle spring: springs a scrub back on leave
        completeScrub,  // the glass spring: completes a scrub on leave
    };
    Q_ENUM(Animation)

    struct Panel {
        std::function<bool()> notchClosed; // the display's mode is closed
        std::function<bool()> notchOnNook; // the display's mode is the Nook
        std::function<bool()> showsDropArea; // another program's drag holds the notch
        std::function<bool()> locked;
        std::function<bool()> isEditingText;
        std::function<bool()> trayHasFiles;
        std::function<bool()> nookEnabled;
        std::function<GeneralSettings()> generalSettings;
        std::function<void(Page)> openNotch;
        std::function<void(bool haptic, bool endHover)> closeNotch;
        std::function<void()> makeKeyWindow;
        std::function<void()> resignFirstResponder;
        // Whether any panel gave the keyboard back, or dropped its appearance, less than
        // 0.5 s ago: the leave that follows is not the user's.
        std::function<bool()> keyRecentlyHandedBack;
        // Where a closed notch rests: above 0 while quick peeks or live activities show.
        std::function<double()> restingExpansion;
        // The level-change haptic, already skipped when haptics are off.
        std::function<void()> haptic;
        // Runs `change` inside `animation`; unset runs it at once.
        std::function<void(Animation animation, const std::function<void()>& change)> animate;
    };

    static constexpr double kLongPressTravel = 30.0;
    static constexpr double kLeaveRetryDelay = 0.6;

    NotchPointerGestures(NotchViewModel& model, Panel panel, Scheduler& scheduler, QObject* parent = nullptr);
    ~NotchPointerGestures() override;

    // Makes this modifier the model's hover handler.
    void install();
    // The hover handler.
    void applyHover(bool hovered);

    // A single click on the notch.
    Q_INVOKABLE void tap();
    // The left button went down or up over the notch.
    Q_INVOKABLE void pressChanged(bool down);
    // The pointer entered or left the notch shape.
    Q_INVOKABLE void hoverChanged(bool over);

private:
    void press(bool pressing);
    void leaveDuringScrub(NotchViewModel& m);
    double restingExpansion() const { return panel_.restingExpansion ? panel_.restingExpansion() : 0.0; }
    void pointerMoved();
    void animate(Animation animation, const std::function<void()>& change);
    bool flag(const std::function<bool()>& hook) const { return hook && hook(); }

    QPointer<NotchViewModel> model_;
    Panel panel_;
    Scheduler& scheduler_;
    std::optional<QPointF> pressedAt_; // while a press may still show
};

} // namespace tarvik
