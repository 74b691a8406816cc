/*
 * Lets a user browse the Bluetooth product catalogue, pick a clip to preview and switch Bluetooth
 * access on. The browser's state is a product id and a clip; the product, its clip list and its
 * reel are looked up from these on each call, and the change signals tell listeners to read again.
 * The bluetooth_browser functions hold the stateless rules for grouping, clip matching and
 * moments. A manager must be set before a preview can reach the notch or access can be requested.
 */
#include "bluetooth_device_browser.h"

#include "live-activities/bluetooth_manager.h"

namespace tarvik {

namespace bluetooth_browser {
using Clip = BluetoothProduct::Clip;
using Kind = BluetoothProduct::Kind;

QList<Group> groups(const QList<BluetoothProduct>& catalogue)
{
    // Fixes the order of the groups; within one, products keep catalogue order. A product whose
    // kind is in none of these lists appears in no group.
    const QList<std::pair<QString, QList<Kind>>> kinds{
        {QStringLiteral("Headphones & earbuds"), {Kind::earbuds, Kind::headphones, Kind::neckband}},
        {QStringLiteral("Speakers"), {Kind::speaker, Kind::homePod}},
        {QStringLiteral("Trackers"), {Kind::tracker}},
    };
    QList<Group> out;
    for (const auto& [title, members] : kinds) {
        Group group{title, {}};
        for (const BluetoothProduct& p : catalogue) {
            if (!members.contains(p.kind) || p.availableClips().isEmpty())
                continue;
            // Having some clip is enough for a tracker only. Headphones with just a caseLoop are
            // left out, while a tracker with just a batterySwapLoop stays.
            if (p.hasClip(Clip::connectEngage) || p.hasClip(Clip::loop) || p.hasClip(Clip::connectLoop)
                || p.kind == Kind::tracker)
                group.products << p;
        }
        // Added even when no product matched, so the result has the same groups for any catalogue.
        out << group;
    }
    return out;
}

Clip matchedClip(const BluetoothProduct& product, Clip clip)
{
    if (product.hasClip(clip))
        return clip;
    // The first available clip replaces one the product lacks: loop on a product offering caseLoop
    // and repairLoop, in that order, becomes caseLoop. With no clips at all, connectEngage is only
    // a placeholder.
    const QList<Clip> available = product.availableClips();
    return available.isEmpty() ? Clip::connectEngage : available.first();
}

BluetoothMoment moment(Clip clip)
{
    switch (clip) {
    case Clip::repairLoop:
    case Clip::disableLoop: return BluetoothMoment::disconnected;
    case Clip::caseLoop:
    case Clip::caseLoopCharging:
    case Clip::batterySwapLoop: return BluetoothMoment::caseCharging;
    case Clip::caseLoopCharged: return BluetoothMoment::caseCharged;
    case Clip::earbudsLoop:
    case Clip::earbudsLoopCharging: return BluetoothMoment::budsCharging;
    case Clip::earbudsLoopCharged: return BluetoothMoment::budsCharged;
    // Takes the engage and connect clips and the plain loop. A clip added to the enum later also
    // lands here, without a compiler warning, unless it gets its own case.
    default: return BluetoothMoment::connected;
    }
}
} // namespace bluetooth_browser

namespace {
const QString kBrowserFirstProduct = QStringLiteral("airpods-pro-2nd-generation");
}

BluetoothDeviceBrowser::BluetoothDeviceBrowser(QObject* parent)
    : QObject(parent)
{
    const auto& catalogue = BluetoothProduct::catalogue();
    if (BluetoothProduct::product(kBrowserFirstProduct))
        productID_ = kBrowserFirstProduct;
    else if (!catalogue.isEmpty())
        productID_ = catalogue.first().id;
}

BluetoothProduct BluetoothDeviceBrowser::current() const
{
    // setProductID() stores ids unchecked, so an unknown one falls back to the first product here
    // while productID_ keeps it. An empty catalogue gives a default product, which spares callers
    // a null check.
    if (const auto p = BluetoothProduct::product(productID_))
        return *p;
    const auto& catalogue = BluetoothProduct::catalogue();
    return catalogue.isEmpty() ? BluetoothProduct{} : catalogue.first();
}

QVariantList BluetoothDeviceBrowser::groups() const
{
    QVariantList out;
    for (const auto& group : bluetooth_browser::groups(BluetoothProduct::catalogue())) {
        QVariantList products;
        for (const BluetoothProduct& p : group.products)
            products << QVariantMap{{QStringLiteral("id"), p.id}, {QStringLiteral("name"), p.name}};
        out << QVariantMap{{QStringLiteral("title"), group.title}, {QStringLiteral("products"), products}};
    }
    return out;
}

void BluetoothDeviceBrowser::setProductID(const QString& id)
{
    if (id == productID_)
        return;
    // Must be set before current() is called below, which looks the product up by this id. A
    // listener called directly by productChanged still reads the previous clip; the matched one is
    // announced by clipChanged.
    productID_ = id;
    Q_EMIT productChanged();
    const BluetoothProduct::Clip kept = bluetooth_browser::matchedClip(current(), clip_);
    clip_ = kept;
    // A new product restarts the stage even with the same clip.
    Q_EMIT clipChanged();
}

QVariantList BluetoothDeviceBrowser::clips() const
{
    QVariantList out;
    for (BluetoothProduct::Clip c : current().availableClips())
        out << QVariantMap{{QStringLiteral("clip"), BluetoothProduct::rawValue(c)},
                           {QStringLiteral("title"), BluetoothProduct::title(c)}};
    return out;
}

void BluetoothDeviceBrowser::setClip(const QString& raw)
{
    const auto c = BluetoothProduct::clipFromRawValue(raw);
    // Text that names no clip leaves the selection as it was, with no signal.
    if (!c || *c == clip_)
        return;
    clip_ = *c;
    Q_EMIT clipChanged();
}

QVariantMap BluetoothDeviceBrowser::reel() const
{
    const BluetoothReel r = current().previewReel(clip_);
    // A missing part becomes an empty QUrl, so both keys are present whatever the clip.
    return {{QStringLiteral("intro"), r.intro.value_or(QUrl())}, {QStringLiteral("loop"), r.loop.value_or(QUrl())}};
}

QObject* BluetoothDeviceBrowser::manager() const
{
    return manager_.data();
}

void BluetoothDeviceBrowser::setManager(QObject* manager)
{
    // The cast gives null for an object of another type, so passing one clears the manager just as
    // null does.
    auto* m = qobject_cast<BluetoothManager*>(manager);
    if (m == manager_)
        return;
    manager_ = m;
    Q_EMIT managerChanged();
}

void BluetoothDeviceBrowser::showInNotch()
{
    if (manager_)
        manager_->preview(current(), bluetooth_browser::moment(clip_));
}

QObject* BluetoothSwitchFlow::manager() const
{
    return manager_.data();
}

void BluetoothSwitchFlow::setManager(QObject* manager)
{
    auto* m = qobject_cast<BluetoothManager*>(manager);
    if (m == manager_)
        return;
    manager_ = m;
    Q_EMIT managerChanged();
}

void BluetoothSwitchFlow::switchOn()
{
    if (!manager_) {
        // Without a manager the answer comes at once, before switchOn() returns.
        Q_EMIT finished(false, false);
        return;
    }
    // The callback may outlive this object. The guarded pointer then reads null and nothing is
    // emitted, where a captured this would dangle.
    QPointer<BluetoothSwitchFlow> self(this);
    manager_->requestBluetoothAccess([self](BluetoothManager::BluetoothError error) {
        if (!self)
            return;
        if (error == BluetoothManager::BluetoothError::none) {
            // Checked again because setManager() may have cleared the manager since the request.
            // Success is reported either way, after initialize() has been called if there is one.
            if (self->manager_)
                self->manager_->initialize();
            Q_EMIT self->finished(true, false);
            return;
        }
        // The second flag separates a refused permission from other errors, which give false,
        // false like a missing manager.
        Q_EMIT self->finished(false, error == BluetoothManager::BluetoothError::permissionDenied);
    });
}

} // namespace tarvik
