#pragma once

#include "notch/interaction/notch_mode.h"
#include "platform/scheduler.h"
#include "tray/early_file_drag_receiver.h"
#include "ui-kit/motion/animation_spec.h"
#include "ui-kit/motion/animation_transaction.h"
#include "ui-kit/motion/spring.h"

#include <QColor>
#include <QList>
#include <QObject>
#include <QPointF>
#include <QRectF>
#include <QString>
#include <QUuid>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <optional>
#include <set>

namespace tarvik {

class HapticFeedback;
class UserDefaults;
class WidgetEditSession;

// The volume or brightness level the notch shows in place of the system's overlay.
// Every indicator made gets its own id, so two of them are never equal.
struct Indicator {
    Q_GADGET
    Q_PROPERTY(QUuid id MEMBER id)
    Q_PROPERTY(tarvik::Indicator::Kind kind MEMBER kind)
    Q_PROPERTY(QVariant icon READ iconVariant)
    Q_PROPERTY(double value MEMBER value)
public:
    enum class Kind { brightness, volume };
    Q_ENUM(Kind)

    Indicator() = default;
    Indicator(Kind kind, double value, std::optional<QString> icon = std::nullopt);

    QUuid id = QUuid::createUuid();
    Kind kind = Kind::volume;
    std::optional<QString> icon; // a symbol name; none lets the view choose
    double value = 0.0;

    static QString rawValue(Kind kind);
    static std::optional<Kind> kindFromRawValue(const QString& raw);

    QVariant iconVariant() const;
    bool operator==(const Indicator&) const = default;
};

size_t qHash(const Indicator& indicator, size_t seed = 0) noexcept;

// The notch state of one screen: what the panel shows, the hidden flag, the indicator,
// the lock, quick peeks, page swaps and widget editing. Made by the screen's display
// kit and read by every view of its panel. Nothing of it is persisted.
class TarvikState : public QObject, public EarlyFileDragReceiver {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the screen's display kit")
    Q_MOC_INCLUDE("nook/widget_edit_session.h")

    Q_PROPERTY(bool hidden READ hidden WRITE setHidden NOTIFY hiddenChanged)
    Q_PROPERTY(quint64 hiddenTimer READ hiddenTimer NOTIFY hiddenTimerChanged)
    Q_PROPERTY(QVariant indicator READ qmlIndicator NOTIFY indicatorChanged)
    Q_PROPERTY(quint64 indicatorTimer READ indicatorTimer NOTIFY indicatorTimerChanged)
    Q_PROPERTY(bool locked READ locked WRITE setLocked NOTIFY lockedChanged)
    Q_PROPERTY(int earlyFileDragBeginCount READ earlyFileDragBeginCount WRITE setEarlyFileDragBeginCount NOTIFY
                   earlyFileDragBeginCountChanged)
    Q_PROPERTY(int earlyFileDragEndCount READ earlyFileDragEndCount WRITE setEarlyFileDragEndCount NOTIFY
                   earlyFileDragEndCountChanged)
    Q_PROPERTY(QVariant fileDragOutline READ qmlFileDragOutline WRITE setQmlFileDragOutline NOTIFY
                   fileDragOutlineChanged)
    Q_PROPERTY(QVariant openGlassScreenRect READ qmlOpenGlassScreenRect WRITE setQmlOpenGlassScreenRect NOTIFY
                   openGlassScreenRectChanged)
    Q_PROPERTY(QVariant lockedDragOutline READ qmlLockedDragOutline NOTIFY lockedDragOutlineChanged)
    Q_PROPERTY(bool pointerOverLeftWing READ pointerOverLeftWing WRITE setPointerOverLeftWing NOTIFY
                   pointerOverLeftWingChanged)
    Q_PROPERTY(bool isEditing READ isEditing WRITE setIsEditing NOTIFY isEditingChanged)
    Q_PROPERTY(tarvik::WidgetEditSession* editSession READ editSession NOTIFY editSessionChanged)
    Q_PROPERTY(bool editorPresentationActive READ editorPresentationActive NOTIFY editorPresentationActiveChanged)
    Q_PROPERTY(quint64 editorDismissWorkItem READ editorDismissWorkItem NOTIFY editorDismissWorkItemChanged)
    Q_PROPERTY(bool isTearingDown READ isTearingDown NOTIFY isTearingDownChanged)
    Q_PROPERTY(QVariant _quickPeek READ qmlQuickPeek NOTIFY _quickPeekChanged)
    Q_PROPERTY(tarvik::notch::Mode mode READ mode WRITE setMode NOTIFY modeChanged)
    Q_PROPERTY(double tabSwapDir READ tabSwapDir WRITE setTabSwapDir NOTIFY tabSwapDirChanged)
    Q_PROPERTY(int tabSwapToken READ tabSwapToken WRITE setTabSwapToken NOTIFY tabSwapTokenChanged)
    Q_PROPERTY(tarvik::AnimationSpec lastAnimation READ lastAnimation NOTIFY lastAnimationChanged)

public:
    using NotchMode = tarvik::NotchMode;

