#pragma once

#include "panel/tarvik_state.h"
#include "notch/interaction/notch_pointer_gestures.h"
#include "ui-kit/motion/spring_curves.h"

#include <QObject>
#include <QPointer>
#include <QSizeF>

#include <functional>

namespace tarvik {

class HapticFeedback;
class NotchViewModel;
class PanelEnvironment;
class Scheduler;
class UserDefaults;
struct GeneralSettings;

// How one panel's notch opens, closes and hides: the display's mode and hidden flag and
// the pointer model's hover and close flags, changed inside the matching springs. A
// completion runs when its spring is logically complete; a completion whose close has
// been overtaken by a newer one leaves the newer one's flag alone.
//
// The pointer rules reach it through hooks.
class NotchActions : public QObject {
    Q_OBJECT
public:
    // `generalSettings` is read at each call: the look decides the springs. `haptics`
    // plays the close haptic; none plays nothing.
    NotchActions(TarvikState& state, NotchViewModel& model, Scheduler& scheduler, const HapticFeedback* haptics,
                 std::function<GeneralSettings()> generalSettings, QObject* parent = nullptr);
    ~NotchActions() override;

    // Opens on `mode`; a hidden notch only reappears.
    Q_INVOKABLE void openNotch(tarvik::notch::Mode mode);
    // `haptic` asks for the close haptic, `endHover` ends the hover too (the pointer left).
    Q_INVOKABLE void closeNotch(bool haptic, bool endHover);
    Q_INVOKABLE void hideNotch();

    static NamedSpring openAnimation(bool transluscent);
    static NamedSpring closeAnimation(bool transluscent, bool endHover);
    static NamedSpring hideAnimation();

    // The springs the pointer rules change the model in.
    static AnimationSpec gestureAnimation(NotchPointerGestures::Animation animation);

private:
    bool usable() const;
    // Runs `change` inside `animation` and `completion` once it is logically complete.
    void animate(const NamedSpring& animation, const std::function<void()>& change,
                 std::function<void()> completion = {});

    QPointer<TarvikState> state_;
    QPointer<NotchViewModel> model_;
    Scheduler& scheduler_;
    const HapticFeedback* haptics_;
    std::function<GeneralSettings()> generalSettings_;
};

// The notch size the notch content sees: each side that is not 0 gets its fine-tuning.
QSizeF fineTunedNotchSize(QSizeF notchSize, const GeneralSettings& settings);

// Makes `content` (derived from the panel's environment) the notch content's: the three
// actions of `actions`, the fine-tuned notch size, the Nook's widget width (the enabled
// widgets as its own records size them) and a namespace of its own, kept current while both live.
void applyNotchEnvironment(PanelEnvironment& content, NotchActions& actions);

} // namespace tarvik
