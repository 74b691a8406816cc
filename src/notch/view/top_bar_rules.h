#pragma once

#include "notch/interaction/notch_mode.h"
#include "settings-model/model_enums.h"
#include "ui-kit/motion/animation_spec.h"

#include <QMarginsF>
#include <QObject>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <set>

namespace tarvik {

// The rules of the band along the notch's top edge: its height and presence, its columns,
// the page tabs, the media pan arrows and the quick-peek row.
namespace top_bar {

// A notch reported lower than 21.12 pt gets a 32 pt bar; without a notch the handle's
// height, or a half-point sliver while a fullscreen application disables the closed notch.
double barHeight(double notchHeight, bool disabledForFullscreen, bool closed, double handleHeight);
// The room the open panel leaves for its bar: the notch's height, at least 32 pt, also
// around a handle only a few points high.
double openBarHeight(double notchHeight);
// The band the sides are laid out in: the bar, or while the notch is open or being revealed
// the open bar's room, so the tabs and buttons centred in it never reach above the panel.
double bandHeight(double notchHeight, double barHeight, bool opened);
bool barHidden(bool isHidden, double notchHeight, bool closed, bool anyActivity, bool hiddenInNonNotched);
bool revealing(double reveal, bool isScrubbing);
bool showsSides(bool isHidden, bool revealing, bool disabledForFullscreen, bool closed);
bool showsSpacer(bool isHidden, bool closed, bool anyActivity);

enum class Side { empty, open, liveActivity };
Side sideContent(NotchMode mode, bool revealing);
bool sideTakesHits(bool interactive, NotchMode mode);
// The open notch's width in grid cells: the Nook's widgets or the tray's width.
qint64 openWidthInCells(NotchMode mode, qint64 nookCells, qint64 trayCells);
bool collapsed(qint64 openWidthInCells);
bool showsMiniPlayer(bool isEditing, bool nookHasMediaWidget, qint64 openWidthInCells);
// The notch's width, or the handle's on a screen without a notch.
double spacerWidth(double notchWidth, double handleWidth);
inline double quickPeeksWidth(double notchWidth, double handleWidth) { return spacerWidth(notchWidth, handleWidth) + 70.0; }

// ---- tabs ----
AnimationSpec tabAnimation(bool reduceMotion, bool glass);
// The outer edge of each tab reaches 6 pt further, the edge facing the other tab 1 pt.
QMarginsF tabHitOutset(NotchMode page); // left = leading, right = trailing
bool tabTakesHits(NotchMode page, bool isEditing);
// A tab bounces its symbol once each time it becomes active, unless motion is reduced.
bool tabBounces(bool becameActive, bool reduceMotion);

// ---- pan arrows ----
struct ArrowLook {
    double opacity = 0.0;
    double scale = 0.3;
    double offset = 0.0;
    bool operator==(const ArrowLook&) const = default;
};
// The stretch an arrow follows: the sideways pan padding, unless the pan also pulls the
// notch down 8 pt or more or media control is off.
double arrowStretch(bool isLeft, const QMarginsF& horizontalPanPadding, double panPaddingBottom, bool controlMedia);
ArrowLook arrowLook(double x, bool animating, bool right);
bool arrowPointsRight(bool right, bool inverted);
// An arrow fires on a change of the pan counter toward its side, once per change.
bool arrowFires(bool right, int from, int to);
inline constexpr Spring kArrowFireSpring{0.4, 0.6};

} // namespace top_bar

// The top bar's rules as QML reads them.
class TopBarRules : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    using QObject::QObject;
    Q_INVOKABLE double barHeight(double notchHeight, bool disabledForFullscreen, bool closed,
                                 double handleHeight) const;
    Q_INVOKABLE double bandHeight(double notchHeight, double barHeight, bool opened) const;
    // The handle's size in a general-settings record as QML reads it (its stored members),
    // the default handle when it is missing or malformed.
    Q_INVOKABLE QSizeF handleSize(const QVariant& generalSettings) const;
    Q_INVOKABLE bool barHidden(bool isHidden, double notchHeight, bool closed, bool anyActivity,
                               bool hiddenInNonNotched) const;
    Q_INVOKABLE bool showsSides(bool isHidden, bool revealing, bool disabledForFullscreen, bool closed) const;
    Q_INVOKABLE bool showsSpacer(bool isHidden, bool closed, bool anyActivity) const;
    Q_INVOKABLE int sideContent(int mode, bool revealing) const; // a top_bar::Side
    Q_INVOKABLE bool sideTakesHits(bool interactive, int mode) const;
    Q_INVOKABLE bool collapsed(int mode, double nookCells, double trayCells) const;
    Q_INVOKABLE bool showsMiniPlayer(bool isEditing, bool nookHasMediaWidget, int mode, double nookCells,
                                     double trayCells) const;
    Q_INVOKABLE double spacerWidth(double notchWidth, double handleWidth) const;
    Q_INVOKABLE double quickPeeksWidth(double notchWidth, double handleWidth) const;
    Q_INVOKABLE QVariantMap tabHitOutset(int page) const;
    Q_INVOKABLE bool tabTakesHits(int page, bool isEditing) const;
    Q_INVOKABLE bool tabBounces(bool becameActive, bool reduceMotion) const;
    Q_INVOKABLE tarvik::AnimationSpec tabAnimation(bool reduceMotion, bool glass) const;
    // The paddings as the pointer model gives them (QMarginsF); anything else reads as none.
    Q_INVOKABLE double arrowStretch(bool isLeft, const QVariant& horizontalPanPadding, const QVariant& panPadding,
                                    bool controlMedia) const;
    Q_INVOKABLE QVariantMap arrowLook(double x, bool animating, bool right) const;
    Q_INVOKABLE bool arrowPointsRight(bool right, bool inverted) const;
    Q_INVOKABLE bool arrowFires(bool right, int from, int to) const;
    Q_INVOKABLE double arrowFireDuration() const;
    // A click on the tab of `page` swaps to it with the tabs' spring; its page on screen: nothing.
    Q_INVOKABLE void tapTab(QObject* tarvik, int page, bool reduceMotion, bool glass) const;
};

} // namespace tarvik
