#pragma once

#include "widgets/todo-mirror-shortcuts/camera_manager.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <cstdint>
#include <memory>

class QVideoSink;

namespace tarvik {

class UserDefaults;

// One mirror tile: placeholder, spinner while its session starts, then the live picture.
// The tile owns one session of the camera manager under its own identifier. A start that
// does not capture (no camera, no access, camera gone) returns the tile to its
// placeholder; a session whose camera goes away does too.
class MirrorWidgetModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(Mode mode READ mode NOTIFY modeChanged)
    Q_PROPERTY(QString modeName READ modeName NOTIFY modeChanged)
    Q_PROPERTY(bool animatesMode READ animatesMode NOTIFY modeChanged)
    Q_PROPERTY(QString widgetID READ widgetID CONSTANT)
    Q_PROPERTY(bool isSettingsPreview READ isSettingsPreview WRITE setIsSettingsPreview NOTIFY isSettingsPreviewChanged)
    Q_PROPERTY(bool isEditing READ isEditing WRITE setIsEditing NOTIFY isEditingChanged)
    Q_PROPERTY(QObject* videoSink READ videoSink WRITE setVideoSink NOTIFY videoSinkChanged)
    Q_PROPERTY(bool mirrored READ mirrored NOTIFY mirroredChanged)
    Q_PROPERTY(tarvik::CameraManager* manager READ manager WRITE setManager NOTIFY managerChanged)
public:
    enum class Mode { stopped, loading, mirroring };
    Q_ENUM(Mode)

    // The installed settings store; the manager comes from the panel's environment.
    explicit MirrorWidgetModel(QObject* parent = nullptr);
    MirrorWidgetModel(CameraManager* manager, UserDefaults* store, QObject* parent = nullptr);
    ~MirrorWidgetModel() override;

    Mode mode() const { return mode_; }
    // "stopped", "loading" or "mirroring", for QML.
    QString modeName() const;
    bool animatesMode() const { return animatesMode_; }
    QString widgetID() const { return widgetID_; }
    bool isSettingsPreview() const { return isSettingsPreview_; }
    void setIsSettingsPreview(bool preview);
    bool isEditing() const { return isEditing_; }
    // Entering edit mode stops a loading or mirroring tile (the preview ignores it).
    void setIsEditing(bool editing);
    QObject* videoSink() const;
    void setVideoSink(QObject* sink);
    bool mirrored() const { return mirrored_; }
    CameraManager* manager() const { return manager_; }
    void setManager(CameraManager* manager);

    // A click on the tile in the Nook: start, or stop; nothing while loading.
    Q_INVOKABLE void toggleMirroring();
    Q_INVOKABLE void appeared();
    Q_INVOKABLE void disappeared();

Q_SIGNALS:
    void modeChanged();
    void isSettingsPreviewChanged();
    void isEditingChanged();
    void videoSinkChanged();
    void managerChanged();
    void mirroredChanged();

private:
    void setMode(Mode mode, bool animated);
    void startMirroring();
    void stop();

    QPointer<CameraManager> manager_;
    QList<QMetaObject::Connection> managerWatch_;
    QPointer<UserDefaults> store_; // weak: shared managers may outlive the services they were made with
    std::unique_ptr<QObject> settingsWatch_;
    QString widgetID_;
    Mode mode_ = Mode::stopped;
    bool animatesMode_ = false;
    bool isSettingsPreview_ = false;
    bool isEditing_ = false;
    bool mirrored_ = true;
    bool shown_ = false;
    // Moves on with every request: a completion of an older one changes nothing.
    std::uint64_t generation_ = 0;
    QPointer<QVideoSink> sink_;
};

} // namespace tarvik
