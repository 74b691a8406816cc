/*
 * Declares a QML element that holds four inputs, the kind, the glass switch and two colours, and
 * offers the button metrics and colours worked out from them. The properties share one change
 * signal, so a new kind refreshes the sizes, weights and material flags together. Colours for
 * hovering or active buttons depend on arguments and are therefore invokable functions instead of
 * properties. QML has to call those again when their arguments or the style change.
 */
#pragma once

#include <QColor>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace tarvik {

// The two looks of the rich-text toolbar's buttons and the text sizes each toggles
// between. Named colours come from the caller's asset catalogue.
class RichToolbarStyle : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(Kind kind READ kind WRITE setKind NOTIFY styleChanged)
    Q_PROPERTY(bool transluscent READ transluscent WRITE setTransluscent NOTIFY styleChanged)
    Q_PROPERTY(QColor lightYellow READ lightYellow WRITE setLightYellow NOTIFY styleChanged)
    Q_PROPERTY(QColor nonShockingWhite READ nonShockingWhite WRITE setNonShockingWhite NOTIFY styleChanged)
    Q_PROPERTY(double size READ size NOTIFY styleChanged)
    Q_PROPERTY(double cornerRadius READ cornerRadius NOTIFY styleChanged)
    Q_PROPERTY(int fontPixelSize READ fontPixelSize NOTIFY styleChanged)
    Q_PROPERTY(int fontWeight READ fontWeight NOTIFY styleChanged)
    Q_PROPERTY(double baseSize READ baseSize NOTIFY styleChanged)
    Q_PROPERTY(double largeSize READ largeSize NOTIFY styleChanged)
    Q_PROPERTY(bool hasMaterial READ hasMaterial NOTIFY styleChanged)
    Q_PROPERTY(bool glass READ glass NOTIFY styleChanged)
public:
    enum class Kind { widget, expanded };
    // Registers the values with the meta-object system, so QML can name them.
    Q_ENUM(Kind)

    explicit RichToolbarStyle(QObject* parent = nullptr);

    Kind kind() const { return kind_; }
    void setKind(Kind kind);
    bool transluscent() const { return transluscent_; }
    void setTransluscent(bool on);
    QColor lightYellow() const { return lightYellow_; }
    void setLightYellow(const QColor& color);
    QColor nonShockingWhite() const { return nonShockingWhite_; }
    void setNonShockingWhite(const QColor& color);

    double size() const;
    double cornerRadius() const;
    int fontPixelSize() const;
    int fontWeight() const;
    double baseSize() const;
    double largeSize() const;
    // Follows the kind alone; the glass switch plays no part here, only in glass().
    bool hasMaterial() const { return kind_ == Kind::widget; }
    // Glass slabs only for the widget look with the glass look on.
    bool glass() const { return transluscent_ && hasMaterial(); }

    Q_INVOKABLE QString sizeIcon(double fontSize) const;
    Q_INVOKABLE double toggledSize(double fontSize) const;
    Q_INVOKABLE QColor foreground(bool active) const;
    Q_INVOKABLE QColor background(bool hovering, bool active) const;

Q_SIGNALS:
    // Sent after the new value is stored, so a listener that reads the getters sees the new style.
    void styleChanged();

private:
    Kind kind_ = Kind::widget;
    // Keeps its value while the kind is expanded, so glass() turns true again by itself when the
    // kind returns to widget.
    bool transluscent_ = true;
    // An invalid QColor until a caller sets it; foreground(true) hands it out as it is in the
    // widget kind.
    QColor lightYellow_;
    QColor nonShockingWhite_;
};

} // namespace tarvik