    static QString rawValue(NotchMode mode);
    static std::optional<NotchMode> notchModeFromRawValue(const QString& raw);

    // A short notice shown as a bubble in the closed notch.
    struct QuickPeek {
        QUuid id = QUuid::createUuid();
        std::optional<QString> icon; // a symbol name
        QString text;
        std::optional<QColor> iconColor;
        QPointF anchor{0.5, 0.5}; // unit point of the notch item the bubble hangs from

        bool operator==(const QuickPeek&) const = default;
    };
    using QuickPeeks = QList<QuickPeek>;

    // `store` holds the settings the state's timings follow; `haptics` plays the hide and
    // quick-peek haptic (none plays nothing).
    TarvikState(Scheduler& scheduler, UserDefaults& store, const HapticFeedback* haptics,
                QObject* parent = nullptr);
    ~TarvikState() override; // tears down first

    bool hidden() const { return hidden_; }
    void setHidden(bool hidden);
    Scheduler::Handle hiddenTimer() const { return hiddenTimer_; }

    const std::optional<Indicator>& indicator() const { return indicator_; }
    void setIndicator(const std::optional<Indicator>& indicator);
    Scheduler::Handle indicatorTimer() const { return indicatorTimer_; }

    bool locked() const { return locked_; }
    void setLocked(bool locked);

    int earlyFileDragBeginCount() const { return earlyFileDragBeginCount_; }
    void setEarlyFileDragBeginCount(int count);
    int earlyFileDragEndCount() const { return earlyFileDragEndCount_; }
    void setEarlyFileDragEndCount(int count);
    std::optional<QRectF> earlyFileDragOutline() const override { return fileDragOutline_; }
    void earlyFileDragBegan() override { setEarlyFileDragBeginCount(earlyFileDragBeginCount_ + 1); }
    void earlyFileDragEnded() override { setEarlyFileDragEndCount(earlyFileDragEndCount_ + 1); }

    // Screen rectangles reported by the notch view.
    const std::optional<QRectF>& fileDragOutline() const { return fileDragOutline_; }
    void setFileDragOutline(const std::optional<QRectF>& rect);
    const std::optional<QRectF>& openGlassScreenRect() const { return openGlassScreenRect_; }
    void setOpenGlassScreenRect(const std::optional<QRectF>& rect);

    // The area a notch held open covers, for windows that should keep clear of it.
    virtual std::optional<QRectF> lockedDragOutline() const;

    bool pointerOverLeftWing() const { return pointerOverLeftWing_; }
    void setPointerOverLeftWing(bool over);

    // The request flag of the widget edit mode: a change to true begins editing, a
    // change to false ends it.
    bool isEditing() const { return isEditing_; }
    void setIsEditing(bool editing);
    // Owned by the state; gone after editSessionChanged announces its replacement.
    WidgetEditSession* editSession() const { return editSession_; }
    bool editorPresentationActive() const { return editorPresentationActive_; }
    Scheduler::Handle editorDismissWorkItem() const { return editorDismissWorkItem_; }
    bool isTearingDown() const { return isTearingDown_; }

    // Set by the window manager. Called with true when editing begins and with false
    // once the editor's presentation has ended.
    std::function<void(bool)> editingChanged;
    // Set by the window manager; the panel's views call it with each passthrough decision.
    std::function<void(bool)> mousePassthroughChanged;

    virtual void beginEditing();
    virtual void endEditing();

    const std::optional<QuickPeeks>& _quickPeek() const { return quickPeek_; }
    // Shows those notices (an empty list stays an empty list), or none.
    void showQuickPeeks(const std::optional<QuickPeeks>& peeks);

    NotchMode mode() const { return mode_; }
    void setMode(NotchMode mode);

    double tabSwapDir() const { return tabSwapDir_; }
    void setTabSwapDir(double direction);
    int tabSwapToken() const { return tabSwapToken_; }
    void setTabSwapToken(int token);

