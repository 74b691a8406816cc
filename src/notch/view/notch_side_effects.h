#pragma once

#include "panel/tarvik_state.h"
#include "platform/scheduler.h"
#include "settings-model/model_enums.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <optional>
#include <set>

namespace tarvik {

class NotchViewModel;
class PanelEnvironment;
class UserDefaults;

// Ties one panel to work outside its views: the version check when the content appears,
// the introduction, the fine-tuning preview, the spring-back of presses and pulls, the
// drop-target haptic, the media source hand-off and the calendar reload. The volume and
// brightness keys are the HUD's own side effect.
class NotchSideEffects : public QObject {
    Q_OBJECT
public:
    struct Collaborators {
        Scheduler* scheduler = nullptr;
        UserDefaults* store = nullptr;                        // "intro", "lastVersionNumber", live activities
        std::function<QString()> runningVersion;              // none or empty: "0"
        std::function<void()> backgroundUpdateCheck;         // none: no updater
        std::function<void()> haptic;                        // the level-change pattern
        std::function<void(MediaSource)> handOffMediaSource; // sets the media model's source and restarts it
        std::function<void()> reloadCalendar;
    };

    // The side effects of the panel whose pointer model, state and environment are given.
    NotchSideEffects(NotchViewModel& model, TarvikState& state, PanelEnvironment& env, Collaborators c,
                     QObject* parent = nullptr);
    ~NotchSideEffects() override;

    static constexpr double kPreviewLinger = 2.0;
    static constexpr double kSpringBackQuiet = 0.05;

    // The panel's content appeared: update check, version bookkeeping and the
    // introduction's first run.
    void appear();

    // Whether two version texts differ in their major or minor part. After a change the
    // what's-new page is shown, and it records the version once on screen; a first run
    // records it at once.
    static bool versionChanged(const QString& stored, const QString& running);

private:
    void checkVersionChange();
    void introChanged(bool oldValue, bool newValue);
    void applyIntro(bool on);
    void refreshDisabledState();
    void fineTuneChanged(bool width);
    void followDropTarget();
    void settingsChanged();

    QPointer<NotchViewModel> model_;
    QPointer<TarvikState> state_;
    QPointer<PanelEnvironment> env_;
    Collaborators c_;
    bool appeared_ = false;
    std::optional<bool> intro_;
    std::optional<QString> hoveredDrop_;
    // The settings seen last, to tell which of them changed.
    double widthFineTune_ = 0.0;
    double heightFineTune_ = 0.0;
    MediaSource mediaSource_ = MediaSource::systemWide;
    std::set<LiveActivity> enabledActivities_;
    // Only the latest introduction change applies: an earlier, longer delay must not undo it.
    quint64 introChange_ = 0;
    Debouncer widthLinger_;
    Debouncer heightLinger_;
    Debouncer panSpringBack_;
    Debouncer scaleSpringBack_;
};

} // namespace tarvik
