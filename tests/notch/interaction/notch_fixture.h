#pragma once

#include "notch/interaction/hover_shield.h"
#include "notch/interaction/notch_view_model.h"
#include "platform/pointer_location.h"
#include "settings-model/general_settings.h"
#include "settings-model/settings_keys.h"
#include "support/fake_window_services.h"
#include "support/test_services.h"

#include <QList>

#include <memory>

namespace tarvik::testing {

class FakePointer final : public PointerLocation {
public:
    QPointF location() const override
    {
        ++asked;
        return at;
    }
    QPointF at{-500.0, 500.0};
    mutable int asked = 0; // each ask is a round trip to the display server
};

// A 185 x 32 notch at the top of a 1512 x 982 screen, its pointer model made on fakes.
// Time is virtual: nothing deferred runs until the test advances it.
struct NotchFixture {
    static constexpr double kScreenWidth = 1512.0;
    static constexpr double kScreenHeight = 982.0;
    static inline const QSizeF kNotch{185.0, 32.0};
    static inline const QRectF kNotchRect{(kScreenWidth - 185.0) / 2.0, 0.0, 185.0, 32.0};
    // The open glass outline: 640 x 200 under the notch, centred on it.
    static inline const QRectF kOpenRect{(kScreenWidth - 640.0) / 2.0, 0.0, 640.0, 200.0};

    NotchFixture()
    {
        ScreenInfo screen;
        screen.key = QStringLiteral("A");
        screen.frame = QRect(0, 0, int(kScreenWidth), int(kScreenHeight));
        screen.visibleFrame = screen.frame;
        screen.topInset = kNotch.height();
        services.screens.list = {screen};
        shield = std::make_unique<HoverShield>(services.scheduler, pointer, &services.screens, &monitor);
        model = makeModel();
    }

    std::unique_ptr<NotchViewModel> makeModel()
    {
        NotchViewModel::Collaborators c;
        c.scheduler = &services.scheduler;
        c.pointer = &pointer;
        c.inputMonitor = &monitor;
        c.screens = &services.screens;
        c.hoverShield = shield.get();
        c.pressedButtons = [this] { return buttons; };
        c.hapticFeedback = [this] {
            if (!generalSettingsKey().read(*services.defaults).disableHaptics)
                services.haptics.performLevelChange();
        };
        auto m = std::make_unique<NotchViewModel>(std::move(c));
        m->hover().setHoverHandler([this](bool on) { applied.append(on); });
        m->hover().setPassthroughHandler([this](bool on) { passthrough.append(on); });
        return m;
    }

    NotchViewModel::OpenHoverArea openArea(double topBarInset = 40.0) const
    {
        return {kOpenRect, kNotch, topBarInset};
    }

    void setDisableHaptics(bool off)
    {
        GeneralSettings s = generalSettingsKey().read(*services.defaults);
        s.disableHaptics = off;
        generalSettingsKey().write(s, *services.defaults);
    }

    // One main-loop turn.
    void turn() { services.scheduler.runPending(); }
    void advance(double seconds) { services.scheduler.advance(seconds); }
    std::size_t pending() const { return services.scheduler.pendingCount(); }

    // Hover the closed notch through the panel's closed-pointer look.
    void hoverClosedNotch()
    {
        model->hover().setClosedHoverRect(NotchViewModel::ClosedHoverArea{kNotchRect, std::nullopt, kNotch, false});
        pointer.at = kNotchRect.center();
        model->hover().evaluateClosedPointer();
        turn();
    }

    TestServices services;
    FakePointer pointer;
    FakeInputMonitor monitor;
    Qt::MouseButtons buttons = Qt::NoButton;
    std::unique_ptr<HoverShield> shield;
    QList<bool> applied;     // applyHover calls
    QList<bool> passthrough; // setMousePassthrough calls
    std::unique_ptr<NotchViewModel> model;
};

// Worked numbers written for a y-up screen (origin at the bottom-left corner of the
// 982 pt tall primary screen) in the program's y-down coordinates.
inline QPointF yUp(double x, double y)
{
    return {x, NotchFixture::kScreenHeight - y};
}

} // namespace tarvik::testing
