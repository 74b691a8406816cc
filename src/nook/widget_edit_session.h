#pragma once

#include "nook/nook_rules.h"
#include "platform/scheduler.h"
#include "ui-kit/motion/animation_spec.h"
#include "ui-kit/motion/animation_transaction.h"

#include <QObject>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QStringList>
#include <QVariantList>

#include <functional>
#include <optional>
#include <vector>

namespace tarvik {

class UserDefaults;
class WidgetEditSession;

// The pose of the floating copy of a dragged widget. Each change keeps the animation it was
// made in (its session's), for the views to fly there.
class WidgetEditCursor : public QObject {
    Q_OBJECT
    Q_PROPERTY(QPointF translation READ translation NOTIFY translationChanged)
    Q_PROPERTY(double scale READ scale NOTIFY scaleChanged)
    Q_PROPERTY(double opacity READ opacity NOTIFY opacityChanged)
    Q_PROPERTY(double chrome READ chrome NOTIFY chromeChanged)
public:
    explicit WidgetEditCursor(WidgetEditSession& session);

    QPointF translation() const { return translation_; }
    double scale() const { return scale_; }
    double opacity() const { return opacity_; }
    double chrome() const { return chrome_; }

    void setTranslation(QPointF v);
    void setScale(double v);
    void setOpacity(double v);
    void setChrome(double v);
    void toRest();

    // The animation of the latest change, read before its notification.
    const AnimationSpec& lastAnimation() const;

Q_SIGNALS:
    void translationChanged();
    void scaleChanged();
    void opacityChanged();
    void chromeChanged();

private:
    template <class T>
    bool store(T& field, const T& value, void (WidgetEditCursor::*changed)());

    WidgetEditSession& session_;
    QPointF translation_;
    double scale_ = 1;
    double opacity_ = 1;
    double chrome_ = 1;
};

// The running widget edit mode of one screen's Nook. It exists only while editing: it
// proposes where a dragged widget would land, poses its floating copy, and writes the new
// order when the drop's flight is over.
class WidgetEditSession : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool hasDrag READ hasDrag NOTIFY draggedChanged)
    Q_PROPERTY(QString draggedWidget READ draggedWidget NOTIFY draggedChanged)
    Q_PROPERTY(bool draggedFromNook READ draggedFromNook NOTIFY draggedChanged)
    Q_PROPERTY(QRectF draggedRect READ draggedRect NOTIFY draggedChanged)
    Q_PROPERTY(QSizeF draggedSize READ draggedSize NOTIFY draggedChanged)
    Q_PROPERTY(int proposedNookIndex READ proposedNookIndexOrNone NOTIFY proposedNookIndexChanged)
    Q_PROPERTY(bool isReleasing READ isReleasing NOTIFY isReleasingChanged)
    Q_PROPERTY(bool isCommitting READ isCommitting NOTIFY isCommittingChanged)
    Q_PROPERTY(bool hasHeldLayout READ hasHeldLayout NOTIFY heldLayoutChanged)
    Q_PROPERTY(QStringList heldLayout READ heldLayoutNames NOTIFY heldLayoutChanged)
    Q_PROPERTY(tarvik::WidgetEditCursor* cursor READ cursor CONSTANT)
    Q_PROPERTY(bool hidingWidgets READ hidingWidgets NOTIFY hidingWidgetsChanged)
    Q_PROPERTY(tarvik::AnimationSpec lastAnimation READ lastAnimation NOTIFY lastAnimationChanged)
