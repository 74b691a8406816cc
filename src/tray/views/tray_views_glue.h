#pragma once

#include <QObject>
#include <QPointF>
#include <QQuickImageProvider>
#include <QQuickPaintedItem>
#include <QSizeF>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

class QJSEngine;
class QQmlEngine;

namespace tarvik {

// The rules the tray's views bind to.
class TrayViews : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    static TrayViews* create(QQmlEngine*, QJSEngine*);

    // The name a tile shows: fitted to two lines in the glass look, the stored short name
    // in the classic look; control characters shown as U+FFFD.
    Q_INVOKABLE QString tileName(const QString& name, const QString& nameTruncated, bool transluscent) const;
    Q_INVOKABLE QVariantMap look(bool transluscent) const;
    // outline: {bubbleSize, origin, inset, notchSize} or undefined in the classic look.
    Q_INVOKABLE QSizeF pageSize(double columns, const QVariant& outline, double offeredWidth) const;
    // The height the rename text needs at `width`, never less than one line.
    Q_INVOKABLE double renameFieldHeight(const QString& text, double width, double fontSize) const;
    Q_INVOKABLE double lineHeight(double fontSize) const;
    // The typed text without line breaks, and where the caret goes after taking them out.
    Q_INVOKABLE QString withoutLineBreaks(const QString& text) const;
    Q_INVOKABLE int caretAfterLineBreaks(const QString& text, int caret) const;
    // The drop area's row for its setting's cells; each target's width in a row of `count`.
    Q_INVOKABLE QSizeF dropAreaSize(double columns, double rows) const;
    Q_INVOKABLE double dropTargetWidth(double rowWidth, int count) const;
    // The badge of a dragged file while others are selected with it: "+" and how many
    // others; empty with one or none selected.
    Q_INVOKABLE QString selectionBadge(QObject* tray) const;
    // The theme's icons and the tray's thumbnails under "image://trayfiles/".
    static void installImageProvider(QQmlEngine& engine);

private:
    using QObject::QObject;
};

// The page's outline, drawn dashed (`dashed`) or filled (a clip mask), in the classic
// look a rounded rectangle, in the glass look the bubble's tray outline bent by `pull`.
class TrayOutlineItem : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QVariant glassOutline READ glassOutline WRITE setGlassOutline NOTIFY changed)
    Q_PROPERTY(QPointF pull READ pull WRITE setPull NOTIFY changed)
    Q_PROPERTY(bool dashed READ dashed WRITE setDashed NOTIFY changed)
    Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY changed)
    // The page's rectangle inside this item; empty: the whole item. The outline may reach
    // past the page (the glass bubble's is drawn unclipped), so the item can be larger.
    Q_PROPERTY(QRectF page READ page WRITE setPage NOTIFY changed)
public:
    explicit TrayOutlineItem(QQuickItem* parent = nullptr);
    QVariant glassOutline() const { return glassOutline_; }
    void setGlassOutline(const QVariant& outline);
    QPointF pull() const { return pull_; }
    void setPull(QPointF pull);
    bool dashed() const { return dashed_; }
    void setDashed(bool dashed);
    QColor color() const { return color_; }
    void setColor(const QColor& color);
    QRectF page() const { return page_; }
    void setPage(const QRectF& page);
    void paint(QPainter* painter) override;

Q_SIGNALS:
    void changed();

private:
    QVariant glassOutline_;
    QPointF pull_;
    bool dashed_ = true;
    QColor color_ = Qt::white;
    QRectF page_;
};

// Watches the presses of its window: one outside its parent (the tray's row) calls
// `outsideClick`. It never takes a press itself.
class TrayOutsideClickCatcher : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT
public:
    explicit TrayOutsideClickCatcher(QQuickItem* parent = nullptr);
    ~TrayOutsideClickCatcher() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

Q_SIGNALS:
    void outsideClick();

protected:
    void itemChange(ItemChange change, const ItemChangeData& value) override;

private:
    QPointer<QQuickWindow> watched_;
};

} // namespace tarvik
