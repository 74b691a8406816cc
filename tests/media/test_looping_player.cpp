// The looping player's decode cap and its refusals, without playing anything.
#include "media/av_looper_player.h"

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include "../support/non_finite.h"

using tarvik::AVLooperPlayer;
using tarvik::ScreenPixelSize;
using tarvik::testing::kNaN;

class TestLoopingPlayer : public QObject {
    Q_OBJECT
    QTemporaryDir dir_;

    // Opening for writing creates the file even when there are no bytes, which is how the empty
    // one comes about. The URL is returned whether or not the file could be opened.
    QUrl fileWith(const QString& name, const QByteArray& bytes)
    {
        const QString path = dir_.filePath(name);
        QFile file(path);
        if (file.open(QIODevice::WriteOnly))
            file.write(bytes);
        return QUrl::fromLocalFile(path);
    }

private Q_SLOTS:
    void capIsTheLargestScreen_data()
    {
        QTest::addColumn<QList<ScreenPixelSize>>("screens");
        QTest::addColumn<QSize>("cap"); // invalid: none

        // Areas are compared after scaling: 3024 x 1964 is about 5.9 million pixels, 2560 x 1440
        // about 3.7 million.
        QTest::newRow("a scaled laptop beats a larger unscaled screen")
            << QList<ScreenPixelSize>{{{1512, 982}, 2}, {{2560, 1440}, 1}} << QSize(3024, 1964);
        QTest::newRow("the larger second screen wins")
            << QList<ScreenPixelSize>{{{1280, 800}, 1}, {{2560, 1440}, 1}} << QSize(2560, 1440);
        // Both have 500,000 pixels, so a later screen has to be strictly larger to win.
        QTest::newRow("equal areas: the first")
            << QList<ScreenPixelSize>{{{1000, 500}, 1}, {{500, 1000}, 1}} << QSize(1000, 500);
        // 1366 x 1.25 = 1707.5 goes up to 1708; 768 x 1.25 is exactly 960.
        QTest::newRow("fractional scale rounds") << QList<ScreenPixelSize>{{{1366, 768}, 1.25}} << QSize(1708, 960);
        QTest::newRow("no screens") << QList<ScreenPixelSize>{} << QSize();
        // A width that is no number, a scale of zero and an absurdly large size each drop only
        // their own screen; the last one still counts.
        QTest::newRow("broken screens are skipped")
            << QList<ScreenPixelSize>{{{kNaN, 900}, 1}, {{1600, 900}, 0}, {{1e9, 1e9}, 1}, {{800, 600}, 1}}
            << QSize(800, 600);
        QTest::newRow("only broken screens") << QList<ScreenPixelSize>{{{1600, 900}, kNaN}} << QSize();
    }
    void capIsTheLargestScreen()
    {
        QFETCH(QList<ScreenPixelSize>, screens);
        QFETCH(QSize, cap);
        // No result becomes an invalid QSize, the same value the rows use for "none".
        QCOMPARE(tarvik::largestScreenPixels(screens).value_or(QSize()), cap);
    }

    void loopingPlayerKeepsItsCapAndLoops()
    {
        const QUrl url(QStringLiteral("qrc:/videos/clouds.mov"));
        std::unique_ptr<AVLooperPlayer> player(
            AVLooperPlayer::loopingPlayer(url, {{{1512, 982}, 2}, {{2560, 1440}, 1}}));
        QVERIFY(player);
        QCOMPARE(player->maximumResolution(), QSize(3024, 1964));
        QCOMPARE(player->loops(), int(QMediaPlayer::Infinite));
        QCOMPARE(player->source(), url);
        // The player comes back stopped, so starting it is left to the caller. Without an audio
        // output it makes no sound.
        QCOMPARE(player->playbackState(), QMediaPlayer::StoppedState);
        QVERIFY(!player->audioOutput());

        // Made the standard way, a player plays once and has no cap.
        AVLooperPlayer standard;
        QCOMPARE(standard.loops(), 1);
        QVERIFY(!standard.maximumResolution().isValid());
    }

    // Each refusal is one log line and no player.
    void noPlayerForWhatCannotPlay_data()
    {
        QTest::addColumn<QUrl>("url");
        QTest::addColumn<bool>("screens");
        QTest::addColumn<QString>("why");

        // Checked before the rows, as their paths lie in this folder.
        QVERIFY(dir_.isValid());
        QTest::newRow("missing file") << QUrl::fromLocalFile(dir_.filePath(QStringLiteral("gone.mov"))) << true
                                      << "missing";
        QTest::newRow("missing resource") << QUrl(QStringLiteral("qrc:/videos/gone.mov")) << true << "missing";
        QTest::newRow("a folder") << QUrl::fromLocalFile(dir_.path()) << true << "not a regular file";
        QTest::newRow("empty file") << fileWith(QStringLiteral("empty.mov"), {}) << true << "empty";
        QTest::newRow("not a file") << QUrl(QStringLiteral("https://example.org/clouds.mov")) << true << "not a file";
        // The last row names the same video that plays in the test above, so only the missing
        // screens can be the reason for its refusal.
        QTest::newRow("no screens") << QUrl(QStringLiteral("qrc:/videos/clouds.mov")) << false << "no screen";
    }
    void noPlayerForWhatCannotPlay()
    {
        QFETCH(QUrl, url);
        QFETCH(bool, screens);
        QFETCH(QString, why);

        // Has to be set before the call. The test fails if the message never comes, and the
        // anchors make the pattern cover the whole line. The reason goes in unescaped, so the
        // rows' texts must not contain regular expression characters.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(u"^no looping video of .* - "_qs + why + u'$'));
        // The pattern matches a warning with any text. The expected one is taken by
        // ignoreMessage() once, so a second warning fails the test.
        QTest::failOnWarning(QRegularExpression(QStringLiteral(".")));
        const QList<ScreenPixelSize> list =
            screens ? QList<ScreenPixelSize>{{{1920, 1080}, 1}} : QList<ScreenPixelSize>{};
        QVERIFY(!AVLooperPlayer::loopingPlayer(url, list));
    }
};

TARVIK_TEST_MAIN(TestLoopingPlayer)
#include "test_looping_player.moc"