public:
    struct DraggedWidget {
        NookWidget widget;
        bool fromNook = false;
        QRectF rect;
        QSizeF sizePoints;
        bool operator==(const DraggedWidget&) const = default;
    };

    // `levelChange` plays the index-change haptic; it decides itself whether haptics are on.
    WidgetEditSession(Scheduler& scheduler, UserDefaults& store, std::function<void()> levelChange,
                      QObject* parent = nullptr);
    ~WidgetEditSession() override;

    // Drags under this many points from their start keep a Nook widget in its own slot.
    static constexpr double kClickSlop = 3.0;
    static constexpr double kCommitDelay = 0.36;
    static constexpr double kHoldDuration = 0.5;
    static constexpr double kCloseDelay = 0.2;
    // The springs of a change of the proposed slot, a release flight and an animated commit.
    static AnimationSpec indexAnimation() { return AnimationSpec::of({0.25, 1.0}); }
    static AnimationSpec flightAnimation() { return AnimationSpec::of({0.3, 1.0}); }
    static AnimationSpec commitAnimation() { return AnimationSpec::of({0.5, 1.0}); }

    const std::optional<DraggedWidget>& dragged() const { return dragged_; }
    bool hasDrag() const { return dragged_.has_value(); }
    QString draggedWidget() const { return dragged_ ? nook::nameOf(dragged_->widget) : QString(); }
    bool draggedFromNook() const { return dragged_ && dragged_->fromNook; }
    QRectF draggedRect() const { return dragged_ ? dragged_->rect : QRectF(); }
    QSizeF draggedSize() const { return dragged_ ? dragged_->sizePoints : QSizeF(); }
    std::optional<int> proposedNookIndex() const { return proposedNookIndex_; }
    int proposedNookIndexOrNone() const { return proposedNookIndex_.value_or(-1); }
    bool isReleasing() const { return isReleasing_; }
    bool isCommitting() const { return isCommitting_; }
    const std::optional<std::vector<NookWidget>>& heldLayout() const { return heldLayout_; }
    bool hasHeldLayout() const { return heldLayout_.has_value(); }
    QStringList heldLayoutNames() const { return heldLayout_ ? nook::namesOf(*heldLayout_) : QStringList(); }
    WidgetEditCursor* cursor() const { return cursor_; }
    // The animation of the latest change the views were told about (none: at once).
    const AnimationSpec& lastAnimation() const { return animation_.latest(); }
    Scheduler& scheduler() const { return scheduler_; }
    QRectF placeholderRect() const { return placeholderRect_; }
    const std::vector<double>& slotWidths() const { return slotWidths_; }

    void beginDrag(NookWidget widget, bool fromNook, const std::vector<NookWidget>& layout, QRectF rect);
    Q_INVOKABLE void beginDrag(const QString& widget, bool fromNook, const QStringList& layout, QRectF rect);
    Q_INVOKABLE void updateDrag(QPointF location, QPointF translation, double containerWidth);
    void releaseDrag(std::function<void()> commit);
    // The drop of a Nook widget: reordered to the proposed slot, or removed outside the zone.
    Q_INVOKABLE void releaseNookDrag();
    // The drop of a catalogue tile: added at the proposed slot unless already listed.
    Q_INVOKABLE void releaseCatalogDrag();
    // Writes `layout` as the Nook's order unless it is already stored, and shows it 0.5 s.
    void holdLayout(const std::vector<NookWidget>& layout);
    Q_INVOKABLE void releaseHeldLayout();
    Q_INVOKABLE void flushPendingCommit();
    // The placeholder's frame; ignored while a flight is under way.
    Q_INVOKABLE void setPlaceholderRect(QRectF rect);
    // The editor's close button or sheet: the pending drop is written, the tiles leave, and
    // 0.2 s later `closeFinished` asks the view to end editing. Later requests do nothing.
    Q_INVOKABLE void requestClose();
    bool hidingWidgets() const { return hidingWidgets_; }

    // For the editor's views, read from the store now: the catalogue's rows (each entry
    // `widget`, `index`, `width`), a kind's size in the row, and the previews' height.
    Q_INVOKABLE QVariantList catalogRows() const;
    Q_INVOKABLE QSizeF widgetSize(const QString& widget) const;
    Q_INVOKABLE double previewHeight() const;

Q_SIGNALS:
    void draggedChanged();
    void proposedNookIndexChanged();
    void isReleasingChanged();
    void isCommittingChanged();
    void heldLayoutChanged();
    void hidingWidgetsChanged();
    void closeFinished();
    void lastAnimationChanged();

private:
    friend class WidgetEditCursor;
    void noteAnimation();
    void setDragged(std::optional<DraggedWidget> d);
    void setProposedNookIndex(std::optional<int> i);
    void setIsReleasing(bool v);
    void setIsCommitting(bool v);
    void beginRelease(std::function<void()> commit, bool animated);
    void completeRelease(const std::function<void()>& commit);
    void reset();
    std::vector<NookWidget> storedOrder() const;

    Scheduler& scheduler_;
    UserDefaults& store_;
    std::function<void()> levelChange_;
    AnimationTransaction<AnimationSpec> animation_;
    WidgetEditCursor* cursor_;
    std::optional<DraggedWidget> dragged_;
    std::optional<int> proposedNookIndex_;
    bool isReleasing_ = false;
    bool isCommitting_ = false;
    std::optional<std::vector<NookWidget>> heldLayout_;
    std::vector<double> slotWidths_;
    std::vector<NookWidget> candidates_;
    std::optional<int> ownSlot_; // a Nook widget's index among the candidates it left
    QRectF placeholderRect_;
    std::function<void()> pendingCommit_;
    bool pendingCommitIsAnimated_ = false;
    Scheduler::Handle commitWorkItem_ = Scheduler::kNoHandle;
    Scheduler::Handle layoutReleaseWorkItem_ = Scheduler::kNoHandle;
    Scheduler::Handle committingEnd_ = Scheduler::kNoHandle;
    Scheduler::Handle closeWorkItem_ = Scheduler::kNoHandle;
    bool hidingWidgets_ = false;
};

} // namespace tarvik
