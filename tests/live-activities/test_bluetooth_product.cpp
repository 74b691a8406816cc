// The product catalogue: recognising devices and AirPlay speakers, the clips behind each
// moment, and the charge bookkeeping.
#include "live-activities/bluetooth_product.h"

#include <QSet>
#include <QtTest>

using namespace tarvik;
using Clip = BluetoothProduct::Clip;

namespace {

// Every listed clip "ships", named by its resource.
std::optional<QUrl> everyClip(const QString& name)
{
    // Accepts every name, so the tests that use it check which clip is chosen, apart from whether
    // its file is in the bundle.
    return QUrl(QStringLiteral("file:///reels/") + name + QStringLiteral(".webp"));
}

// Writes a reel as "intro | loop", with a dash for a missing part, and "none" when there is no
// reel at all. A reel with only a loop therefore reads differently from no reel.
QString reelText(const std::optional<BluetoothReel>& reel)
{
    if (!reel)
        return QStringLiteral("none");
    // Cuts the file name at its first dot, so "bt-airtag--loop.webp" becomes "bt-airtag--loop".
    auto file = [](const std::optional<QUrl>& u) { return u ? u->fileName().section(u'.', 0, 0) : QStringLiteral("-"); };
    return file(reel->intro) + QStringLiteral(" | ") + file(reel->loop);
}

} // namespace

