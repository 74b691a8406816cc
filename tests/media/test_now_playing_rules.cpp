/*
 * Checks the media rules on plain values: naming the browser behind a player, choosing which
 * installed players to offer, averaging a cover's colour and working out a reported position at a
 * later time. Each _data function fills a table, and QtTest runs the function of the same name
 * once per row, where QFETCH reads that row's columns. The tests share no state, so their order
 * does not matter.
 */
#include "media/now_playing_rules.h"
#include "platform/now_playing.h"

#include <QTest>

#include <limits>

using namespace tarvik;

class TestNowPlayingRules : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void browserIds_data()
    {
        QTest::addColumn<QString>("appName");
        QTest::addColumn<QString>("expected"); // empty: none

        QTest::newRow("safari") << "Safari" << "com.apple.Safari";
        QTest::newRow("chrome") << "Google Chrome" << "com.google.Chrome";
        QTest::newRow("firefox before edge") << "Firefox Developer Edition" << "org.mozilla.firefox";
        QTest::newRow("edge") << "Microsoft Edge" << "com.microsoft.edgemac";
        QTest::newRow("browser before yandex") << "Yandex Browser" << "com.brave.Browser";
        QTest::newRow("tor as a word") << "Tor Browser" << "org.torproject.torbrowser";
        // "Editor" ends in "tor", so a plain substring search would take this application for Tor.
        QTest::newRow("tor inside a word is no browser") << "Podcast Editor" << "";
        QTest::newRow("edge inside a word is no browser") << "Knowledge Base" << "";
        QTest::newRow("a music player") << "Music" << "";
        QTest::newRow("empty") << "" << "";
    }
    void browserIds()
    {
        QFETCH(QString, appName);
        QFETCH(QString, expected);
        // A missing identifier becomes an empty string here, which is why rows expecting no
        // browser hold "".
        QCOMPARE(media_rules::browserBundleIdentifier(appName).value_or(QString()), expected);
    }

    // The empty face's players: sorted by plain name order, the first three.
    void playersToShow()
    {
        const auto named = [](const QStringList& names) {
            QList<media_rules::InstalledPlayer> players;
            for (const QString& name : names)
                players.append({name.toLower(), name, QImage()});
            return players;
        };
        const auto names = [](const QList<media_rules::InstalledPlayer>& players) {
            QStringList list;
            for (const auto& p : players)
                list << p.name;
            return list;
        };
        // "VLC" sorts before "Vox" because 'L' has a lower character code than 'o'; Vox is then
        // fourth and is cut.
        QCOMPARE(names(media_rules::playersToShow(named({"Spotify", "Music", "VLC", "Vox"}))),
                 (QStringList{"Music", "Spotify", "VLC"}));
        // Upper case sorts before lower case, so a case-insensitive or locale-aware sort would
        // fail here by putting feishin first.
        QCOMPARE(names(media_rules::playersToShow(named({"feishin", "VLC"}))), (QStringList{"VLC", "feishin"}));
        QVERIFY(media_rules::playersToShow({}).isEmpty());
        // Players without a Linux build are never looked for; every id is a plain desktop id.
        int withIds = 0;
        for (const media_rules::KnownPlayer& known : media_rules::knownPlayers()) {
            withIds += known.desktopIds.isEmpty() ? 0 : 1;
            for (const QString& id : known.desktopIds)
                QVERIFY(!id.contains('/') && !id.endsWith(".desktop"));
        }
        // Both totals are tied to the table: 13 players, of which 7 have desktop ids and 6 have an
        // empty list. Adding a player means updating them.
        QCOMPARE(media_rules::knownPlayers().size(), 13);
        QCOMPARE(withIds, 7);
    }

    void averageColor()
    {
        QImage half(2, 1, QImage::Format_ARGB32);
        half.setPixelColor(0, 0, QColor(255, 0, 0));
        half.setPixelColor(1, 0, QColor(0, 0, 255));
        // Red and blue each average 255 / 2 = 127.5, which must round up to 128; truncating would
        // give 127.
        QCOMPARE(media_rules::averageColor(half), std::optional<QColor>(QColor(128, 0, 128)));
        QVERIFY(!media_rules::averageColor(QImage()));
    }

    // The reported position, read later, moves on by the rate while playing and stays
    // inside 0..length whatever the player said.
    void reportPosition_data()
    {
        QTest::addColumn<double>("position");
        QTest::addColumn<double>("rate");
        QTest::addColumn<bool>("playing");
        QTest::addColumn<double>("expected");

        QTest::newRow("playing at rate 1") << 10.0 << 1.0 << true << 15.0;
        QTest::newRow("double speed") << 10.0 << 2.0 << true << 20.0;
        QTest::newRow("paused") << 10.0 << 1.0 << false << 10.0;
        QTest::newRow("past the length") << 98.0 << 1.0 << true << 100.0;
        QTest::newRow("negative") << -50.0 << 1.0 << true << 0.0;
        // A rate that is NaN adds nothing, so the reported 10 stands instead of the result turning
        // into NaN.
        QTest::newRow("rate not finite") << 10.0 << std::numeric_limits<double>::quiet_NaN() << true << 10.0;
    }
    void reportPosition()
    {
        QFETCH(double, position);
        QFETCH(double, rate);
        QFETCH(bool, playing);
        QFETCH(double, expected);
        NowPlayingReport r;
        r.playing = playing;
        r.position = position;
        // The position was taken at 100 and is read at 105, so 5 seconds pass: 98 + 5 = 103 is cut
        // to the length of 100, and -50 + 5 = -45 is raised to 0.
        r.positionAnchor = 100.0;
        r.rate = rate;
        r.durationMicroseconds = 100e6;
        QCOMPARE(r.currentElapsedTime(105.0), std::optional<double>(expected));
    }
};

TARVIK_TEST_GUILESS_MAIN(TestNowPlayingRules)
#include "test_now_playing_rules.moc"
