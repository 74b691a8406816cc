#pragma once

#include "../fake_now_playing.h"
#include "media/application_icons.h"
#include "media/media_views.h"
#include "platform/haptics.h"

#include <QObject>
#include <QStringList>

#include <atomic>

namespace tarvik::testing {

// The shared model and the views' collaborators, built on fakes; what the program's
// composition root does with the real services. QML reaches it as `MediaTest`.
class MediaViewsRig : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool hapticsOff MEMBER hapticsOff)
public:
    static MediaViewsRig& instance();

    // The commands the player received, oldest first.
    Q_INVOKABLE QStringList commands() const;
    Q_INVOKABLE int haptics() const { return haptics_.count; }
    Q_INVOKABLE void setPlaying(bool playing);
    // A new track whose cover is one colour (none when the colour is invalid), on `album`.
    Q_INVOKABLE void sendTrack(const QString& title, const QColor& cover, const QString& album = QString(),
                               double durationSeconds = -1, const QString& appId = QString());
    // The player went: the model holds its placeholder.
    Q_INVOKABLE void sendNothing();
    Q_INVOKABLE void clear();
    // The applications that report what they play, by desktop id; the model hears of them
    // with the next track.
    Q_INVOKABLE void setSources(const QStringList& desktopIds);
    // Moves the views' virtual clock on.
    Q_INVOKABLE void advance(double seconds) { scheduler_.advance(seconds); }
    // Whether an application icon was ever looked up on the GUI thread.
    Q_INVOKABLE bool iconsReadOnGuiThread() const { return lookup_.onGuiThread; }

    MediaManager& model() { return *model_; }
    MediaViews& views() { return *views_; }

    bool hapticsOff = false;

private:
    MediaViewsRig();

    class CountingHaptics final : public Haptics {
    public:
        void performLevelChange() override { ++count; }
        void performAlignment() override {}
        int count = 0;
    };

    // Ids under "org.none." have no icon; any other id has a green one.
    class GreenIcons final : public ApplicationLookup {
    public:
        QImage icon(const QString& desktopId) const override;
        mutable std::atomic<bool> onGuiThread{false};
    };

    FakeScheduler scheduler_;
    FakeNowPlayingService service_{scheduler_};
    GreenIcons lookup_;
    ApplicationIconCache icons_{lookup_, QImage()};
    CountingHaptics haptics_;
    std::unique_ptr<MediaManager> model_;
    std::unique_ptr<MediaViews> views_;
};

} // namespace tarvik::testing
