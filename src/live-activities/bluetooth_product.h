#pragma once

#include <QList>
#include <QString>
#include <QUrl>

#include <functional>
#include <optional>
#include <set>

namespace tarvik {

// What just happened to a Bluetooth device, as the device activity shows it.
enum class BluetoothMoment { connected, disconnected, caseCharging, caseCharged, budsCharging, budsCharged };

// The pair of clips played for a moment: an intro once, then a loop.
struct BluetoothReel {
    std::optional<QUrl> intro;
    std::optional<QUrl> loop;
    bool operator==(const BluetoothReel&) const = default;
};

// Finds a bundled clip by its resource name ("bt-<id>--<clip>"); none when not shipped.
using ReelLocator = std::function<std::optional<QUrl>(const QString& resourceName)>;

// A known Bluetooth product, with the clips the bundle carries for it.
struct BluetoothProduct {
    enum class Kind { earbuds, headphones, neckband, speaker, homePod, tracker };
    enum class Clip {
        connectEngage, connectLoop, loop, repairLoop, caseLoop, caseLoopCharged, caseLoopCharging,
        earbudsLoop, earbudsLoopCharged, earbudsLoopCharging, features, features1, features2,
        batterySwapLoop, disableLoop,
    };

    QString id;
    QString name;
    Kind kind = Kind::earbuds;
    QList<quint16> productIDs;
    QStringList namePatterns;
    std::set<Clip> clips;
    bool isDark = false;
    std::optional<QString> fallbackID;

    bool operator==(const BluetoothProduct&) const = default;

    static const QList<BluetoothProduct>& catalogue();
    static std::optional<BluetoothProduct> product(const QString& id);
    static std::optional<BluetoothProduct> match(std::optional<quint16> productID, std::optional<quint16> vendorID,
                                                 const std::optional<QString>& name);
    static std::optional<BluetoothProduct> homePodProduct(const std::optional<QString>& modelIdentifier,
                                                          const std::optional<QString>& name);

    // The clips shipped with the program (compiled-in resources).
    static std::optional<QUrl> bundledReel(const QString& resourceName);

    std::optional<QUrl> url(Clip clip, const ReelLocator& locate = bundledReel) const;
    bool hasClip(Clip clip) const;
    QList<Clip> availableClips() const;
    std::optional<BluetoothReel> reel(BluetoothMoment moment, const ReelLocator& locate = bundledReel) const;
    BluetoothReel previewReel(Clip clip, const ReelLocator& locate = bundledReel) const;

    static QString rawValue(Clip clip);
    static std::optional<Clip> clipFromRawValue(const QString& raw);
    static QString title(Clip clip);
    static QString resourceName(const QString& productID, Clip clip);
};

// Per-device charge bookkeeping that turns battery readings into events.
struct ChargeSession {
    enum class Outcome { nothing, chargingBegan, fullReached };

    std::optional<int> last;
    bool charging = false;
    bool announcedFull = false;

    Outcome update(std::optional<int> percent);
    bool operator==(const ChargeSession&) const = default;
};

QString bluetoothMomentName(BluetoothMoment moment);

} // namespace tarvik
