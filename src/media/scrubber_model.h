#pragma once

#include "platform/scheduler.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace tarvik {

class MediaManager;
class MediaViews;

// "m:ss" of whole seconds, minutes not wrapped into hours; negative or not a number: "0:00".
QString scrubberTimeText(double seconds);

// The Nook player's scrubber: the shown position follows playback once a second while
// `active`, or the user's drag; a release seeks once and lets playback show again 0.4 s
// later, unless a new drag has begun meanwhile.
class ScrubberModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_MOC_INCLUDE("media/media_manager.h")
    Q_MOC_INCLUDE("media/media_views.h")
    Q_PROPERTY(tarvik::MediaManager* manager READ manager WRITE setManager NOTIFY inputsChanged)
    Q_PROPERTY(tarvik::MediaViews* views READ views WRITE setViews NOTIFY inputsChanged)
    Q_PROPERTY(bool active READ active WRITE setActive NOTIFY inputsChanged)
    Q_PROPERTY(double position READ position NOTIFY positionChanged)
    Q_PROPERTY(QString positionText READ positionText NOTIFY positionChanged)
public:
    static constexpr double clearDelay = 0.4;

    explicit ScrubberModel(QObject* parent = nullptr);
    ~ScrubberModel() override;

    MediaManager* manager() const { return manager_; }
    void setManager(MediaManager* manager);
    MediaViews* views() const { return views_; }
    void setViews(MediaViews* views);
    bool active() const { return active_; }
    void setActive(bool active);
    double position() const { return position_; }
    QString positionText() const { return scrubberTimeText(position_); }

    Q_INVOKABLE QString timeText(double seconds) const { return scrubberTimeText(seconds); }
    // The slider moved under the pointer to `seconds`.
    Q_INVOKABLE void drag(double seconds);
    // The pointer let go: one seek to the dragged position, none without a drag.
    Q_INVOKABLE void release();

Q_SIGNALS:
    void inputsChanged();
    void positionChanged();

private:
    void refresh();
    void armTick();
    void cancel(Scheduler::Handle& handle);
    Scheduler* scheduler() const;

    QPointer<MediaManager> manager_;
    QPointer<MediaViews> views_;
    bool active_ = false;
    std::optional<double> dragPosition_;
    bool dragged_ = false; // since the last release
    double position_ = 0;
    std::uint64_t dragToken_ = 0;
    Scheduler::Handle tick_ = Scheduler::kNoHandle;
    Scheduler::Handle clear_ = Scheduler::kNoHandle;
};

} // namespace tarvik
