/*
 * Runs the mode of one mirror tile: clicks, showing and hiding, edit mode and the manager's
 * signals become start and stop requests, and the answers set the mode. Each request takes a new
 * generation_ number, and an answer counts only while its number is the latest. If a start takes 1
 * and hiding the tile takes 2, the start's late answer is ignored and the stop's sets the mode. A
 * settings preview starts when shown, a Nook tile on a click.
 */
#include "mirror_widget_model.h"

#include "widgets/todo-mirror-shortcuts/widget_glue.h"
#include "settings-model/settings_key.h"
#include "settings-model/settings_keys.h"

#include <QUuid>
#include <QVideoSink>

namespace tarvik {

// There is no manager yet, so starts and stops do nothing until setManager() supplies one.
MirrorWidgetModel::MirrorWidgetModel(QObject* parent) : MirrorWidgetModel(nullptr, defaultWidgetStore(), parent)
{
}

MirrorWidgetModel::MirrorWidgetModel(CameraManager* manager, UserDefaults* store, QObject* parent)
    : QObject(parent),
      store_(store),
      settingsWatch_(std::make_unique<QObject>()),
      widgetID_(QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper())
{
    // Without a store, mirrored_ keeps its default of true.
    if (store_) {
        mirrored_ = mirrorCameraInputWhenAvailKey().read(*store_);
        mirrorCameraInputWhenAvailKey().follow(
            settingsWatch_.get(),
            [this](bool on) {
                if (on == mirrored_)
                    return;
                mirrored_ = on;
                Q_EMIT mirroredChanged();
            },
            false, *store_);
    }
    setManager(manager);
}

void MirrorWidgetModel::setManager(CameraManager* manager)
{
    if (manager == manager_)
        return;
    // A session with the old manager ends there.
    if (manager_ && mode_ != Mode::stopped)
        stop();
    for (const auto& c : std::as_const(managerWatch_))
        QObject::disconnect(c);
    managerWatch_.clear();
    // Null is allowed and detaches the tile. Setting a manager does not start a session by itself.
    manager_ = manager;
    Q_EMIT managerChanged();
    if (manager_) {
        managerWatch_ << connect(manager_, &CameraManager::sessionEnded, this, [this](const QString& key) {
            // The signal is sent for every widget's session, so the key has to be compared.
            if (key == widgetID_ && mode_ != Mode::stopped) {
                // Makes any answer still on its way out of date, so it cannot change the mode set
                // here.
                ++generation_;
                setMode(Mode::stopped, true);
            }
        });
        managerWatch_ << connect(manager_, &CameraManager::selectedDeviceChanged, this, [this] {
            // The preview follows the camera picked beside it; the Nook tile takes the new
            // camera at its next start.
            if (!isSettingsPreview_ || !shown_)
                return;
            setMode(Mode::loading, true);
            // No stop is needed first: the start uses the same widgetID, so the manager switches
            // the running session.
            startMirroring();
        });
    }
}

MirrorWidgetModel::~MirrorWidgetModel()
{
    // A hidden tile has already asked for its stop. An answer that arrives after destruction finds
    // a null QPointer.
    if (shown_)
        disappeared();
}

QString MirrorWidgetModel::modeName() const
{
    switch (mode_) {
    case Mode::stopped: return QStringLiteral("stopped");
    case Mode::loading: return QStringLiteral("loading");
    case Mode::mirroring: return QStringLiteral("mirroring");
    }
    return {};
}

void MirrorWidgetModel::setMode(Mode mode, bool animated)
{
    if (mode == mode_)
        return;
    mode_ = mode;
    // Set before the signal because mode and animatesMode share modeChanged. When the mode stays
    // the same, the earlier flag stays too.
    animatesMode_ = animated;
    Q_EMIT modeChanged();
}

void MirrorWidgetModel::setIsSettingsPreview(bool preview)
{
    if (preview == isSettingsPreview_)
        return;
    isSettingsPreview_ = preview;
    Q_EMIT isSettingsPreviewChanged();
}

void MirrorWidgetModel::setIsEditing(bool editing)
{
    if (editing == isEditing_)
        return;
    isEditing_ = editing;
    Q_EMIT isEditingChanged();
    // The mode changes once the stop is answered. Leaving edit mode does not start the tile again.
    if (editing && !isSettingsPreview_ && mode_ != Mode::stopped)
        stop();
}

QObject* MirrorWidgetModel::videoSink() const
{
    return sink_.get();
}

void MirrorWidgetModel::setVideoSink(QObject* sink)
{
    // An object that is not a QVideoSink counts as null. The sink is handed over only in
    // startMirroring(), so a new one is used from the next start.
    auto* videoSink = qobject_cast<QVideoSink*>(sink);
    if (videoSink == sink_)
        return;
    sink_ = videoSink;
    Q_EMIT videoSinkChanged();
}

void MirrorWidgetModel::toggleMirroring()
{
    if (!shown_ || isSettingsPreview_ || mode_ == Mode::loading)
        return;
    if (mode_ == Mode::mirroring) {
        // Set before stop() so that the change is animated; the stop's answer then finds the mode
        // already stopped and leaves animatesMode_ alone.
        setMode(Mode::stopped, true);
        stop();
        return;
    }
    setMode(Mode::loading, true);
    startMirroring();
}

// Leaves the mode alone until the answer. Callers that want the spinner set loading first; a
// preview started by appeared() goes straight from stopped to mirroring.
void MirrorWidgetModel::startMirroring()
{
    if (!manager_)
        return;
    const std::uint64_t generation = ++generation_;
    QPointer<MirrorWidgetModel> self(this);
    manager_->startSession(widgetID_, manager_->selectedDeviceID(), sink_, [self, generation](CameraManager::Outcome outcome) {
        if (!self || generation != self->generation_)
            return;
        self->setMode(outcome == CameraManager::Outcome::started ? Mode::mirroring : Mode::stopped, true);
    });
}

void MirrorWidgetModel::stop()
{
    if (!manager_)
        return;
    const std::uint64_t generation = ++generation_;
    QPointer<MirrorWidgetModel> self(this);
    manager_->stopSession(widgetID_, [self, generation] {
        if (self && generation == self->generation_)
            self->setMode(Mode::stopped, false);
    });
}

void MirrorWidgetModel::appeared()
{
    if (shown_)
        return;
    shown_ = true;
    // A Nook tile only becomes clickable here, as toggleMirroring() does nothing until shown_ is
    // set.
    if (isSettingsPreview_)
        startMirroring();
}

void MirrorWidgetModel::disappeared()
{
    if (!shown_)
        return;
    // Cleared before the stop, so a change of camera from here on does not restart a hidden
    // preview.
    shown_ = false;
    // Stopped whatever the mode: a start still on its way is ended by this later stop.
    stop();
}

} // namespace tarvik
