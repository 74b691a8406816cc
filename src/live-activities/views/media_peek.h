#pragma once

#include "media/media_manager.h"
#include "panel/tarvik_state.h"
#include "platform/scheduler.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace tarvik {

// The media item's quick peeks: the track's title and artist while the cover or the notch's
// left wing is hovered (cleared a moment after both are left), and for a while after the
// title changes. Its pending steps go with it.
class MediaPeekController : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(tarvik::TarvikState* state READ state WRITE setState NOTIFY inputsChanged)
    Q_PROPERTY(tarvik::MediaManager* model READ model WRITE setModel NOTIFY inputsChanged)
    Q_PROPERTY(bool enableQuickPeek MEMBER enableQuickPeek_ NOTIFY inputsChanged)
    Q_PROPERTY(bool quickPeekEvent MEMBER quickPeekEvent_ NOTIFY inputsChanged)
    Q_PROPERTY(bool directHover READ directHover WRITE setDirectHover NOTIFY inputsChanged)
public:
    static constexpr double kHoverExitDelay = 0.15;
    static constexpr double kTitlePeekDuration = 2.5;

    explicit MediaPeekController(QObject* parent = nullptr);
    ~MediaPeekController() override;

    // The steps' clock; the media views' scheduler unless set.
    void setScheduler(Scheduler* scheduler);

    TarvikState* state() const { return state_; }
    void setState(TarvikState* state);
    MediaManager* model() const { return model_; }
    void setModel(MediaManager* model);
    bool directHover() const { return directHover_; }
    void setDirectHover(bool hovering);
    void setEnableQuickPeek(bool enable) { enableQuickPeek_ = enable; }
    void setQuickPeekEvent(bool enable) { quickPeekEvent_ = enable; }

    bool peekHovering() const { return peekHovering_; }
    bool clearPending() const;
    bool titleTimerPending() const;

Q_SIGNALS:
    void inputsChanged();

private:
    void updatePeekHover();
    void trackChanged();
    void showMediaPeeks();
    void clearPeeks();
    Scheduler* scheduler();

    QPointer<TarvikState> state_;
    QPointer<MediaManager> model_;
    QPointer<Scheduler> scheduler_;
    QString lastTitle_;
    bool enableQuickPeek_ = false;
    bool quickPeekEvent_ = false;
    bool directHover_ = false;
    bool peekHovering_ = false;
    Scheduler::Handle hoverExitWork_ = Scheduler::kNoHandle;
    Scheduler::Handle quickPeekTimer_ = Scheduler::kNoHandle;
};

} // namespace tarvik
