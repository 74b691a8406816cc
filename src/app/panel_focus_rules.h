#pragma once

#include <QMetaObject>
#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QRect>
#include <QRectF>

#include <functional>
#include <optional>

class QQuickItem;
class QUuid;

namespace tarvik {

class ForceFocusableWindow;
class GlobalInputMonitor;
class Scheduler;
class TarvikState;
struct AnimationSpec;

// The keyboard, editing and dismissal rules of one screen's panel: when the panel takes
// and gives back the keyboard, when it covers the screen for widget editing, and when
// the open notch closes because the user works elsewhere. Installs itself into the panel,
// its state and the input monitor on construction; tearDown() (or destruction) removes it.
// Everything it is given is held weakly.
class PanelFocusRules : public QObject {
    Q_OBJECT
public:
    // `isEditingText` and `setEditingText` read and write the panel's root view; they must
    // hold it weakly. `isTrackingContextMenu` may be empty (no menu is ever tracked) and so
    // may `monitor` (no outside clicks are seen).
    PanelFocusRules(ForceFocusableWindow* window, TarvikState* state, const QRectF& screenFrame,
                    std::function<bool()> isTrackingContextMenu, GlobalInputMonitor* monitor, Scheduler& scheduler,
                    std::function<bool()> isEditingText, std::function<void(bool)> setEditingText,
                    QObject* parent = nullptr);
    ~PanelFocusRules() override;

    // Root-view actions. The kit id is not needed: each panel has its own rules.
    void enableTextEditingForWindowWith(const QUuid& kitId);
    void updateEditingTextStateFor(const QUuid& kitId, bool editing);
    void resignFirstResponder();

    // Removes everything installed; afterwards every entry point does nothing.
    void tearDown();
    bool isTornDown() const { return tornDown_; }

    // The animation the notch closes in, for the look chosen in the settings right now.
    static AnimationSpec closeAnimation();

    // The panel's frame from before widget editing, while it edits.
    const std::optional<QRect>& savedFrame() const { return savedFrame_; }

private:
    void editingChanged(bool editing);
    void mousePassthroughChanged(bool passthrough);
    bool cancelOperation();
    void firstResponderChanged(QQuickItem* item);
    void panelResignedKey();
    void mouseDown(QPoint globalPos, Qt::MouseButton button);

    bool hasHostingView() const;
    bool trackingContextMenu() const;
    void closeNotch();

    QPointer<ForceFocusableWindow> window_;
    QPointer<TarvikState> state_;
    const QRectF screenFrame_;
    std::function<bool()> isTrackingContextMenu_;
    Scheduler& scheduler_;
    std::function<bool()> isEditingText_;
    std::function<void(bool)> setEditingText_;

    std::optional<QRect> savedFrame_;
    QMetaObject::Connection resignKeyObserver_;
    QMetaObject::Connection outsideClickMonitor_;
    bool tornDown_ = false;
};

} // namespace tarvik