    // Switches between the two open pages on the next main-loop turn, remembering the
    // direction until the page has settled.
    Q_INVOKABLE virtual void swapTab(tarvik::notch::Mode to, const tarvik::AnimationSpec& animation);
    Q_INVOKABLE virtual void clearTabSwapDirectionAfterSettle();

    // Stops every timer and pending step and returns the state to rest; the display
    // kit calls it before discarding the state.
    virtual void tearDown();

    // Makes `changes` inside `animation`: the views animate what they change.
    void withAnimation(const AnimationSpec& animation, const std::function<void()>& changes);
    // Ends widget editing: not editing, not locked, closed.
    void endWidgetEditing();
    // The widget editor closes itself: editing ends and the lock lets go, in the editor's
    // closing spring. Closing the notch is left to the caller.
    Q_INVOKABLE void closeWidgetEditor();

    // The animation of the latest change, none for a plain assignment.
    const AnimationSpec& lastAnimation() const { return animation_.latest(); }

    // The animations the state's own timed changes are made in.
    static AnimationSpec unhideAnimation();
    static AnimationSpec indicatorClearAnimation();
    static AnimationSpec quickPeekAnimation(bool transluscent);
    static AnimationSpec editorCloseAnimation(bool transluscent);

    QVariant qmlIndicator() const;
    QVariant qmlFileDragOutline() const;
    void setQmlFileDragOutline(const QVariant& rect);
    QVariant qmlOpenGlassScreenRect() const;
    void setQmlOpenGlassScreenRect(const QVariant& rect);
    QVariant qmlLockedDragOutline() const;
    QVariant qmlQuickPeek() const;

Q_SIGNALS:
    void hiddenChanged();
    void hiddenTimerChanged();
    void indicatorChanged();
    void indicatorTimerChanged();
    void lockedChanged();
    void earlyFileDragBeginCountChanged();
    void earlyFileDragEndCountChanged();
    void fileDragOutlineChanged();
    void openGlassScreenRectChanged();
    void lockedDragOutlineChanged();
    void pointerOverLeftWingChanged();
    void isEditingChanged();
    void editSessionChanged();
    void editorPresentationActiveChanged();
    void editorDismissWorkItemChanged();
    void isTearingDownChanged();
    void _quickPeekChanged();
    void modeChanged();
    void tabSwapDirChanged();
    void tabSwapTokenChanged();
    void lastAnimationChanged();

private:
    using AnimationScope = AnimationTransaction<AnimationSpec>::Scope;

    template <class T>
    bool store(T& field, const T& value, void (TarvikState::*changed)(), bool observed = true);
    void noteAnimation();
    void updateLockedDragOutline();

    void setHiddenTimer(Scheduler::Handle timer);
    void setIndicatorTimer(Scheduler::Handle timer);
    void setEditorDismissWorkItem(Scheduler::Handle item);
    void setEditorPresentationActive(bool active);
    void setEditSession(WidgetEditSession* session);
    void setQuickPeek(const std::optional<QuickPeeks>& peeks);
    void cancelDismissal();
    // A step owned by the state that tearDown() stops.
    void defer(double seconds, std::function<void()> step);

    Scheduler& scheduler_;
    UserDefaults& store_;
    const HapticFeedback* haptics_;

    bool hidden_ = false;
    Scheduler::Handle hiddenTimer_ = Scheduler::kNoHandle;
    std::optional<Indicator> indicator_;
    Scheduler::Handle indicatorTimer_ = Scheduler::kNoHandle;
    bool locked_ = false;
    int earlyFileDragBeginCount_ = 0;
    int earlyFileDragEndCount_ = 0;
    std::optional<QRectF> fileDragOutline_;
    std::optional<QRectF> openGlassScreenRect_;
    bool pointerOverLeftWing_ = false;
    bool isEditing_ = false;
    WidgetEditSession* editSession_ = nullptr;
    bool editorPresentationActive_ = false;
    Scheduler::Handle editorDismissWorkItem_ = Scheduler::kNoHandle;
    bool isTearingDown_ = false;
    std::optional<QuickPeeks> quickPeek_;
    NotchMode mode_ = NotchMode::closed;
    double tabSwapDir_ = 0.0;
    int tabSwapToken_ = 0;

    AnimationTransaction<AnimationSpec> animation_;
    std::optional<QRectF> announcedLockedDragOutline_;
    std::set<Scheduler::Handle> pendingSteps_;
};

size_t qHash(const TarvikState::QuickPeek& peek, size_t seed = 0) noexcept;

} // namespace tarvik
