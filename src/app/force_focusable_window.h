#pragma once

#include <QPointer>
#include <QPolygonF>
#include <QRegion>
#include <QQuickWindow>
#include <QSet>
#include <QString>

#include <functional>
#include <optional>

class QQuickItem;

namespace tarvik {

class FocusBackend;
class InputRegion;
class PanelWindowHints;
class Scheduler;

// The borderless panel a screen's notch is drawn in. It refuses the keyboard unless text
// in it claims it or a component holds it by name, hands the keyboard back when that need
// ends, and lets clicks pass through everywhere but the notch while passthrough is on.
class ForceFocusableWindow : public QQuickWindow {
    Q_OBJECT
    Q_PROPERTY(bool textClaimsKey READ textClaimsKey WRITE setTextClaimsKey NOTIFY textClaimsKeyChanged)
    // Window coordinates; the only place that takes clicks while passthrough is on.
    Q_PROPERTY(QPolygonF hitArea READ hitArea WRITE setHitArea NOTIFY hitAreaChanged)

public:
    static inline const QString kEditorHold = QStringLiteral("editor");
    static inline const QString kTrayRenameHold = QStringLiteral("trayRename");

    ForceFocusableWindow(FocusBackend& focus, InputRegion& inputRegion, PanelWindowHints& hints,
                         Scheduler& scheduler, QWindow* parent = nullptr);
    ~ForceFocusableWindow() override;

    // Asked first when Escape is pressed; true means handled.
    std::function<bool()> cancelOperationCb;
    // Told about the new focus item (none when focus is dropped).
    std::function<void(QQuickItem*)> firstResponderCb;

    std::optional<bool> lastAppliedEDR() const { return lastAppliedEDR_; }
    bool textClaimsKey() const { return textClaimsKey_; }
    void setTextClaimsKey(bool claims);
    const QSet<QString>& keyHolds() const { return keyHolds_; }
    double relinquishedAt() const { return relinquishedAt_; }
    bool relinquishScheduled() const { return relinquishScheduled_; }
    double claimedAt() const { return claimedAt_; }

    bool canBecomeKey() const;
    bool isKey() const;
    // Takes the keyboard when the window may have it and does not already.
    void makeKeyWindow();

    // Text that needs the keyboard: claim it, stamped now.
    Q_INVOKABLE void claimKeyForText();
    // A named hold keeps the keyboard until its release; releasing the last hold gives
    // the keyboard back.
    Q_INVOKABLE void holdKey(const QString& name);
    Q_INVOKABLE void releaseKeyHold(const QString& name);

    // Gives the keyboard back soon: on the next turn, then every 0.05 s while a button is
    // held anywhere or (without force) within 0.35 s of the last claim.
    Q_INVOKABLE void scheduleKeyRelinquish(bool force);
    void relinquishKey(bool force);
    void handKeyToSink();

    // Moves focus to `item` (none drops it to the window) and reports the change.
    void makeFirstResponder(QQuickItem* item);
    // The item that has the keyboard while the window is active, also while it is not:
    // the end of the focus chain, the content item when nothing in it has focus.
    QQuickItem* firstResponder() const;

    void applyEDR(bool on);
    void applyPassthroughTags(bool on);

    const QPolygonF& hitArea() const { return hitArea_; }
    void setHitArea(const QPolygonF& area);
    // What the panel draws (window coordinates). Without a compositing manager the window
    // shows only this and its hit area, open or closed, so it never paints black over the
    // desktop.
    const QRegion& drawnArea() const { return drawnArea_; }
    void setDrawnArea(const QRegion& region);
    // Whether a press at `globalPos` reaches this window rather than the one below.
    bool takesInputAt(const QPointF& globalPos) const;

    // The topmost item under `scenePos`, or the nearest editable text above it.
    QQuickItem* itemAt(const QPointF& scenePos) const;
    QQuickItem* editableTextItem(const QPointF& scenePos) const;
    // Text items are TextInput and TextEdit and what derives from them (TextField, TextArea).
    static bool isTextItem(const QObject* item);
    static bool isEditableText(const QObject* item);

Q_SIGNALS:
    void textClaimsKeyChanged();
    void hitAreaChanged();
    // The window lost the keyboard to another window; claims have been updated.
    void resignedKey();

protected:
    bool event(QEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void resignKeyWindow();
    void reportFirstResponder(QQuickItem* item);
    void reportFirstResponderIfChanged();
    void updateInputRegion();

    FocusBackend& focus_;
    InputRegion& inputRegion_;
    Scheduler& scheduler_;

    std::optional<bool> lastAppliedEDR_;
    bool textClaimsKey_ = false;
    QSet<QString> keyHolds_;
    double relinquishedAt_ = 0.0;
    bool relinquishScheduled_ = false;
    double claimedAt_ = 0.0;

    std::optional<bool> passthrough_;
    QPolygonF hitArea_;
    QRegion drawnArea_;
    // Qt's active focus item comes and goes with activation, which changes no focus; what
    // was last reported tells a real change apart.
    QPointer<QQuickItem> reportedFirstResponder_;
    bool reportingSuppressed_ = false;
};

} // namespace tarvik
