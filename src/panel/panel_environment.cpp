/*
 * Holds the settings records, shared objects, values and actions that panel content reads, and
 * works out which environment an item sees. A root environment can read its records from a store
 * and follow the store's changes; a derived one starts as a copy of its base and relays later
 * changes until an entry is set locally. These routes and the setters end in updateEntry or
 * updateRecord, which signal only on a real difference. Actions are not copied but looked up
 * through the base chain when called. A scope attaches an environment to an item, and Env walks up
 * from its attachee to the nearest scope that has one.
 */
#include "panel_environment.h"

#include "settings-model/model_container.h"
#include "settings-model/model_enums.h"
#include "glass/renderer/liquid_basic_settings.h"
#include "glass/renderer/liquid_glass_settings.h"
#include "platform/scheduler.h"
#include "platform/user_defaults.h"
#include "settings-model/general_settings.h"
#include "settings-model/live_activity_settings.h"
#include "settings-model/nook_grid.h"
#include "settings-model/settings_keys.h"
#include "settings-model/widget_settings.h"
#include "tray/tray.h"
#include "updates/welkor_manager.h"
#include "widgets/notes/expanded_note_manager.h"
#include "widgets/todo-mirror-shortcuts/camera_manager.h"

#include <QSet>
#include <QMetaMethod>

#include <type_traits>

