/*
 * Pins down how a Track compares: the fields that equality, id() and qHash() rest on, the text
 * artworkKey() builds, and when shouldBeReplaced() lets a new reading take over from the current
 * one. The rows start from one base song and alter it through with(), so a row spells out just
 * what differs. Each _data slot fills a table, and the slot of the same name runs once per row.
 */
#include "settings-model/track.h"

#include <QTest>

using namespace tarvik;

Q_DECLARE_METATYPE(tarvik::Track)

namespace {

// Width and height are in pixels; dpr then scales the logical size, so 1200 × 601 at 2 measures
// 600 × 300.5 points. The fill matters because a QImage made from a size starts with uninitialised
// pixels.
QImage art(int w, int h, QColor fill, qreal dpr = 1)
{
    QImage image(w, h, QImage::Format_ARGB32);
    image.fill(fill);
    image.setDevicePixelRatio(dpr);
    return image;
}

// Leaves loved, albumArt and browserBundleId at their defaults; rows such as "loved no vs absent"
// and "artwork vs none" need that.
Track song()
{
    Track t;
    t.title = QStringLiteral("Blue");
    t.artist = QStringLiteral("Ada");
    t.album = QStringLiteral("Shore");
    t.appName = QStringLiteral("Player");
    t.appBundleId = QStringLiteral("org.example.player");
    t.mediaApp.bundleId = QStringLiteral("org.example.player");
    t.mediaApp.name = QStringLiteral("Player");
    return t;
}

// Applies the change to a fresh song(), so no row can affect another.
template <class F>
Track with(F change)
{
    Track t = song();
    change(t);
    return t;
}

} // namespace

class TestTrack : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void equalityRestsOnIdentity_data();
    void equalityRestsOnIdentity();
    void artworkKey_data();
    void artworkKey();
    void shouldBeReplaced_data();
    void shouldBeReplaced();
    void unknownTrack();
};

void TestTrack::equalityRestsOnIdentity_data()
{
    QTest::addColumn<Track>("a");
    QTest::addColumn<Track>("b");
    QTest::addColumn<bool>("equal");

    const Track base = song();
    QTest::newRow("same reading") << base << song() << true;
    // The application's own name and bundle id stay out of the identity; of the fields varied
    // here, mediaApp.bundleId is the one that tells applications apart.
    QTest::newRow("app name differs") << base << with([](Track& t) { t.appName = QStringLiteral("Other"); }) << true;
    QTest::newRow("app bundle id differs") << base << with([](Track& t) { t.appBundleId = QStringLiteral("x.y"); }) << true;
    QTest::newRow("browser differs") << base << with([](Track& t) { t.browserBundleId = QStringLiteral("x.browser"); }) << true;
    QTest::newRow("media app name and icon differ")
        << base << with([](Track& t) { t.mediaApp.name = QStringLiteral("Renamed"); t.mediaApp.icon = art(4, 4, Qt::red); })
        << true;
    QTest::newRow("media app bundle differs")
        << base << with([](Track& t) { t.mediaApp.bundleId = QStringLiteral("org.example.other"); }) << false;
    // loved has three distinct states: absent, no and yes. Treating absent as no would break this
    // row.
    QTest::newRow("loved no vs absent") << with([](Track& t) { t.loved = false; }) << base << false;
    QTest::newRow("loved yes vs no") << with([](Track& t) { t.loved = true; }) << with([](Track& t) { t.loved = false; }) << false;
    // Artwork counts by presence and size, not by its pixels.
    QTest::newRow("artwork pixels differ, same size")
        << with([](Track& t) { t.albumArt = art(600, 600, Qt::red); })
        << with([](Track& t) { t.albumArt = art(600, 600, Qt::blue); }) << true;
    QTest::newRow("artwork sizes differ")
        << with([](Track& t) { t.albumArt = art(600, 600, Qt::red); })
        << with([](Track& t) { t.albumArt = art(300, 300, Qt::red); }) << false;
    QTest::newRow("artwork vs none") << with([](Track& t) { t.albumArt = art(1, 1, Qt::red); }) << base << false;
    // Both sides run together to "abc", so joining the fields without marking their ends would
    // make them equal.
    QTest::newRow("title/artist boundary moves")
        << with([](Track& t) { t.title = QStringLiteral("ab"); t.artist = QStringLiteral("c"); })
        << with([](Track& t) { t.title = QStringLiteral("a"); t.artist = QStringLiteral("bc"); }) << false;
    QTest::newRow("artist/album boundary moves")
        << with([](Track& t) { t.artist = QStringLiteral("xy"); t.album = QString(); })
        << with([](Track& t) { t.artist = QStringLiteral("x"); t.album = QStringLiteral("y"); }) << false;
    // Joined with \x1f, both sides would read a, b, c with the same separators, so a separator
    // alone can't keep the fields apart. The literals are split because a hex escape takes every
    // hex digit after it: "\x1fb" would be one character.
    QTest::newRow("separator inside a field")
        << with([](Track& t) { t.title = QStringLiteral("a\x1f" "b"); t.artist = QStringLiteral("c"); })
        << with([](Track& t) { t.title = QStringLiteral("a"); t.artist = QStringLiteral("b\x1f" "c"); }) << false;
    QTest::newRow("two empty tracks") << Track::empty() << Track() << true;
    QTest::newRow("empty vs unknown") << Track::empty() << Track::unknown() << false;
}

