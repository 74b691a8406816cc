/*
 * Identifies a Bluetooth device from a fixed product table, finds the clips that illustrate it and
 * turns battery readings into charge events. A device is matched by product number or by name, or
 * for speakers by model identifier, which yields a copy of a table row. That row is then asked for
 * a moment's reel, and each clip is looked up in the row or along its fallback chain before a
 * locator turns the resource name into a URL. The table and the folded name patterns are built
 * once on first use and shared, while charge state lives in each ChargeSession.
 */
#include "bluetooth_product.h"

#include <QFile>

#include <array>
#include <utility>

namespace tarvik {

namespace {

using Clip = BluetoothProduct::Clip;
using Kind = BluetoothProduct::Kind;

// Entries must stay in the order of the Clip enum, because rawValue() uses the enum value as an
// index here. The order is also the one availableClips() returns, and the strings become part of
// resource names, so changing one changes which resource is looked up.
constexpr std::array<std::pair<Clip, const char*>, 15> kClipRawValues{{
    {Clip::connectEngage, "connect-engage"},
    {Clip::connectLoop, "connect-loop"},
    {Clip::loop, "loop"},
    {Clip::repairLoop, "repair-loop"},
    {Clip::caseLoop, "case-loop"},
    {Clip::caseLoopCharged, "case-loop-charged"},
    {Clip::caseLoopCharging, "case-loop-charging"},
    {Clip::earbudsLoop, "earbuds-loop"},
    {Clip::earbudsLoopCharged, "earbuds-loop-charged"},
    {Clip::earbudsLoopCharging, "earbuds-loop-charging"},
    {Clip::features, "features"},
    {Clip::features1, "features-1"},
    {Clip::features2, "features-2"},
    {Clip::batterySwapLoop, "battery-swap-loop"},
    {Clip::disableLoop, "disable-loop"},
}};

// Indexed by the Clip value like the table above, but with no key beside each title, so a clip
// inserted in the enum needs its title at the same position. Titles are not unique: connectLoop
// and loop are both "Connected".
constexpr std::array<const char*, 15> kClipTitles{
    "Connect", "Connected", "Connected", "Disconnected", "Case", "Case charged", "Case charging", "Earbuds",
    "Earbuds charged", "Earbuds charging", "Features", "Features 1", "Features 2", "Battery swap", "Disable",
};

// Case- and accent-blind, locale-free: decomposed, marks dropped, case folded; "ß" is "ss".
QString foldProductName(const QString& text)
{
    // Decomposition splits "é" into "e" and a combining accent, which lets the loop below drop the
    // accent and keep the letter.
    const QString decomposed = text.normalized(QString::NormalizationForm_KD);
    QString out;
    out.reserve(decomposed.size());
    for (const QChar c : decomposed) {
        const auto category = c.category();
        if (category == QChar::Mark_NonSpacing || category == QChar::Mark_SpacingCombining
            || category == QChar::Mark_Enclosing)
            continue;
        out += c;
    }
    out = out.toCaseFolded();
    out.replace(QChar(0x00DF), QLatin1String("ss"));
    return out;
}

// Row order carries meaning. match() returns the first row that holds a product number,
// foldedPatterns() stores row positions, and equally long name patterns are settled in favour of
// the earlier row.
QList<BluetoothProduct> buildCatalogue()
{
    const std::set<Clip> connectTrio{Clip::connectEngage, Clip::connectLoop, Clip::repairLoop};
    const std::set<Clip> headTrio{Clip::connectEngage, Clip::loop, Clip::repairLoop};
    const std::set<Clip> chargeFour{Clip::caseLoopCharged, Clip::caseLoopCharging, Clip::earbudsLoopCharged,
                                    Clip::earbudsLoopCharging};
    // The first set is taken by value, so adding to it leaves the shared base sets unchanged for
    // the rows that follow.
    auto plus = [](std::set<Clip> a, const std::set<Clip>& b) {
        a.insert(b.begin(), b.end());
        return a;
    };
    const std::set<Clip> budsFull = plus(connectTrio, chargeFour);
    const std::set<Clip> home{Clip::connectEngage};
    auto p = [](const char* id, const char* name, Kind kind, QList<quint16> ids, QStringList patterns,
                std::set<Clip> clips, bool dark, std::optional<QString> fallback = std::nullopt) {
        return BluetoothProduct{QString::fromUtf8(id), QString::fromUtf8(name), kind, std::move(ids),
                                std::move(patterns), std::move(clips), dark, std::move(fallback)};
    };
    // The clip set lists what a row has under its own id; anything else comes from the row its
    // last argument names. "airpods-1st-generation" owns the connect clips and takes "case-loop"
    // from "airpods-1st-2nd-generation". A row with neither product numbers nor patterns is out of
    // match()'s reach and is found by id, directly or as a fallback.
    return {
        p("airpods-1st-generation", "AirPods (1st generation)", Kind::earbuds, {0x2002}, {"AirPods"}, connectTrio,
          false, QStringLiteral("airpods-1st-2nd-generation")),
        p("airpods-2nd-generation", "AirPods (2nd generation)", Kind::earbuds, {0x200F}, {}, connectTrio, false,
          QStringLiteral("airpods-1st-2nd-generation")),
        p("airpods-1st-2nd-generation", "AirPods (1st & 2nd generation)", Kind::earbuds, {}, {},
          {Clip::caseLoop, Clip::caseLoopCharged, Clip::caseLoopCharging, Clip::earbudsLoop, Clip::earbudsLoopCharged,
           Clip::earbudsLoopCharging},
          false),
        p("airpods-3rd-generation", "AirPods (3rd generation)", Kind::earbuds, {0x2013}, {},
          plus(budsFull, {Clip::features}), false),
        p("airpods-4", "AirPods 4", Kind::earbuds, {0x2019}, {"AirPods 4"},
          plus(budsFull, {Clip::features1, Clip::features2}), false),
        p("airpods-4-alt", "AirPods 4 (ANC)", Kind::earbuds, {0x201B}, {}, chargeFour, false,
          QStringLiteral("airpods-4")),
        p("airpods-5", "AirPods 5", Kind::earbuds, {}, {"AirPods 5"}, plus(budsFull, {Clip::features1, Clip::features2}),
          false),
        p("airpods-5-alt", "AirPods 5 (alt)", Kind::earbuds, {}, {}, chargeFour, false, QStringLiteral("airpods-5")),
        p("airpods-pro-1st-generation", "AirPods Pro (1st generation)", Kind::earbuds, {0x200E}, {},
          plus(budsFull, {Clip::features}), false),
        p("airpods-pro-2nd-generation", "AirPods Pro (2nd generation)", Kind::earbuds, {0x2014, 0x2024, 0x2027},
          {"AirPods Pro"}, plus(budsFull, {Clip::features}), false),
        p("airpods-max-silver", "AirPods Max", Kind::headphones, {0x200A}, {"AirPods Max"},
          plus(headTrio, {Clip::features}), false),
        p("airpods-max-usb-c-starlight", "AirPods Max (USB-C)", Kind::headphones, {0x201F}, {},
          plus(headTrio, {Clip::features}), false, QStringLiteral("airpods-max-silver")),
        p("beats-360", "Beats 360", Kind::headphones, {}, {"Beats 360"}, plus(headTrio, {Clip::features}), true),
        p("beats-fit-pro", "Beats Fit Pro", Kind::earbuds, {0x2012}, {"Beats Fit Pro"}, plus(budsFull, {Clip::features}),
          true),
        p("beats-flex", "Beats Flex", Kind::neckband, {0x2010}, {"Beats Flex"}, headTrio, true),
        p("beats-pill-2024", "Beats Pill", Kind::speaker, {}, {"Beats Pill"}, plus(headTrio, {Clip::features}), true),
        p("beats-solo-4", "Beats Solo 4", Kind::headphones, {}, {"Beats Solo 4", "Solo 4"},
          plus(headTrio, {Clip::features}), true),
        p("beats-solo-buds", "Beats Solo Buds", Kind::earbuds, {}, {"Beats Solo Buds", "Solo Buds"},
          plus(connectTrio, {Clip::loop, Clip::features}), true),
        p("beats-solo-pro", "Beats Solo Pro", Kind::headphones, {0x200C}, {"Beats Solo Pro", "Solo Pro"}, headTrio,
          true),
        p("beats-solo3-wireless", "Beats Solo3 Wireless", Kind::headphones, {0x2006},
          {"Beats Solo3", "Beats Solo 3", "Solo3"}, headTrio, false),
        p("beats-studio-buds", "Beats Studio Buds", Kind::earbuds, {0x2011}, {"Beats Studio Buds", "Studio Buds"},
          budsFull, true),
        p("beats-studio-buds-plus", "Beats Studio Buds +", Kind::earbuds, {0x2016},
          {"Beats Studio Buds+", "Beats Studio Buds +", "Studio Buds+", "Studio Buds +"},
          plus(budsFull, {Clip::features}), true),
        p("beats-studio-pro", "Beats Studio Pro", Kind::headphones, {0x2017}, {"Beats Studio Pro", "Studio Pro"},
          plus(connectTrio, {Clip::features}), true),
        p("beats-studio3-wireless", "Beats Studio3 Wireless", Kind::headphones, {0x2009, 0x2007},
          {"Beats Studio3", "Beats Studio 3", "Studio3"}, headTrio, true),
        p("beatsx", "BeatsX", Kind::neckband, {0x2005}, {"BeatsX", "Beats X"}, headTrio, true),
        p("powerbeats-2020", "Powerbeats", Kind::neckband, {0x200D}, {"Powerbeats"}, headTrio, false),
        p("powerbeats-pro", "Powerbeats Pro", Kind::earbuds, {0x200B}, {"Powerbeats Pro"}, budsFull, true),
        p("powerbeats-pro-2", "Powerbeats Pro 2", Kind::earbuds, {}, {"Powerbeats Pro 2"},
          plus(budsFull, {Clip::features}), true),
        p("powerbeats3-wireless", "Powerbeats3 Wireless", Kind::neckband, {0x2003}, {"Powerbeats3", "Powerbeats 3"},
          headTrio, false),
        p("homepod-white", "HomePod", Kind::homePod, {}, {}, home, false),
        p("homepod-space-gray", "HomePod (Space Gray)", Kind::homePod, {}, {}, home, true),
        p("homepod-2nd-generation-white", "HomePod (2nd generation)", Kind::homePod, {}, {}, home, false),
        p("homepod-2nd-generation-midnight", "HomePod (2nd generation, Midnight)", Kind::homePod, {}, {}, home, true),
        p("homepod-mini-white", "HomePod mini", Kind::homePod, {}, {}, home, false),
        p("homepod-mini-space-gray", "HomePod mini (Space Gray)", Kind::homePod, {}, {}, home, true),
        p("airtag", "AirTag", Kind::tracker, {}, {},
          {Clip::connectEngage, Clip::loop, Clip::batterySwapLoop, Clip::disableLoop}, false),
    };
}

// Patterns folded once, in catalogue order, with their unfolded lengths.
struct FoldedPattern {
    // Position in catalogue(), not a product number.
    int product;
    QString folded;
    // Length of the pattern as written in the table, used to rank competing matches.
    qsizetype length;
};

const QList<FoldedPattern>& foldedPatterns()
{
    // Folding is done once here, so match() only has to fold the device's name on each call.
    static const QList<FoldedPattern> patterns = [] {
        QList<FoldedPattern> out;
        const auto& all = BluetoothProduct::catalogue();
        for (int i = 0; i < all.size(); ++i)
            for (const QString& pattern : all[i].namePatterns)
                out.append({i, foldProductName(pattern), pattern.size()});
        return out;
    }();
    return patterns;
}

} // namespace

const QList<BluetoothProduct>& BluetoothProduct::catalogue()
{
    // Built on the first call and constant from then on, so references and positions into the list
    // stay valid for later callers.
    static const QList<BluetoothProduct> products = buildCatalogue();
    return products;
}

// Returns a copy of the row, or nothing for an unknown id; url() relies on the latter to end a
// chain whose fallback does not exist.
std::optional<BluetoothProduct> BluetoothProduct::product(const QString& id)
{
    for (const BluetoothProduct& p : catalogue())
        if (p.id == id)
            return p;
    return std::nullopt;
}

// A product number decides first, and the name is tried only when the number is absent, zero, from
// another vendor or not in the table.
std::optional<BluetoothProduct> BluetoothProduct::match(std::optional<quint16> productID,
                                                        std::optional<quint16> vendorID,
                                                        const std::optional<QString>& name)
{
    constexpr quint16 kAppleVendor = 76;
    // A missing vendor is accepted, but a different one rules the number out, since product
    // numbers are only meaningful within one vendor.
    if (productID && *productID != 0 && (!vendorID || *vendorID == kAppleVendor))
        for (const BluetoothProduct& p : catalogue())
            if (p.productIDs.contains(*productID))
                return p;
    if (!name || name->isEmpty())
        return std::nullopt;
    const QString folded = foldProductName(*name);
    int best = -1;
    qsizetype bestLength = 0;
    for (const FoldedPattern& pattern : foldedPatterns()) {
        // The longest contained pattern wins, so the more specific product beats its family name:
        // "Ann's AirPods Pro" contains both "AirPods" (7) and "AirPods Pro" (11) and resolves to
        // the latter. The strict comparison keeps the earlier row on a tie.
        if (pattern.length > bestLength && folded.contains(pattern.folded)) {
            best = pattern.product;
            bestLength = pattern.length;
        }
    }
    return best < 0 ? std::nullopt : std::optional(catalogue()[best]);
}

std::optional<BluetoothProduct> BluetoothProduct::homePodProduct(const std::optional<QString>& modelIdentifier,
                                                                 const std::optional<QString>& name)
{
    // Missing values become empty strings, which contain none of the texts below, so a call
    // without model and name ends with no product.
    const QString model = modelIdentifier.value_or(QString()).toLower();
    const QString lowered = name.value_or(QString()).toLower();
    // The mini must be tested before the plain "homepod" name, which its own name contains.
    // Likewise the audioaccessory6 test comes before the last one, so that a second-generation
    // speaker named "Kitchen HomePod" is not taken for the first generation.
    if (model.contains(QLatin1String("audioaccessory5")) || lowered.contains(QLatin1String("homepod mini")))
        return product(QStringLiteral("homepod-mini-white"));
    if (model.contains(QLatin1String("audioaccessory6")))
        return product(QStringLiteral("homepod-2nd-generation-white"));
    if (model.contains(QLatin1String("audioaccessory1")) || lowered.contains(QLatin1String("homepod")))
        return product(QStringLiteral("homepod-white"));
    return std::nullopt;
}

std::optional<QUrl> BluetoothProduct::bundledReel(const QString& resourceName)
{
    // QFile reads compiled-in resources under ":/", while a URL needs the "qrc" scheme; putting
    // "qrc" before this path gives "qrc:/tarvik/reels/...".
    const QString path = QStringLiteral(":/tarvik/reels/") + resourceName + QStringLiteral(".webp");
    if (!QFile::exists(path))
        return std::nullopt;
    return QUrl(QStringLiteral("qrc") + path);
}

// Joins id and clip with a double hyphen, for example "bt-airpods-4--repair-loop".
QString BluetoothProduct::resourceName(const QString& productID, Clip clip)
{
    return QStringLiteral("bt-") + productID + QStringLiteral("--") + rawValue(clip);
}

// The first product along the fallback chain that lists the clip decides the result, even if the
// locator then finds nothing; the search does not move on to the next fallback. For
// "airpods-4-alt", connectEngage is not listed, so the walk goes to "airpods-4" and asks for
// "bt-airpods-4--connect-engage". An empty locator gives no URL.
std::optional<QUrl> BluetoothProduct::url(Clip clip, const ReelLocator& locate) const
{
    // The catalogue's chains are short; the bound only keeps a bad table from looping.
    const BluetoothProduct* current = this;
    // Owns the row that `current` points at after the first step, so it has to outlive each pass
    // of the loop.
    std::optional<BluetoothProduct> next;
    for (int step = 0; step <= catalogue().size(); ++step) {
        if (current->clips.count(clip))
            return locate ? locate(resourceName(current->id, clip)) : std::nullopt;
        if (!current->fallbackID)
            return std::nullopt;
        // product() has finished with the old fallback id and returned a new row before `next` is
        // overwritten, so reading the id through `current` is fine here.
        next = product(*current->fallbackID);
        if (!next)
            return std::nullopt;
        current = &*next;
    }
    return std::nullopt;
}

bool BluetoothProduct::hasClip(Clip clip) const
{
    return url(clip, [](const QString&) { return std::optional(QUrl(QStringLiteral("x:"))); }).has_value();
}

QList<Clip> BluetoothProduct::availableClips() const
{
    QList<Clip> out;
    for (const auto& [clip, raw] : kClipRawValues)
        if (hasClip(clip))
            out.append(clip);
    return out;
}

// Each moment tries its own clip first and then more general ones. The result is empty when no
// candidate has a URL, which differs from a reel with just one half set.
std::optional<BluetoothReel> BluetoothProduct::reel(BluetoothMoment moment, const ReelLocator& locate) const
{
    auto u = [&](Clip c) { return url(c, locate); };
    // The alternative is passed as a function so that its lookup runs only when the first choice
    // is missing.
    auto orElse = [](std::optional<QUrl> a, const std::function<std::optional<QUrl>()>& b) { return a ? a : b(); };
    const auto connectionLoop = [&] { return orElse(u(Clip::connectLoop), [&] { return u(Clip::loop); }); };
    BluetoothReel r;
    switch (moment) {
    case BluetoothMoment::connected:
        r.intro = u(Clip::connectEngage);
        // A HomePod gets the intro alone, with no loop after it.
        if (kind != Kind::homePod)
            r.loop = connectionLoop();
        break;
    case BluetoothMoment::disconnected:
        // Falls from repairLoop to caseLoop to the connection loop. An AirTag row lists neither of
        // the first two nor connectLoop, so it ends at "bt-airtag--loop".
        r.loop = orElse(u(Clip::repairLoop), [&] { return orElse(u(Clip::caseLoop), connectionLoop); });
        break;
    case BluetoothMoment::caseCharging:
        // The charge moments fall back only to the neutral clip of the same part, case or earbuds.
        // Products without such clips, such as "beats-flex", therefore have no reel for them.
        r.loop = orElse(u(Clip::caseLoopCharging), [&] { return u(Clip::caseLoop); });
        break;
    case BluetoothMoment::caseCharged:
        r.loop = orElse(u(Clip::caseLoopCharged), [&] { return u(Clip::caseLoop); });
        break;
    case BluetoothMoment::budsCharging:
        r.loop = orElse(u(Clip::earbudsLoopCharging), [&] { return u(Clip::earbudsLoop); });
        break;
    case BluetoothMoment::budsCharged:
        r.loop = orElse(u(Clip::earbudsLoopCharged), [&] { return u(Clip::earbudsLoop); });
        break;
    }
    if (!r.intro && !r.loop)
        return std::nullopt;
    return r;
}

// Only connectEngage is placed as an intro, to match its role in reel(); any other clip loops.
// Unlike reel(), this returns a reel even when the clip was not found, with both halves empty.
BluetoothReel BluetoothProduct::previewReel(Clip clip, const ReelLocator& locate) const
{
    const auto u = url(clip, locate);
    return clip == Clip::connectEngage ? BluetoothReel{u, std::nullopt} : BluetoothReel{std::nullopt, u};
}

QString BluetoothProduct::rawValue(Clip clip)
{
    return QString::fromLatin1(kClipRawValues[std::size_t(clip)].second);
}

// The inverse of rawValue(). The comparison is exact and case-sensitive, and unknown text gives
// nothing.
std::optional<Clip> BluetoothProduct::clipFromRawValue(const QString& raw)
{
    for (const auto& [clip, text] : kClipRawValues)
        if (raw == QLatin1String(text))
            return clip;
    return std::nullopt;
}

QString BluetoothProduct::title(Clip clip)
{
    return QString::fromLatin1(kClipTitles[std::size_t(clip)]);
}

// Compares each reading with the previous one and reports only changes of direction worth showing.
// The readings 50, 51, 52, 100, 100 give nothing, chargingBegan, nothing, fullReached, nothing.
ChargeSession::Outcome ChargeSession::update(std::optional<int> percent)
{
    // A missing, zero or negative reading is ignored completely and leaves `last` alone, so a gap
    // between readings does not look like a drop followed by a rise.
    if (!percent || *percent <= 0)
        return Outcome::nothing;
    const int p = *percent;
    // The first usable reading is only a baseline: with nothing to compare it to, even 100 is not
    // announced.
    if (!last) {
        last = p;
        return Outcome::nothing;
    }
    Outcome outcome = Outcome::nothing;
    if (p > *last) {
        if (p < 100) {
            announcedFull = false;
            if (!charging) {
                charging = true;
                outcome = Outcome::chargingBegan;
            }
        } else {
            // Reaching 100 ends the charging phase. A jump from 90 straight to 100 reports
            // fullReached without a chargingBegan before it.
            charging = false;
            if (!announcedFull) {
                announcedFull = true;
                outcome = Outcome::fullReached;
            }
        }
    } else if (p < *last) {
        // Any drop re-arms both announcements, so 100, 99, 100 reports full again. An equal
        // reading reaches neither branch and changes no flag.
        charging = false;
        announcedFull = false;
    }
    last = p;
    return outcome;
}

// BluetoothManager exposes these strings through its currentMoment property, so they must stay in
// step with whatever compares against them.
QString bluetoothMomentName(BluetoothMoment moment)
{
    switch (moment) {
    case BluetoothMoment::connected: return QStringLiteral("connected");
    case BluetoothMoment::disconnected: return QStringLiteral("disconnected");
    case BluetoothMoment::caseCharging: return QStringLiteral("caseCharging");
    case BluetoothMoment::caseCharged: return QStringLiteral("caseCharged");
    case BluetoothMoment::budsCharging: return QStringLiteral("budsCharging");
    case BluetoothMoment::budsCharged: return QStringLiteral("budsCharged");
    }
    return {};
}

} // namespace tarvik
