#pragma once

#include "panel/tarvik_state.h"

#include <QColor>
#include <QDateTime>
#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QSet>
#include <QSizeF>
#include <QUuid>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <memory>
#include <optional>

namespace tarvik {

class CameraManager;
class ExpandedNoteManager;
class PointerLocation;
class Scheduler;
class TouchpadContacts;
class Tray;
class UserDefaults;
class WelkorManager;

struct GeneralSettings;
struct LiveActivitiesSettings;
struct MediaLiveActivitySettings;
struct CalendarLiveActivitySettings;
struct NookSettings;
struct TraySettings;
struct DropAreaSettings;
struct GestureControlSettings;
struct MediaWidgetSettings;
struct ShortcutsWidgetSettings;
struct MirrorWidgetSettings;
struct CalendarWidgetSettings;
struct NotesWidgetSettings;
struct TodoListWidgetSettings;
struct QuickAppsWidgetSettings;
struct TimerWidgetSettings;
struct GlassSpotlightSettings;
struct LiquidGlassSettings;
struct NookWidgetSizes;
class ModelContext;
namespace NookGrid {
struct Point;
}

// The settings records a panel's views take from their environment: (type, entry,
// capitalised entry). Each follows the settings key named `<entry>Key()`.
#define TARVIK_ENVIRONMENT_RECORDS(X)                                                             \
    X(GeneralSettings, generalSettings, GeneralSettings)                                          \
    X(LiveActivitiesSettings, liveActivitiesSettings, LiveActivitiesSettings)                     \
    X(MediaLiveActivitySettings, mediaLiveActivitySettings, MediaLiveActivitySettings)            \
    X(CalendarLiveActivitySettings, calendarLiveActivitySettings, CalendarLiveActivitySettings)   \
    X(NookSettings, nookSettings, NookSettings)                                                   \
    X(TraySettings, traySettings, TraySettings)                                                   \
    X(DropAreaSettings, dropAreaSettings, DropAreaSettings)                                       \
    X(GestureControlSettings, gestureControlSettings, GestureControlSettings)                     \
    X(MediaWidgetSettings, mediaWidgetSettings, MediaWidgetSettings)                              \
    X(ShortcutsWidgetSettings, shortcutsWidgetSettings, ShortcutsWidgetSettings)                  \
    X(MirrorWidgetSettings, mirrorWidgetSettings, MirrorWidgetSettings)                           \
    X(CalendarWidgetSettings, calendarWidgetSettings, CalendarWidgetSettings)                     \
    X(NotesWidgetSettings, notesWidgetSettings, NotesWidgetSettings)                              \
    X(TodoListWidgetSettings, todoListWidgetSettings, TodoListWidgetSettings)                     \
    X(QuickAppsWidgetSettings, quickAppsWidgetSettings, QuickAppsWidgetSettings)                  \
    X(TimerWidgetSettings, timerWidgetSettings, TimerWidgetSettings)                              \
    X(GlassSpotlightSettings, glassSpotlightSettings, GlassSpotlightSettings)                     \
    X(LiquidGlassSettings, liquidGlassSettings, LiquidGlassSettings)                              \
    X(LiquidGlassSettings, secondaryGlassSettings, SecondaryGlassSettings)                        \
    X(LiquidGlassSettings, floatablesGlassSettings, FloatablesGlassSettings)                      \
    X(LiquidGlassSettings, selectorsGlassSettings, SelectorsGlassSettings)                        \
    X(LiquidGlassSettings, trackGlassSettings, TrackGlassSettings)

// Where an environment's shared objects come from while no one set them on it, and the
// clock `getNow` reads while no action was set. Each provider is asked on every read (the
// program's providers make their object once, on first read); a missing one gives null.
struct EnvironmentDefaults {
    std::function<TarvikState*()> tarvik;
    std::function<CameraManager*()> cameraManager;
    std::function<Tray*()> tray;
    std::function<ExpandedNoteManager*()> expandedNoteManager;
    std::function<WelkorManager*()> welkorManager;
    std::function<ModelContext*()> modelContext;
    Scheduler* clock = nullptr;
    // Polled per frame by views that follow the pointer (the mascot).
    PointerLocation* pointerLocation = nullptr;
    TouchpadContacts* touchpad = nullptr;
};

// One record entry: typed for C++; for QML the record as a map of its stored members.
#define TARVIK_ENVIRONMENT_RECORD(Type, name, Name)                                               \
    Q_PROPERTY(QVariant name READ qml##Name NOTIFY name##Changed)                                 \
public:                                                                                           \
    const Type& name() const;                                                                     \
    void set##Name(const Type& value);                                                            \
    QVariant qml##Name() const;                                                                   \
Q_SIGNALS:                                                                                        \
    void name##Changed();                                                                         \
                                                                                                  \
private:

// What the views of one panel take from outside their own subtree: the settings
// records, the panel's shared objects, its actions and facts about its screen.
//
// A panel's environment follows the settings store: a write anywhere reaches every
// panel, after the writer's turn, and an entry notifies only when its value changed.
// An environment made without a store holds the defaults (views outside any panel).
// A derived environment inherits every entry of its base until the entry is set on it,
// which is how a subtree overrides entries (see EnvironmentScope).
class PanelEnvironment : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the display kit")
    Q_MOC_INCLUDE("widgets/todo-mirror-shortcuts/camera_manager.h")
    Q_MOC_INCLUDE("widgets/notes/expanded_note_manager.h")
    Q_MOC_INCLUDE("tray/tray.h")
    Q_MOC_INCLUDE("settings-model/model_container.h")
    Q_MOC_INCLUDE("updates/welkor_manager.h")

    TARVIK_ENVIRONMENT_RECORDS(TARVIK_ENVIRONMENT_RECORD)

    Q_PROPERTY(tarvik::TarvikState* tarvik READ tarvik NOTIFY tarvikChanged)
    Q_PROPERTY(tarvik::CameraManager* cameraManager READ cameraManager CONSTANT)
    Q_PROPERTY(tarvik::ExpandedNoteManager* expandedNoteManager READ expandedNoteManager NOTIFY
                   expandedNoteManagerChanged)
    Q_PROPERTY(tarvik::Tray* tray READ tray CONSTANT)
    Q_PROPERTY(tarvik::WelkorManager* welkorManager READ welkorManager NOTIFY welkorManagerChanged)

    Q_PROPERTY(QSizeF notchSize READ notchSize NOTIFY notchSizeChanged)
    Q_PROPERTY(QSizeF screenSize READ screenSize NOTIFY screenSizeChanged)
    Q_PROPERTY(bool screenSupportsEDR READ screenSupportsEDR NOTIFY screenSupportsEDRChanged)
    Q_PROPERTY(QUuid displayKitId READ displayKitId NOTIFY displayKitIdChanged)
    Q_PROPERTY(bool isEditingText READ isEditingText NOTIFY isEditingTextChanged)
    // The desktop's reduce-motion setting, read by every widget.
    Q_PROPERTY(bool reduceMotion READ reduceMotion NOTIFY reduceMotionChanged)
    Q_PROPERTY(qint64 nookWidgetsWidth READ qmlNookWidgetsWidth NOTIFY nookWidgetsWidthChanged)
    Q_PROPERTY(QVariant namespace READ namespaceId NOTIFY namespaceChanged)
    Q_PROPERTY(tarvik::ModelContext* modelContext READ modelContext NOTIFY modelContextChanged)

    // Moves on whenever one of the eight widget records changes, and on nothing else,
    // so a view can animate exactly those changes.
    Q_PROPERTY(int widgetSettingsRevision READ widgetSettingsRevision NOTIFY widgetSettingsChanged)
    Q_PROPERTY(QColor almostClear READ almostClear CONSTANT)

public:
    using NotchMode = TarvikState::NotchMode;

    // Records at the keys' defaults, following `store` when one is given; the shared
    // objects and the clock from `defaults`.
    explicit PanelEnvironment(UserDefaults* store, EnvironmentDefaults defaults = {}, QObject* parent = nullptr);
    ~PanelEnvironment() override;

    // An environment for a subtree: every entry as in `base` until set here.
    static PanelEnvironment* derivedFrom(PanelEnvironment& base, QObject* parent = nullptr);

    // The environment of views outside any panel: the one the program's start-up
    // installed, else one with every entry at its default and no shared objects.
    static PanelEnvironment& defaultEnvironment();
    static void installDefaultEnvironment(PanelEnvironment* environment);

    PanelEnvironment* base() const { return base_; }

    // ---- shared objects (from the defaults while not set here) ----
    TarvikState* tarvik() const;
    void setTarvik(TarvikState* state);
    CameraManager* cameraManager() const;
    Tray* tray() const;
    ExpandedNoteManager* expandedNoteManager() const;
    void setExpandedNoteManager(ExpandedNoteManager* manager);
    WelkorManager* welkorManager() const;
    void setWelkorManager(WelkorManager* manager);

    // ---- values of the panel and its screen ----
    QSizeF notchSize() const { return notchSize_; }
    void setNotchSize(const QSizeF& size);
    QSizeF screenSize() const { return screenSize_; }
    void setScreenSize(const QSizeF& size);
    bool screenSupportsEDR() const { return screenSupportsEDR_; }
    void setScreenSupportsEDR(bool supports);
    QUuid displayKitId() const;
    void setDisplayKitId(const QUuid& id);
    bool isEditingText() const { return isEditingText_; }
    void setIsEditingText(bool editing);
    bool reduceMotion() const { return reduceMotion_; }
    void setReduceMotion(bool on);
    NookGrid::Point nookWidgetsWidth() const;
    void setNookWidgetsWidth(const NookGrid::Point& width);
    qint64 qmlNookWidgetsWidth() const { return nookWidgetsWidth_; }
    // The panel's matched-geometry namespace; invalid for none.
    QVariant namespaceId() const { return namespace_; }
    void setNamespaceId(const QVariant& ns);

    int widgetSettingsRevision() const { return widgetSettingsRevision_; }
    // The eight widget records as this environment holds them (they change with
    // `widgetSettingsChanged`).
    NookWidgetSizes widgetSizes() const;

    // The notes and to-do store the content works on; the shared container's main context
    // until a panel sets its own.
    ModelContext* modelContext() const;
    void setModelContext(ModelContext* context);
    static QColor almostClear();
    // The clock and the pointer for views that step per frame; null when not provided.
    Scheduler* scheduler() const { return defaults_.clock; }
    PointerLocation* pointerLocation() const { return defaults_.pointerLocation; }
    TouchpadContacts* touchpad() const { return defaults_.touchpad; }

    // ---- actions: each does nothing until set (getNow: the defaults' clock) ----
    Q_INVOKABLE void openNotch(tarvik::notch::Mode mode) const;
    Q_INVOKABLE void closeNotch(bool haptic, bool endHover) const;
    Q_INVOKABLE void hideNotch() const;
    // An empty pane opens the settings window at its default pane.
    Q_INVOKABLE void openSettings(const QString& pane = {}) const;
    Q_INVOKABLE void showChangelog() const;
    Q_INVOKABLE void makeKeyWindow() const;
    Q_INVOKABLE void resignFirstResponder() const;
    // Back to the accessory policy unless a window of the program still needs the regular one.
    Q_INVOKABLE void restoreAccessoryPolicy() const;
    void showIndicator(const std::optional<Indicator>& indicator, bool allScreens) const;
    // QML form: `indicator` is an Indicator, or null/undefined to clear.
    Q_INVOKABLE void showIndicator(const QVariant& indicator, bool allScreens) const;
    Q_INVOKABLE void enableTextEditingForWindowWith(const QUuid& displayKitId) const;
    Q_INVOKABLE void updateEditingTextStateFor(const QUuid& displayKitId, bool editing) const;
    Q_INVOKABLE QDateTime getNow() const;
    // A widget's own menu opens (`drawn` is what the popup draws) or closes: the panel takes
    // the pointer and shows the menu whole while it is open.
    Q_INVOKABLE void trackMenu(QQuickItem* drawn, bool open) const;

    void setOpenNotch(std::function<void(NotchMode)> action) { openNotch_ = std::move(action); }
    void setCloseNotch(std::function<void(bool haptic, bool endHover)> action) { closeNotch_ = std::move(action); }
    void setHideNotch(std::function<void()> action) { hideNotch_ = std::move(action); }
    void setOpenSettings(std::function<void(const std::optional<QString>& pane)> action)
    {
        openSettings_ = std::move(action);
    }
    void setShowChangelog(std::function<void()> action) { showChangelog_ = std::move(action); }
    void setMakeKeyWindow(std::function<void()> action) { makeKeyWindow_ = std::move(action); }
    void setResignFirstResponder(std::function<void()> action) { resignFirstResponder_ = std::move(action); }
    void setRestoreAccessoryPolicy(std::function<void()> action) { restoreAccessoryPolicy_ = std::move(action); }
    void setShowIndicator(std::function<void(const std::optional<Indicator>&, bool allScreens)> action)
    {
        showIndicator_ = std::move(action);
    }
    void setEnableTextEditingForWindowWith(std::function<void(const QUuid&)> action)
    {
        enableTextEditingForWindowWith_ = std::move(action);
    }
    void setUpdateEditingTextStateFor(std::function<void(const QUuid&, bool)> action)
    {
        updateEditingTextStateFor_ = std::move(action);
    }
    void setGetNow(std::function<QDateTime()> clock) { getNow_ = std::move(clock); }
    void setTrackMenu(std::function<void(QQuickItem*, bool)> action) { trackMenu_ = std::move(action); }

Q_SIGNALS:
    void tarvikChanged();
    void expandedNoteManagerChanged();
    void welkorManagerChanged();
    void notchSizeChanged();
    void screenSizeChanged();
    void screenSupportsEDRChanged();
    void displayKitIdChanged();
    void isEditingTextChanged();
    void reduceMotionChanged();
    void nookWidgetsWidthChanged();
    void namespaceChanged();
    void modelContextChanged();
    void widgetSettingsChanged();

private Q_SLOTS:
    void inheritedEntryChanged();
    void storedObjectChanged(const QString& name);

private:
    struct Records;
    using Changed = void (PanelEnvironment::*)();
    using Copy = void (*)(PanelEnvironment& to, const PanelEnvironment& from);
    using Apply = void (*)(PanelEnvironment& env, UserDefaults& store);

    PanelEnvironment(PanelEnvironment* base, QObject* parent);

    static const QHash<int, Copy>& entryCopies();
    static const QHash<QString, Apply>& storedRecords();

    // An entry set on this environment stops following its base.
    void markSet(Changed changed);
    template <class T>
    void setEntry(T& field, const T& value, Changed changed);
    template <class T>
    void updateEntry(T& field, const T& value, Changed changed);
    template <class T>
    void updateRecord(T& field, const T& value, Changed changed);

    std::unique_ptr<Records> records_;
    EnvironmentDefaults defaults_;
    QPointer<UserDefaults> store_;
    QPointer<PanelEnvironment> base_;
    QSet<int> setHere_; // notify-signal indices of the entries set on this environment

    QPointer<TarvikState> tarvik_;
    QPointer<ExpandedNoteManager> expandedNoteManager_;
    QPointer<WelkorManager> welkorManager_;
    QPointer<ModelContext> modelContext_;

    QSizeF notchSize_{184.0, 32.0};
    QSizeF screenSize_{0.0, 0.0};
    bool screenSupportsEDR_ = false;
    std::optional<QUuid> displayKitId_;
    bool isEditingText_ = false;
    bool reduceMotion_ = false;
    qint64 nookWidgetsWidth_ = 0;
    QVariant namespace_;
    int widgetSettingsRevision_ = 0;

    std::function<void(NotchMode)> openNotch_;
    std::function<void(bool, bool)> closeNotch_;
    std::function<void()> hideNotch_;
    std::function<void(const std::optional<QString>&)> openSettings_;
    std::function<void()> showChangelog_;
    std::function<void()> makeKeyWindow_;
    std::function<void()> resignFirstResponder_;
    std::function<void()> restoreAccessoryPolicy_;
    std::function<void(const std::optional<Indicator>&, bool)> showIndicator_;
    std::function<void(const QUuid&)> enableTextEditingForWindowWith_;
    std::function<void(const QUuid&, bool)> updateEditingTextStateFor_;
    std::function<QDateTime()> getNow_;
    std::function<void(QQuickItem*, bool)> trackMenu_;
};

// An item whose subtree (itself included) reads `environment` through `Env`. Without
// an environment it is transparent: its subtree reads what lies above it.
class EnvironmentScope : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(tarvik::PanelEnvironment* environment READ environment WRITE setEnvironment NOTIFY
                   environmentChanged)
public:
    explicit EnvironmentScope(QQuickItem* parent = nullptr);
    ~EnvironmentScope() override;

    // `object` as a scope while it is one: not once its destruction has begun, when Qt
    // still gives its type but its environment is gone.
    static EnvironmentScope* from(QObject* object);

    PanelEnvironment* environment() const { return environment_; }
    void setEnvironment(PanelEnvironment* environment);

Q_SIGNALS:
    void environmentChanged();

private:
    QPointer<PanelEnvironment> environment_;
    QMetaObject::Connection destroyed_;
};

// `Env.environment`: the environment of the nearest EnvironmentScope above an object,
// or the default environment outside any scope. Follows re-parenting and scope changes.
class Env : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("an attached property")
    QML_ATTACHED(Env)
    Q_PROPERTY(tarvik::PanelEnvironment* environment READ environment NOTIFY environmentChanged)
public:
    explicit Env(QObject* attachee);

    PanelEnvironment* environment() const;

    // What `object` reads, without attaching anything.
    static PanelEnvironment& resolve(QObject* object);

    static Env* qmlAttachedProperties(QObject* object) { return new Env(object); }

Q_SIGNALS:
    void environmentChanged();

private:
    void update();
    void watchChain();

    QObject* attachee_;
    QPointer<PanelEnvironment> environment_;
    QList<QMetaObject::Connection> watches_;
};

} // namespace tarvik
