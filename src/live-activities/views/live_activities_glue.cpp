/*
 * Gives QML one object through which it reaches the shared live activity managers and triggers the
 * items' actions. Most calls look up a shared instance or forward to a free function, turning
 * results into maps, strings or URLs that QML can read. Two collaborators are installed from
 * outside and kept in static slots: the source of expired timer labels, whose change signal is
 * passed on to the views, and the opener for meeting links. Until they are installed, the labels
 * are empty and links do not open.
 */
#include "live_activities_glue.h"

#include "live-activities/active_live_activities_manager.h"
#include "live-activities/bluetooth_items.h"
#include "live-activities/bluetooth_manager.h"
#include "live-activities/live_activity_halves.h"
#include "live-activities/live_activity_selection_manager.h"
#include "live-activities/power_monitor.h"
#include "panel/tarvik_state.h"
#include "platform/url_opener.h"
#include "update_items.h"

#include <QLocale>
#include <QPointer>
#include <QQmlEngine>

namespace tarvik {

LiveActivities* LiveActivities::create(QQmlEngine*, QJSEngine*)
{
    static auto* instance = new LiveActivities;
    // The instance is static and outlives any engine; without C++ ownership an engine could delete
    // it and leave the pointer dangling.
    QQmlEngine::setObjectOwnership(instance, QQmlEngine::CppOwnership);
    return instance;
}

namespace {

QPointer<QObject>& expiredLabelSourceSlot()
{
    // Turns null when the source is destroyed, after which expiredLabels gives an empty list.
    static QPointer<QObject> source;
    return source;
}

} // namespace

void LiveActivities::installExpiredLabelSource(QObject* source)
{
    LiveActivities* glue = create(nullptr, nullptr);
    // The old source must be cut off first, or its changes would go on notifying the views about a
    // queue no longer read.
    if (QObject* old = expiredLabelSourceSlot())
        QObject::disconnect(old, nullptr, glue, nullptr);
    expiredLabelSourceSlot() = source;
    // Connected by signal name because the source is known here only as a QObject; it must declare
    // a signal with exactly this signature.
    if (source)
        QObject::connect(source, SIGNAL(expiredLabelQueueChanged()), glue, SIGNAL(expiredLabelsChanged()));
    // Swapping the source can change the list by itself, without any signal from the source.
    Q_EMIT glue->expiredLabelsChanged();
}

QStringList LiveActivities::expiredLabels() const
{
    QObject* source = expiredLabelSourceSlot();
    // Read by property name: a source lacking the property yields an invalid variant, which
    // converts to an empty list.
    return source ? source->property("expiredLabelQueue").toStringList() : QStringList();
}

namespace {

UrlOpener*& liveActivityUrlOpenerSlot()
{
    // A plain pointer that is not owned here, so the opener must outlive its use or be replaced by
    // null first.
    static UrlOpener* opener = nullptr;
    return opener;
}

// Both peeks get the same anchor and go out in one call, so they appear as a pair.
void showLiveActivityPeekPair(TarvikState& state, const QString& firstIcon, const QString& first, const QString& secondIcon,
                  const QString& second, QPointF anchor)
{
    TarvikState::QuickPeek a;
    a.icon = firstIcon;
    a.text = first;
    a.anchor = anchor;
    TarvikState::QuickPeek b;
    b.icon = secondIcon;
    b.text = second;
    b.anchor = anchor;
    state.showQuickPeeks(TarvikState::QuickPeeks{a, b});
}

} // namespace

void LiveActivities::installUrlOpener(UrlOpener* opener)
{
    liveActivityUrlOpenerSlot() = opener;
}

bool LiveActivities::openMeetingLink(const QString& link) const
{
    UrlOpener* opener = liveActivityUrlOpenerSlot();
    return opener && opener->open(link);
}

void LiveActivities::eventHovered(TarvikState* state, bool hovering, bool enableQuickPeek, const QString& title,
                                  const QDateTime& start, const QDateTime& end, bool leftSide) const
{
    if (!state || !enableQuickPeek)
        return;
    if (!hovering) {
        // Leaving the item passes no peeks at all, which clears whatever is shown, not just this
        // event's pair.
        state->showQuickPeeks(std::nullopt);
        return;
    }
    const QLocale locale;
    // Both ends are converted to local time and written in the locale's short form, such as "09:00
    // - 10:30". Dates are left out, so an event running past midnight shows only its two times.
    const QString range = locale.toString(start.toLocalTime().time(), QLocale::ShortFormat) + QStringLiteral(" - ")
                        + locale.toString(end.toLocalTime().time(), QLocale::ShortFormat);
    // The anchor's x is 0 for the left half and 1 for the right.
    showLiveActivityPeekPair(*state, QStringLiteral("calendar"), title, QStringLiteral("clock"), range,
                 leftSide ? QPointF(0, 0) : QPointF(1, 0));
}

ActiveLiveActivitiesManager* LiveActivities::activities() const
{
    return &ActiveLiveActivitiesManager::shared();
}

LiveActivitySelectionManager* LiveActivities::selection() const
{
    return &LiveActivitySelectionManager::shared();
}

PowerMonitor* LiveActivities::powerMonitor() const
{
    return &PowerMonitor::shared();
}

BluetoothManager* LiveActivities::bluetoothManager() const
{
    return &BluetoothManager::shared();
}

namespace {

BluetoothMoment momentNamed(const QString& moment)
{
    // Compares against the names bluetoothMomentName produces, so the spelling is kept in one
    // place. An unknown or empty name falls through to connected.
    for (auto candidate : {BluetoothMoment::connected, BluetoothMoment::disconnected, BluetoothMoment::caseCharging,
                           BluetoothMoment::caseCharged, BluetoothMoment::budsCharging, BluetoothMoment::budsCharged})
        if (bluetoothMomentName(candidate) == moment)
            return candidate;
    return BluetoothMoment::connected;
}

} // namespace

QVariantMap LiveActivities::bluetoothReel(const QString& productId, const QString& moment) const
{
    const auto product = BluetoothProduct::product(productId);
    const std::optional<BluetoothReel> reel = product ? product->reel(momentNamed(moment)) : std::nullopt;
    // An unknown product and a product without a reel for this moment both end here.
    if (!reel)
        return {};
    // A missing intro or loop becomes an empty URL, so a non-empty map has all three keys.
    return {{QStringLiteral("intro"), reel->intro.value_or(QUrl())},
            {QStringLiteral("loop"), reel->loop.value_or(QUrl())},
            {QStringLiteral("edgeLight"), product->isDark}};
}

QVariantMap LiveActivities::bluetoothMark(const QString& moment, bool isConnecting, int percent) const
{
    const BluetoothMoment m = momentNamed(moment);
    // A negative percent stands for an unknown level, while 0 is passed on as a real one.
    const BluetoothMomentMark mark = bluetoothMomentMark(m, isConnecting, percent >= 0 ? std::optional(percent) : std::nullopt);
    return {{QStringLiteral("symbol"), mark.symbol},
            {QStringLiteral("colorName"), mark.colorName},
            {QStringLiteral("percentText"), mark.percentText}};
}

QString LiveActivities::bluetoothDeviceSymbol(const QString& currentDeviceIcon) const
{
    // The namespace is needed: the member of the same name hides the free function, and an
    // unqualified call would recurse forever.
    return tarvik::bluetoothDeviceSymbol(currentDeviceIcon);
}

void LiveActivities::beginUpdate(WelkorManager* welkorManager, ActiveLiveActivitiesManager* activities) const
{
    // The free function takes the activities by reference, so null has to stop here; the update
    // manager is passed on even when null.
    if (activities)
        tarvik::beginUpdate(welkorManager, *activities);
}

void LiveActivities::updateIconHovered(TarvikState* state, bool hovering, bool enableQuickPeek) const
{
    if (state)
        tarvik::updateIconHovered(*state, hovering, enableQuickPeek);
}

bool LiveActivities::firstPeekAnchoredAt(const QVariant& quickPeeks, QPointF anchor) const
{
    return tarvik::firstPeekAnchoredAt(quickPeeks, anchor);
}

QString LiveActivities::traySymbol(int shownCount) const
{
    return trayCountSymbol(shownCount);
}

QString LiveActivities::iconSymbol(const QString& liveActivity) const
{
    const auto activity = json::fromRawValue<LiveActivity>(liveActivity);
    return activity ? liveActivitySymbol(*activity) : QString();
}

QUrl LiveActivities::symbolSource(const QString& name) const
{
    // The name "clock" gives qrc:/tarvik/symbols/clock.svg. Nothing checks that the resource
    // exists, so a misspelt or empty name still yields a URL.
    return QUrl(QStringLiteral("qrc:/tarvik/symbols/") + name + QStringLiteral(".svg"));
}

} // namespace tarvik
