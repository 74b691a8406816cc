/*
 * Derives the colours, sizes and icon names of the toolbar's buttons from the kind and the colours
 * a caller has set. The setters come from one macro that stores a value and signals only when it
 * differs. The getters cache nothing, so each call follows the current kind, and QML bindings read
 * them again after styleChanged.
 */
#include "rich_toolbar_style.h"

namespace tarvik {

namespace {

QColor withAlpha(QColor color, double alpha)
{
    color.setAlphaF(float(alpha));
    return color;
}

// The dark appearance's system colours.
const QColor primaryLabel(255, 255, 255);
// The fourth number is the alpha: 153 of 255 is 60 percent.
const QColor secondaryLabel(235, 235, 245, 153);
const QColor systemYellow(255, 214, 10);
const QColor systemGray(142, 142, 147);

} // namespace

RichToolbarStyle::RichToolbarStyle(QObject* parent) : QObject(parent) {}

// The equality test stops a binding that writes the same value back from setting off another round
// of updates. The one signal also notifies the derived sizes.
#define TARVIK_STYLE_SETTER(Setter, field, Type) \
    void RichToolbarStyle::Setter(Type value)    \
    {                                            \
        if (field == value)                      \
            return;                              \
        field = value;                           \
        Q_EMIT styleChanged();                   \
    }
TARVIK_STYLE_SETTER(setKind, kind_, Kind)
TARVIK_STYLE_SETTER(setTransluscent, transluscent_, bool)
TARVIK_STYLE_SETTER(setLightYellow, lightYellow_, const QColor&)
TARVIK_STYLE_SETTER(setNonShockingWhite, nonShockingWhite_, const QColor&)
#undef TARVIK_STYLE_SETTER

double RichToolbarStyle::size() const { return kind_ == Kind::widget ? 24 : 28; }
double RichToolbarStyle::cornerRadius() const { return kind_ == Kind::widget ? 9 : 6; }
int RichToolbarStyle::fontPixelSize() const { return kind_ == Kind::widget ? 15 : 18; }
int RichToolbarStyle::fontWeight() const { return kind_ == Kind::widget ? 600 : 400; }
double RichToolbarStyle::baseSize() const { return kind_ == Kind::widget ? 14 : 15; }
double RichToolbarStyle::largeSize() const { return kind_ == Kind::widget ? 16 : 17; }

// The exact comparison of doubles holds because toggledSize() hands out the same constants. Any
// size other than baseSize() counts as the large one.
QString RichToolbarStyle::sizeIcon(double fontSize) const
{
    return fontSize == baseSize() ? QStringLiteral("textformat.size.smaller") : QStringLiteral("character");
}

// In the widget kind 14 gives 16 and 16 gives 14. A size that is neither, such as 15, goes to 14
// first.
double RichToolbarStyle::toggledSize(double fontSize) const
{
    return fontSize == baseSize() ? largeSize() : baseSize();
}

QColor RichToolbarStyle::foreground(bool active) const
{
    if (!active)
        return secondaryLabel;
    return kind_ == Kind::widget ? lightYellow_ : primaryLabel;
}

QColor RichToolbarStyle::background(bool hovering, bool active) const
{
    // The widget look shows a background only under the pointer: an active button that is not
    // hovered still gets alpha 0.
    if (kind_ == Kind::widget)
        return withAlpha(nonShockingWhite_, !hovering ? 0 : active ? 0.15 : 0.075);
    // In the expanded look active wins over hovering, so the yellow stays put as the pointer moves
    // across.
    if (active)
        return withAlpha(systemYellow, 0.2);
    return hovering ? withAlpha(systemGray, 0.1) : QColor(Qt::transparent);
}

} // namespace tarvik