namespace tarvik {

namespace {

// An unset provider yields null; calling an empty std::function would throw.
template <class T>
T* provided(const std::function<T*()>& provider)
{
    return provider ? provider() : nullptr;
}

const QUuid& defaultDisplayKitId()
{
    static const QUuid id = QUuid::createUuid();
    return id;
}

// Marks the records whose changes also raise widgetSettingsChanged. A widget record missing from
// this list would still signal its own change, but widths computed from the widget records would
// not follow.
template <class T>
constexpr bool isWidgetRecord =
    std::is_same_v<T, MediaWidgetSettings> || std::is_same_v<T, MirrorWidgetSettings> ||
    std::is_same_v<T, ShortcutsWidgetSettings> || std::is_same_v<T, CalendarWidgetSettings> ||
    std::is_same_v<T, NotesWidgetSettings> || std::is_same_v<T, QuickAppsWidgetSettings> ||
    std::is_same_v<T, TodoListWidgetSettings> || std::is_same_v<T, TimerWidgetSettings>;

template <class T>
QVariant recordVariant(const T& record)
{
    const auto json = json::Codec<T>::encode(record);
    return json ? json->toVariant() : QVariant();
}

// The index names an entry throughout: setHere_ and entryCopies use it as their key, and
// senderSignalIndex returns the same number when a relay fires.
int signalIndex(void (PanelEnvironment::*changed)())
{
    return QMetaMethod::fromSignal(changed).methodIndex();
}

} // namespace

// The record list macro makes one field per record, starting at its key's default, which is what a
// root environment without a store begins with.
struct PanelEnvironment::Records {
#define TARVIK_RECORD_FIELD(Type, name, Name) Type name = name##Key().defaultValue();
    TARVIK_ENVIRONMENT_RECORDS(TARVIK_RECORD_FIELD)
#undef TARVIK_RECORD_FIELD
};

// ---- construction -----------------------------------------------------------------------

PanelEnvironment::PanelEnvironment(UserDefaults* store, EnvironmentDefaults defaults, QObject* parent)
    : QObject(parent), records_(std::make_unique<Records>()), defaults_(std::move(defaults)), store_(store)
{
    if (!store_)
        return;
#define TARVIK_READ_RECORD(Type, name, Name) records_->name = name##Key().read(*store_);
    TARVIK_ENVIRONMENT_RECORDS(TARVIK_READ_RECORD)
#undef TARVIK_READ_RECORD
    // Queued like every settings follower, so views update after the writer's turn.
    connect(store_, &UserDefaults::objectChanged, this, &PanelEnvironment::storedObjectChanged,
            Qt::QueuedConnection);
}

// A derived environment has no store of its own. Its records reach it through the base's signals,
// and the providers are copied once.
PanelEnvironment::PanelEnvironment(PanelEnvironment* base, QObject* parent)
    : QObject(parent), records_(std::make_unique<Records>()), defaults_(base->defaults_), base_(base)
{
    // Looked up by name at run time: if the slot were renamed without this string, the index would
    // be -1 and no relay would connect.
    const QMetaMethod relay = metaObject()->method(metaObject()->indexOfSlot("inheritedEntryChanged()"));
    const auto& copies = entryCopies();
    // The copy table drives inheritance, so an entry without a row there is neither copied nor
    // relayed.
    for (auto it = copies.begin(); it != copies.end(); ++it) {
        it.value()(*this, *base);
        connect(base, metaObject()->method(it.key()), this, relay);
    }
}

PanelEnvironment::~PanelEnvironment() = default;

PanelEnvironment* PanelEnvironment::derivedFrom(PanelEnvironment& base, QObject* parent)
{
    return new PanelEnvironment(&base, parent);
}

namespace {
PanelEnvironment* g_installedDefault = nullptr;
}

PanelEnvironment& PanelEnvironment::defaultEnvironment()
{
    if (g_installedDefault)
        return *g_installedDefault;
    // The cast picks the store constructor, since a bare nullptr fits both pointer overloads. The
    // object is never deleted, so references to it stay valid until exit.
    static auto* bare = new PanelEnvironment(static_cast<UserDefaults*>(nullptr));
    return *bare;
}

// Not owned, and not cleared when the environment dies: install null or another one before
// destroying it.
void PanelEnvironment::installDefaultEnvironment(PanelEnvironment* environment)
{
    g_installedDefault = environment;
}

// ---- entry bookkeeping ------------------------------------------------------------------

void PanelEnvironment::markSet(Changed changed)
{
    setHere_.insert(signalIndex(changed));
}

// The field is stored before the signal, so a listener reads the new value. Derived environments
// listen too, which carries a change down level by level until one that has set the entry itself.
template <class T>
void PanelEnvironment::updateEntry(T& field, const T& value, Changed changed)
{
    if (field == value)
        return;
    field = value;
    Q_EMIT(this->*changed)();
}

template <class T>
void PanelEnvironment::setEntry(T& field, const T& value, Changed changed)
{
    // Marked even when the value equals the present one: from then on the base's changes no longer
    // reach this entry.
    markSet(changed);
    updateEntry(field, value, changed);
}

// Does not mark the entry as set, since store reads and inheritance come through here. For a
// widget record, a real change sends the record's own signal, then raises the revision, say from 4
// to 5, then sends widgetSettingsChanged, so its listeners find the new revision in place.
template <class T>
void PanelEnvironment::updateRecord(T& field, const T& value, Changed changed)
{
    if (field == value)
        return;
    field = value;
    Q_EMIT(this->*changed)();
    if constexpr (isWidgetRecord<T>) {
        ++widgetSettingsRevision_;
        Q_EMIT widgetSettingsChanged();
    }
}

void PanelEnvironment::inheritedEntryChanged()
{
    // One slot serves the whole table, and the signal that called it tells which entry to copy.
    const int index = senderSignalIndex();
    if (!base_ || setHere_.contains(index))
        return;
    if (const Copy copy = entryCopies().value(index))
        copy(*this, *base_);
}

// A name that matches no record finds no function and is ignored. setHere_ is not consulted, so in
// an environment with a store a write to the key replaces a value given to the setter.
void PanelEnvironment::storedObjectChanged(const QString& name)
{
    // Reading the store now, not the value sent, lets two writes in one turn notify once.
    if (const Apply apply = storedRecords().value(name); apply && store_)
        apply(*this, *store_);
}

const QHash<int, PanelEnvironment::Copy>& PanelEnvironment::entryCopies()
{
    // Built once and shared. Actions have no row because they are looked up through the base when
    // called; the camera manager and the tray have none because they come from the copied
    // providers.
    static const QHash<int, Copy> table = [] {
        QHash<int, Copy> t;
        auto add = [&t](Changed changed, Copy copy) { t.insert(signalIndex(changed), copy); };
// Fields are copied, not getter results: an object the base has not set arrives as null, and the
// derived environment asks its own provider.
#define TARVIK_COPY_RECORD(Type, name, Name)                                                      \
    add(&PanelEnvironment::name##Changed, [](PanelEnvironment& to, const PanelEnvironment& from) {  \
        to.updateRecord(to.records_->name, from.records_->name, &PanelEnvironment::name##Changed);   \
    });
        TARVIK_ENVIRONMENT_RECORDS(TARVIK_COPY_RECORD)
#undef TARVIK_COPY_RECORD
#define TARVIK_COPY_ENTRY(member, signal)                                                         \
    add(&PanelEnvironment::signal, [](PanelEnvironment& to, const PanelEnvironment& from) {         \
        to.updateEntry(to.member, from.member, &PanelEnvironment::signal);                         \
    });
        TARVIK_COPY_ENTRY(tarvik_, tarvikChanged)
        TARVIK_COPY_ENTRY(expandedNoteManager_, expandedNoteManagerChanged)
        TARVIK_COPY_ENTRY(welkorManager_, welkorManagerChanged)
        TARVIK_COPY_ENTRY(notchSize_, notchSizeChanged)
        TARVIK_COPY_ENTRY(screenSize_, screenSizeChanged)
        TARVIK_COPY_ENTRY(screenSupportsEDR_, screenSupportsEDRChanged)
        TARVIK_COPY_ENTRY(displayKitId_, displayKitIdChanged)
        TARVIK_COPY_ENTRY(isEditingText_, isEditingTextChanged)
        TARVIK_COPY_ENTRY(reduceMotion_, reduceMotionChanged)
        TARVIK_COPY_ENTRY(nookWidgetsWidth_, nookWidgetsWidthChanged)
        TARVIK_COPY_ENTRY(namespace_, namespaceChanged)
        TARVIK_COPY_ENTRY(modelContext_, modelContextChanged)
#undef TARVIK_COPY_ENTRY
        return t;
    }();
    return table;
}

const QHash<QString, PanelEnvironment::Apply>& PanelEnvironment::storedRecords()
{
    static const QHash<QString, Apply> table = [] {
        QHash<QString, Apply> t;
#define TARVIK_APPLY_RECORD(Type, entry, Name)                                                    \
    t.insert(entry##Key().name(), [](PanelEnvironment& env, UserDefaults& store) {                 \
        env.updateRecord(env.records_->entry, entry##Key().read(store), &PanelEnvironment::entry##Changed); \
    });
        TARVIK_ENVIRONMENT_RECORDS(TARVIK_APPLY_RECORD)
#undef TARVIK_APPLY_RECORD
        return t;
    }();
    return table;
}

// ---- records ----------------------------------------------------------------------------

#define TARVIK_RECORD_ACCESSORS(Type, name, Name)                                                 \
    const Type& PanelEnvironment::name() const { return records_->name; }                         \
    void PanelEnvironment::set##Name(const Type& value)                                            \
    {                                                                                             \
        markSet(&PanelEnvironment::name##Changed);                                                \
        updateRecord(records_->name, value, &PanelEnvironment::name##Changed);                    \
    }                                                                                             \
    QVariant PanelEnvironment::qml##Name() const { return recordVariant(records_->name); }
// Each record gets a getter, a setter that ends its inheritance, and a QVariant form encoded
// afresh at each call.
TARVIK_ENVIRONMENT_RECORDS(TARVIK_RECORD_ACCESSORS)
#undef TARVIK_RECORD_ACCESSORS

// ---- shared objects ---------------------------------------------------------------------

TarvikState* PanelEnvironment::tarvik() const
{
    // The QPointer is null when the state was destroyed or none was set, and the provider answers
    // in its place.
    return tarvik_ ? tarvik_.data() : provided(defaults_.tarvik);
}

void PanelEnvironment::setTarvik(TarvikState* state)
{
    // Wrapped by hand because setEntry deduces one type from both the field and the value, so a
    // raw pointer would not compile.
    setEntry(tarvik_, QPointer<TarvikState>(state), &PanelEnvironment::tarvikChanged);
}

CameraManager* PanelEnvironment::cameraManager() const
{
    return provided(defaults_.cameraManager);
}

Tray* PanelEnvironment::tray() const
{
    return provided(defaults_.tray);
}

ExpandedNoteManager* PanelEnvironment::expandedNoteManager() const
{
    return expandedNoteManager_ ? expandedNoteManager_.data() : provided(defaults_.expandedNoteManager);
}

void PanelEnvironment::setExpandedNoteManager(ExpandedNoteManager* manager)
{
    setEntry(expandedNoteManager_, QPointer<ExpandedNoteManager>(manager),
             &PanelEnvironment::expandedNoteManagerChanged);
}

WelkorManager* PanelEnvironment::welkorManager() const
{
    return welkorManager_ ? welkorManager_.data() : provided(defaults_.welkorManager);
}

void PanelEnvironment::setWelkorManager(WelkorManager* manager)
{
    setEntry(welkorManager_, QPointer<WelkorManager>(manager), &PanelEnvironment::welkorManagerChanged);
}

ModelContext* PanelEnvironment::modelContext() const
{
    return modelContext_ ? modelContext_.data() : provided(defaults_.modelContext);
}

void PanelEnvironment::setModelContext(ModelContext* context)
{
    setEntry(modelContext_, QPointer<ModelContext>(context), &PanelEnvironment::modelContextChanged);
}

NookWidgetSizes PanelEnvironment::widgetSizes() const
{
    return NookWidgetSizes{calendarWidgetSettings(), mediaWidgetSettings(), mirrorWidgetSettings(),
                           notesWidgetSettings(),    quickAppsWidgetSettings(), shortcutsWidgetSettings(),
                           todoListWidgetSettings(), timerWidgetSettings()};
}

// ---- values -----------------------------------------------------------------------------

void PanelEnvironment::setNotchSize(const QSizeF& size)
{
    setEntry(notchSize_, size, &PanelEnvironment::notchSizeChanged);
}

void PanelEnvironment::setScreenSize(const QSizeF& size)
{
    setEntry(screenSize_, size, &PanelEnvironment::screenSizeChanged);
}

void PanelEnvironment::setScreenSupportsEDR(bool supports)
{
    setEntry(screenSupportsEDR_, supports, &PanelEnvironment::screenSupportsEDRChanged);
}

QUuid PanelEnvironment::displayKitId() const
{
    // Empty means that no id was set here or inherited; a null QUuid that was set is returned as
    // it is.
    return displayKitId_.value_or(defaultDisplayKitId());
}

void PanelEnvironment::setDisplayKitId(const QUuid& id)
{
    setEntry(displayKitId_, std::optional<QUuid>(id), &PanelEnvironment::displayKitIdChanged);
}

void PanelEnvironment::setIsEditingText(bool editing)
{
    setEntry(isEditingText_, editing, &PanelEnvironment::isEditingTextChanged);
}

void PanelEnvironment::setReduceMotion(bool on)
{
    setEntry(reduceMotion_, on, &PanelEnvironment::reduceMotionChanged);
}

NookGrid::Point PanelEnvironment::nookWidgetsWidth() const
{
    return NookGrid::Point{nookWidgetsWidth_};
}

void PanelEnvironment::setNookWidgetsWidth(const NookGrid::Point& width)
{
    setEntry(nookWidgetsWidth_, width.value, &PanelEnvironment::nookWidgetsWidthChanged);
}

void PanelEnvironment::setNamespaceId(const QVariant& ns)
{
    setEntry(namespace_, ns, &PanelEnvironment::namespaceChanged);
}

QColor PanelEnvironment::almostClear()
{
    // Not fully transparent, so an area filled with it still takes the pointer.
    static const QColor colour = QColor::fromRgbF(0, 0, 0, 0.001f);
    return colour;
}

// ---- actions ----------------------------------------------------------------------------
// An action not set here is the base's; with no base it does nothing.

void PanelEnvironment::openNotch(NotchMode mode) const
{
    // Resolved at each call rather than copied, so an action given to the base later works here at
    // once. The actions below search the same way, level by level up the chain.
    if (openNotch_)
        openNotch_(mode);
    else if (base_)
        base_->openNotch(mode);
}

void PanelEnvironment::closeNotch(bool haptic, bool endHover) const
{
    if (closeNotch_)
        closeNotch_(haptic, endHover);
    else if (base_)
        base_->closeNotch(haptic, endHover);
}

void PanelEnvironment::hideNotch() const
{
    if (hideNotch_)
        hideNotch_();
    else if (base_)
        base_->hideNotch();
}

void PanelEnvironment::openSettings(const QString& pane) const
{
    // An empty string becomes no pane. The base is handed the raw string and does the same
    // conversion.
    if (openSettings_)
        openSettings_(pane.isEmpty() ? std::nullopt : std::optional<QString>(pane));
    else if (base_)
        base_->openSettings(pane);
}

void PanelEnvironment::showChangelog() const
{
    if (showChangelog_)
        showChangelog_();
    else if (base_)
        base_->showChangelog();
}

void PanelEnvironment::trackMenu(QQuickItem* drawn, bool open) const
{
    if (trackMenu_)
        trackMenu_(drawn, open);
    else if (base_)
        base_->trackMenu(drawn, open);
}

void PanelEnvironment::makeKeyWindow() const
{
    if (makeKeyWindow_)
        makeKeyWindow_();
    else if (base_)
        base_->makeKeyWindow();
}

void PanelEnvironment::resignFirstResponder() const
{
    if (resignFirstResponder_)
        resignFirstResponder_();
    else if (base_)
        base_->resignFirstResponder();
}

void PanelEnvironment::restoreAccessoryPolicy() const
{
    if (restoreAccessoryPolicy_)
        restoreAccessoryPolicy_();
    else if (base_)
        base_->restoreAccessoryPolicy();
}

void PanelEnvironment::showIndicator(const std::optional<Indicator>& indicator, bool allScreens) const
{
    if (showIndicator_)
        showIndicator_(indicator, allScreens);
    else if (base_)
        base_->showIndicator(indicator, allScreens);
}

void PanelEnvironment::showIndicator(const QVariant& indicator, bool allScreens) const
{
    // Stays empty for a variant of any other type, including an undefined value from QML. Passing
    // the optional on selects the other overload, so this does not recurse.
    std::optional<Indicator> value;
    if (indicator.metaType() == QMetaType::fromType<Indicator>())
        value = indicator.value<Indicator>();
    showIndicator(value, allScreens);
}

void PanelEnvironment::enableTextEditingForWindowWith(const QUuid& displayKitId) const
{
    if (enableTextEditingForWindowWith_)
        enableTextEditingForWindowWith_(displayKitId);
    else if (base_)
        base_->enableTextEditingForWindowWith(displayKitId);
}

void PanelEnvironment::updateEditingTextStateFor(const QUuid& displayKitId, bool editing) const
{
    if (updateEditingTextStateFor_)
        updateEditingTextStateFor_(displayKitId, editing);
    else if (base_)
        base_->updateEditingTextStateFor(displayKitId, editing);
}

QDateTime PanelEnvironment::getNow() const
{
    if (getNow_)
        return getNow_();
    if (base_)
        return base_->getNow();
    // Reached at the root of the chain, since a base answers first. Without a clock the time is an
    // invalid QDateTime.
    return defaults_.clock ? defaults_.clock->wallNow() : QDateTime();
}

// ---- scopes -----------------------------------------------------------------------------

namespace {
// The scopes not yet being destroyed. An item un-parented as a scope is destroyed asks
// again which scope it is in, and the walk up passes the scope itself.
QSet<const QObject*>& liveScopes()
{
    static QSet<const QObject*> scopes;
    return scopes;
}
} // namespace

EnvironmentScope::EnvironmentScope(QQuickItem* parent) : QQuickItem(parent)
{
    liveScopes().insert(this);
}

EnvironmentScope::~EnvironmentScope()
{
    // Runs before ~QQuickItem un-parents the children, so a walk started by that finds this object
    // no longer listed.
    liveScopes().remove(this);
}

EnvironmentScope* EnvironmentScope::from(QObject* object)
{
    // The set lookup compares addresses without touching the object. Membership also proves the
    // type, which makes the static_cast valid.
    return liveScopes().contains(object) ? static_cast<EnvironmentScope*>(object) : nullptr;
}

void EnvironmentScope::setEnvironment(PanelEnvironment* environment)
{
    if (environment_ == environment)
        return;
    // Otherwise the death of the previous environment would still announce a change here.
    disconnect(destroyed_);
    environment_ = environment;
    // The pointer is already cleared when `destroyed` arrives: only the notice is left to send.
    if (environment)
        destroyed_ = connect(environment, &QObject::destroyed, this, &EnvironmentScope::environmentChanged);
    Q_EMIT environmentChanged();
}

namespace {

// The visual parent wins over the QObject parent. A non-item, such as a timer inside an item, or
// an item without a visual parent goes on through its QObject parent.
QObject* nextUp(QObject* object)
{
    if (auto* item = qobject_cast<QQuickItem*>(object); item && item->parentItem())
        return item->parentItem();
    return object->parent();
}

} // namespace

Env::Env(QObject* attachee) : QObject(attachee), attachee_(attachee)
{
    update();
}

PanelEnvironment* Env::environment() const
{
    return environment_ ? environment_.data() : &PanelEnvironment::defaultEnvironment();
}

PanelEnvironment& Env::resolve(QObject* object)
{
    // A scope with no environment is passed over, and the walk goes on to the next one up.
    for (QObject* o = object; o; o = nextUp(o)) {
        if (auto* scope = EnvironmentScope::from(o); scope && scope->environment())
            return *scope->environment();
    }
    return PanelEnvironment::defaultEnvironment();
}

void Env::update()
{
    // Done even when the answer turns out the same, because a moved item has new ancestors to
    // watch.
    watchChain();
    PanelEnvironment* now = &resolve(attachee_);
    if (environment_ == now)
        return;
    environment_ = now;
    Q_EMIT environmentChanged();
}

// Rebuilds the watches from scratch. It can run from one of the very connections it drops, which
// Qt allows while a signal is being delivered.
void Env::watchChain()
{
    for (const auto& c : std::as_const(watches_))
        disconnect(c);
    watches_.clear();
    // Every link up to the scope that answers can change what answers.
    for (QObject* o = attachee_; o; o = nextUp(o)) {
        if (auto* item = qobject_cast<QQuickItem*>(o))
            watches_.append(connect(item, &QQuickItem::parentChanged, this, &Env::update));
        // With an empty scope A inside a scope B that has an environment, both are watched, since
        // A may be given one later, and the walk ends at B.
        if (auto* scope = EnvironmentScope::from(o)) {
            watches_.append(connect(scope, &EnvironmentScope::environmentChanged, this, &Env::update));
            if (scope->environment())
                break;
        }
    }
}

} // namespace tarvik
