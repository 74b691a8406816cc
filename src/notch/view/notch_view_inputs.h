#pragma once

#include "notch/interaction/notch_mode.h"
#include "notch/interaction/notch_view_model.h"
#include "settings-model/general_settings.h"

#include <QMarginsF>
#include <QRectF>
#include <QSizeF>

#include <optional>

namespace tarvik {

// Everything one panel's composition is derived from, copied out of the screen, the
// settings, the screen's notch state and the pointer model. A plain value: the rules
// that read it are pure and run again on every change.
struct NotchViewInputs {
    // ---- the screen ----
    QSizeF rawNotchSize;      // zero on a screen without a notch
    QSizeF screenSize;
    QRectF screenFrame;       // global logical coordinates, y down
    bool isMainScreen = true; // false also when there is no main screen
    bool isFullScreen = false;
    bool reduceMotion = false;

    // ---- settings ----
    GeneralSettings general;
    bool nookEnabled = true;
    qint64 nookRows = 2;
    qint64 trayColumns = 11; // the tray's effective grid size
    qint64 trayRows = 2;
    double widgetsPadding = 12.0;

    // ---- the Nook's widget row (grid cells) ----
    qint64 enabledWidgetCells = 0;
    std::optional<int> mediaWidgetIndex;  // first index of the media widget
    std::optional<qint64> heldLayoutCells; // the edit session's held layout, when one is held
    bool hasEditSession = false;
    // A widget dragged from the catalogue toward a proposed place in the row.
    struct CatalogDrag {
        double widthPoints = 0.0;
        bool kindAlreadyInRow = false;
        bool operator==(const CatalogDrag&) const = default;
    };
    std::optional<CatalogDrag> catalogDrag;

    // ---- the screen's notch state ----
    NotchMode mode = NotchMode::closed;
    bool indicatorShown = false;
    std::optional<int> quickPeekCount; // none: no list
    bool quickPeekTopLeading = false;  // the first notice is anchored top-leading
    bool isEditing = false;
    double tabSwapDir = 0.0;
    bool pointerOverLeftWing = false;
    bool anyLiveActivity = false;
    bool mediaActivityActive = false;

    // ---- the pointer model ----
    NotchState notchState = NotchState::standardContent;
    bool hovering = false;
    bool pressing = false;
    bool hoverCollapsing = false;
    bool animatingBack = false;
    bool nookPrewarmArmed = false;
    bool nookClosing = false;
    bool isScrubActive = false;
    bool isScrubSettling = false;
    bool scrubCommitting = false;
    std::optional<double> scrubExpansion;
    double scrubFloor = 0.0;
    double scrubOvershoot = 0.0;
    double scrubLateral = 0.0;
    double scaleDown = 0.0;
    double tabSwipe = 0.0;
    bool showIntro = false;
    bool glassWarm = false;
    BubbleWarp scrubWarp;
    QMarginsF panPadding; // resolved; left = leading, right = trailing

    bool hasNotch() const { return rawNotchSize.height() != 0; }
    bool glass() const { return general.transluscent; }
    bool quickPeeksShowing() const { return quickPeekCount && *quickPeekCount > 0; }
    bool fineTuning() const
    {
        return notchState == NotchState::fineTuningWidth || notchState == NotchState::fineTuningHeight;
    }

    // Non-finite values as their rest: no scrub, no overshoot, no swipe, no press, no
    // notch; a swap direction by its sign. Sizes and counts never below 0.
    NotchViewInputs sanitized() const;

    bool operator==(const NotchViewInputs&) const = default;
};

// A volume or brightness indicator is set and this panel's screen is the main one.
bool showsIndicatorHere(const NotchViewInputs& in);
// A fullscreen application hides this panel.
bool hiddenForFullscreen(const NotchViewInputs& in);
// The notch is switched off: no notch, no handle and no indicator here.
bool disableTarvik(const NotchViewInputs& in);

} // namespace tarvik