void TestTrack::equalityRestsOnIdentity()
{
    QFETCH(Track, a);
    QFETCH(Track, b);
    QFETCH(bool, equal);
    QCOMPARE(a == b, equal);
    QCOMPARE(a.id() == b.id(), equal);
    // The hash is checked one way: equal tracks must hash alike under the same seed, while unequal
    // ones may collide.
    if (equal)
        QCOMPARE(qHash(a, 7), qHash(b, 7));
}

void TestTrack::artworkKey_data()
{
    QTest::addColumn<QImage>("image");
    QTest::addColumn<QString>("tail");
    QTest::newRow("none") << QImage() << QStringLiteral("false\x1f(0.0, 0.0)");
    QTest::newRow("600 square") << art(600, 600, Qt::red) << QStringLiteral("true\x1f(600.0, 600.0)");
    // The key holds the logical size with one decimal: 1200 / 2 gives 600.0 and 601 / 2 gives
    // 300.5.
    QTest::newRow("points, not pixels") << art(1200, 601, Qt::red, 2) << QStringLiteral("true\x1f(600.0, 300.5)");
}

void TestTrack::artworkKey()
{
    QFETCH(QImage, image);
    QFETCH(QString, tail);
    Track t = song();
    t.albumArt = image;
    // The title is absent from the key, so songs of one artist and album with artwork of the same
    // size share it.
    QCOMPARE(t.artworkKey(), QStringLiteral("Ada\x1fShore\x1f") + tail);
}

void TestTrack::shouldBeReplaced_data()
{
    QTest::addColumn<Track>("current");
    QTest::addColumn<Track>("incoming");
    QTest::addColumn<bool>("replace");

    const Track blank = song();
    const Track red = with([](Track& t) { t.albumArt = art(600, 600, Qt::red); });
    const Track blueSmall = with([](Track& t) { t.albumArt = art(300, 300, Qt::blue); });
    QTest::newRow("identical reading") << blank << blank << false;
    QTest::newRow("first artwork arrives") << blank << red << true;
    // These two are unequal by size, yet nothing is replaced: once the current track has artwork,
    // different or missing artwork is no reason by itself. The "first artwork arrives" row is the
    // one case where artwork decides.
    QTest::newRow("artwork changes") << red << blueSmall << false;
    QTest::newRow("artwork goes away") << red << blank << false;
    QTest::newRow("another song") << red << with([](Track& t) { t.title = QStringLiteral("Green"); }) << true;
    QTest::newRow("loved changes") << blank << with([](Track& t) { t.loved = true; }) << true;
    // Carries the same artwork as red, which leaves the bundle id as the sole difference.
    QTest::newRow("other application") << red << with([](Track& t) {
        t.albumArt = art(600, 600, Qt::red);
        t.mediaApp.bundleId = QStringLiteral("org.example.other");
    }) << true;
    QTest::newRow("title/artist boundary moves")
        << with([](Track& t) { t.title = QStringLiteral("ab"); t.artist = QStringLiteral("c"); t.albumArt = art(2, 2, Qt::red); })
        << with([](Track& t) { t.title = QStringLiteral("a"); t.artist = QStringLiteral("bc"); }) << true;
    QTest::newRow("only the app name differs") << red << with([](Track& t) { t.appName = QStringLiteral("Else"); }) << false;
}

void TestTrack::shouldBeReplaced()
{
    QFETCH(Track, current);
    QFETCH(Track, incoming);
    QFETCH(bool, replace);
    QCOMPARE(current.shouldBeReplaced(incoming), replace);
}

void TestTrack::unknownTrack()
{
    const Track& unknown = Track::unknown();
    // Compares addresses: repeated calls must hand out the same object.
    QCOMPARE(&Track::unknown(), &unknown);
    QCOMPARE(unknown.title, QStringLiteral("Unknown Title"));
    QCOMPARE(unknown.artist, QStringLiteral("Unknown Artist"));
    QCOMPARE(unknown.album, QStringLiteral("Unknown Album"));
    QVERIFY(unknown.albumArt.isNull());
    QVERIFY(!unknown.loved);
    QCOMPARE(unknown.mediaApp.bundleId, QString());
}

TARVIK_TEST_MAIN(TestTrack)
#include "test_track.moc"