class TestBluetoothProduct : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void catalogueHoldsTogether()
    {
        const auto& all = BluetoothProduct::catalogue();
        // Adding or removing a product means changing this count too.
        QCOMPARE(all.size(), 36);
        QSet<QString> ids;
        for (const BluetoothProduct& p : all) {
            QVERIFY2(!ids.contains(p.id), qPrintable(p.id));
            ids.insert(p.id);
            // Fallbacks name a product, and following them ends.
            QString at = p.id;
            // A chain that never repeats can visit at most as many products as the catalogue
            // holds. With 36 products, steps 0 to 35 are enough, and reaching 36 proves a loop.
            for (int steps = 0; ; ++steps) {
                QVERIFY2(steps < all.size(), qPrintable(p.id + " loops"));
                const auto next = BluetoothProduct::product(at)->fallbackID;
                if (!next)
                    break;
                // Checked before moving on, because the next round dereferences the product
                // without a test.
                QVERIFY2(BluetoothProduct::product(*next), qPrintable(*next));
                at = *next;
            }
        }
    }

    void everyListedClipShips()
    {
        // Uses the real bundle lookup instead of everyClip, so a clip listed without its file
        // fails here.
        for (const BluetoothProduct& p : BluetoothProduct::catalogue())
            for (Clip clip : p.clips)
                QVERIFY2(BluetoothProduct::bundledReel(BluetoothProduct::resourceName(p.id, clip)),
                         qPrintable(BluetoothProduct::resourceName(p.id, clip)));
        // The reel of a shipped product resolves to the program's own files.
        const auto reel = BluetoothProduct::product("airtag")->reel(BluetoothMoment::connected);
        QCOMPARE(reel->intro->toString(), QStringLiteral("qrc:/tarvik/reels/bt-airtag--connect-engage.webp"));
    }

    void match_data()
    {
        QTest::addColumn<int>("productID"); // -1: absent
        QTest::addColumn<int>("vendorID");  // -1: absent
        QTest::addColumn<QString>("name");  // "<none>": absent
        QTest::addColumn<QString>("expected");
        QTest::newRow("apple id wins over the name") << 0x2014 << 76 << "Beats Flex" << "airpods-pro-2nd-generation";
        // A missing vendor does not disqualify the product id.
        QTest::newRow("id without a vendor") << 0x2014 << -1 << "<none>" << "airpods-pro-2nd-generation";
        // The same id under another vendor is ignored, since product ids have meaning only within
        // a vendor.
        QTest::newRow("other vendor: the name decides") << 0x2014 << 10 << "Beats Flex" << "beats-flex";
        QTest::newRow("other vendor, no name") << 0x2014 << 10 << "<none>" << "";
        // Zero counts as no id, even with the matching vendor.
        QTest::newRow("id 0: the name decides") << 0 << 76 << "Work AirPods Pro" << "airpods-pro-2nd-generation";
        QTest::newRow("unknown id falls to the name") << 0x7777 << 76 << "AirPods" << "airpods-1st-generation";
        QTest::newRow("case ignored") << -1 << -1 << "AIRPODS MAX" << "airpods-max-silver";
        QTest::newRow("diacritics ignored") << -1 << -1 << "Béats Flèx de Zoë" << "beats-flex";
        // Folding case can turn a sharp s into two letters and shift the text after it. The
        // pattern must still be found.
        QTest::newRow("sharp s before a pattern") << -1 << -1 << "STRAẞE AirPods Max" << "airpods-max-silver";
        QTest::newRow("sharp s alone") << -1 << -1 << "Großer Lautsprecher" << "";
        // "Beats Studio Buds" also fits this name, so taking the first hit could choose the wrong
        // product.
        QTest::newRow("longest pattern") << -1 << -1 << "Beats Studio Buds +" << "beats-studio-buds-plus";
        QTest::newRow("longer beats earlier") << -1 << -1 << "Powerbeats Pro 2" << "powerbeats-pro-2";
        // "Beats Pill" and "Beats Flex" are both ten characters long. Flex wins although Pill
        // stands first in the name, so the earlier one is not decided by position in the name.
        QTest::newRow("equal length keeps the earlier") << -1 << -1 << "Beats Pill + Beats Flex" << "beats-flex";
        QTest::newRow("no pattern") << -1 << -1 << "Keyboard K380" << "";
        QTest::newRow("empty name") << -1 << -1 << "" << "";
    }
    void match()
    {
        QFETCH(int, productID);
        QFETCH(int, vendorID);
        QFETCH(QString, name);
        QFETCH(QString, expected);
        // Only negative numbers become absent; 0 is passed on as a real value, which the row for
        // id 0 needs.
        auto id = [](int v) { return v < 0 ? std::nullopt : std::optional<quint16>(quint16(v)); };
        // The marker keeps an absent name apart from an empty one, and both are tested.
        const auto found = BluetoothProduct::match(id(productID), id(vendorID),
                                                   name == "<none>" ? std::nullopt : std::optional(name));
        QCOMPARE(found ? found->id : QString(), expected);
    }

    void homePod_data()
    {
        QTest::addColumn<QString>("model");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("expected");
        QTest::newRow("mini by model") << "AudioAccessory5,1" << "Kitchen" << "homepod-mini-white";
        // The name is enough to make it a mini, even when the model belongs to the second
        // generation.
        QTest::newRow("mini by name before 2nd gen model") << "AudioAccessory6,1" << "HomePod mini" << "homepod-mini-white";
        QTest::newRow("2nd generation") << "AudioAccessory6,1" << "Lounge" << "homepod-2nd-generation-white";
        QTest::newRow("1st generation by model") << "AudioAccessory1,1" << "" << "homepod-white";
        QTest::newRow("by name alone") << "" << "Bedroom HomePod" << "homepod-white";
        QTest::newRow("neither") << "" << "Kitchen" << "";
    }
    void homePod()
    {
        QFETCH(QString, model);
        QFETCH(QString, name);
        QFETCH(QString, expected);
        // Here empty text stands for an absent value, unlike in the match test.
        const auto found = BluetoothProduct::homePodProduct(model.isEmpty() ? std::nullopt : std::optional(model),
                                                            name.isEmpty() ? std::nullopt : std::optional(name));
        QCOMPARE(found ? found->id : QString(), expected);
    }

    void fallbackClips()
    {
        const auto first = *BluetoothProduct::product(QStringLiteral("airpods-1st-generation"));
        // Clips reached through the fallback count as the product's own. The next check shows
        // where this one comes from: the file carries the fallback's id.
        QVERIFY(first.hasClip(Clip::caseLoopCharging));
        QCOMPARE(first.url(Clip::caseLoopCharging, everyClip)->fileName(),
                 QStringLiteral("bt-airpods-1st-2nd-generation--case-loop-charging.webp"));
        // The list is compared in order as well as content, so a change in the order of the clips
        // fails here.
        const QList<Clip> expected{Clip::connectEngage, Clip::connectLoop, Clip::repairLoop, Clip::caseLoop,
                                   Clip::caseLoopCharged, Clip::caseLoopCharging, Clip::earbudsLoop,
                                   Clip::earbudsLoopCharged, Clip::earbudsLoopCharging};
        QCOMPARE(first.availableClips(), expected);
        // A listed clip whose file is missing does not fall back.
        QVERIFY(!first.url(Clip::connectEngage, [](const QString&) { return std::optional<QUrl>(); }));
    }

    void reels_data()
    {
        QTest::addColumn<QString>("product");
        QTest::addColumn<BluetoothMoment>("moment");
        QTest::addColumn<QString>("reel");
        QTest::newRow("airtag connected") << "airtag" << BluetoothMoment::connected
                                          << "bt-airtag--connect-engage | bt-airtag--loop";
        // There is no clip for the disconnection itself, so the reel has no intro and goes
        // straight to the loop.
        QTest::newRow("airtag disconnected falls to its loop") << "airtag" << BluetoothMoment::disconnected
                                                               << "- | bt-airtag--loop";
        QTest::newRow("homepod connected: intro only") << "homepod-white" << BluetoothMoment::connected
                                                       << "bt-homepod-white--connect-engage | -";
        QTest::newRow("homepod charging: none") << "homepod-white" << BluetoothMoment::caseCharging << "none";
        QTest::newRow("beats-flex case charging: none") << "beats-flex" << BluetoothMoment::caseCharging << "none";
        // The fallback applies to whole reels too, not just to single clip lookups.
        QTest::newRow("1st gen case charged through fallback")
            << "airpods-1st-generation" << BluetoothMoment::caseCharged
            << "- | bt-airpods-1st-2nd-generation--case-loop-charged";
        QTest::newRow("pro buds charging") << "airpods-pro-2nd-generation" << BluetoothMoment::budsCharging
                                           << "- | bt-airpods-pro-2nd-generation--earbuds-loop-charging";
    }
    void reels()
    {
        QFETCH(QString, product);
        QFETCH(BluetoothMoment, moment);
        QFETCH(QString, reel);
        QCOMPARE(reelText(BluetoothProduct::product(product)->reel(moment, everyClip)), reel);
    }

    void clipNames()
    {
        // Relies on disableLoop being the last enumerator. A clip added after it would go untested
        // until this bound moves.
        for (int i = 0; i <= int(Clip::disableLoop); ++i)
            QCOMPARE(BluetoothProduct::clipFromRawValue(BluetoothProduct::rawValue(Clip(i))), Clip(i));
        // The text is only the beginning of a real clip name; the lookup must match whole names.
        QVERIFY(!BluetoothProduct::clipFromRawValue(QStringLiteral("case-loop-charge")));
    }

    void chargeSession_data()
    {
        QTest::addColumn<QList<int>>("readings"); // 0 or less: absent
        QTest::addColumn<QString>("outcomes");
        // The first 40 is the baseline and 41 begins charging, which 42 does not repeat. The first
        // 100 reports full and the second is silent. The dip to 99 re-arms it, so the last 100
        // reports full again.
        QTest::newRow("rise, full, dip, full again") << QList<int>{40, 40, 41, 42, 100, 100, 99, 100} << "..c.f..f";
        // Full is announced only when it is reached from a lower reading.
        QTest::newRow("100 first never announces full") << QList<int>{100, 100} << "..";
        // 60 begins charging, 55 ends that run, and 56 is a rise from the new low, so charging
        // begins again.
        QTest::newRow("drop re-arms charging") << QList<int>{50, 60, 55, 56} << ".c.c";
        // If 0 were a baseline, 30 would already count as a rise. The absent reading does not
        // erase the 30, so 31 begins charging.
        QTest::newRow("absent readings leave it alone") << QList<int>{0, 30, -1, 31} << "...c";
    }
    void chargeSession()
    {
        QFETCH(QList<int>, readings);
        QFETCH(QString, outcomes);
        ChargeSession session;
        QString seen;
        for (int r : readings) {
            // Zero goes in as a present reading and negative numbers as none, so both forms of a
            // missing level are tried.
            const auto o = session.update(r > 0 ? std::optional(r) : (r == 0 ? std::optional(0) : std::nullopt));
            // Writes one letter per reading, so a failure shows at which reading the outcome
            // differed.
            seen += o == ChargeSession::Outcome::chargingBegan ? u'c' : o == ChargeSession::Outcome::fullReached ? u'f' : u'.';
        }
        QCOMPARE(seen, outcomes);
    }
};

TARVIK_TEST_GUILESS_MAIN(TestBluetoothProduct)
#include "test_bluetooth_product.moc"
