// The what's-new window on a real X server: one window, raised by a second show, its page
// presented before anything counts it as seen, its cards playing through the shared looping
// player, made once the page is on screen, a card for each player there is.
#include "media/av_looper_player.h"
#include "updates/changelog_window.h"
#include "updates/whats_new.h"

#include <QPointer>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

#include <algorithm>
#include <memory>
#include <vector>

TARVIK_IMPORT_QML_PLUGIN(Tarvik_UiKitPlugin)
TARVIK_IMPORT_QML_PLUGIN(Tarvik_MediaPlugin)

using namespace tarvik;

namespace {

void collectNamed(QQuickItem* item, const QString& name, QList<QQuickItem*>& found)
{
    if (item->objectName() == name)
        found << item;
    for (QQuickItem* child : item->childItems())
        collectNamed(child, name, found);
}

// The page's cards, top to bottom.
QList<QQuickItem*> cards(QQuickWindow* window)
{
    QList<QQuickItem*> found;
    collectNamed(window->contentItem(), QStringLiteral("featureCard"), found);
    std::sort(found.begin(), found.end(), [window](QQuickItem* a, QQuickItem* b) {
        return a->mapToItem(window->contentItem(), {}).y() < b->mapToItem(window->contentItem(), {}).y();
    });
    return found;
}

QStringList titles(const QList<QQuickItem*>& cards)
{
    QStringList out;
    for (QQuickItem* card : cards)
        out << card->property("title").toString();
    return out;
}

AVLooperPlayer* playerOf(QQuickItem* card)
{
    return card->property("player").value<AVLooperPlayer*>();
}

// The players a window asked for, in order, and who was to own them.
struct Asked {
    QList<QUrl> urls;
    QList<QObject*> owners;
};

} // namespace

class TestChangelogWindow : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        // The media backend the program chooses.
        if (qEnvironmentVariableIsEmpty("QT_MEDIA_BACKEND"))
            qputenv("QT_MEDIA_BACKEND", "ffmpeg");
    }

    // As shipped: the to-do clip plays in a loop through the shared player, the timer clip is
    // not there and says so once; the players come with the page's first frame, once, and go
    // with the page.
    void oneWindowRaisedAndClosed()
    {
        QQmlEngine engine;
        engine.addImportPath(QStringLiteral("qrc:/"));
        Asked asked;
        ChangelogWindow::Deps deps{&engine, [] { return std::optional<double>(900); }};
        deps.makePlayer = [&asked](const QUrl& url, QObject* owner) {
            asked.urls << url;
            asked.owners << owner;
            return AVLooperPlayer::loopingPlayer(url, owner);
        };
        ChangelogWindow changelog(std::move(deps));
        QSignalSpy presented(&changelog, &ChangelogWindow::presented);
        QSignalSpy closed(&changelog, &ChangelogWindow::closed);
        QTest::ignoreMessage(QtWarningMsg,
                             "no looping video of qrc:/tarvik/videos/whatsnew-timer.mp4 - missing");

        changelog.show();
        QQuickWindow* window = changelog.window();
        QVERIFY(window);
        QCOMPARE(window->title(), QStringLiteral("What's New"));
        QCOMPARE(window->size(), QSize(728, 780));
        // Nothing of the media backend before the page is on screen.
        QVERIFY(asked.urls.isEmpty());
        QVERIFY(presented.wait(10000));
        QObject* page = window->contentItem()->childItems().first();
        QCOMPARE(asked.urls, (QList<QUrl>{whats_new::clipSource(QStringLiteral("timer")),
                                          whats_new::clipSource(QStringLiteral("todo"))}));
        QCOMPARE(asked.owners, (QList<QObject*>{page, page}));

        changelog.show();
        QCOMPARE(changelog.window(), window);
        QTRY_COMPARE(presented.count(), 1);
        QCOMPARE(asked.urls.size(), 2);

        QTRY_COMPARE(titles(cards(window)), QStringList{QStringLiteral("New To-do list widget")});
        QPointer<AVLooperPlayer> clip = playerOf(cards(window).first());
        QVERIFY(clip);
        QCOMPARE(clip->parent(), page);
        QVERIFY(!clip->audioOutput());
        QVERIFY(clip->maximumResolution().isValid());

        // The clip loops: past its end it plays again from the start.
        QTRY_VERIFY_WITH_TIMEOUT(clip->position() > 5000, 20000);
        QTRY_VERIFY_WITH_TIMEOUT(clip->position() < 3000 && clip->position() > 0, 20000);
        QTRY_COMPARE_WITH_TIMEOUT(clip->playbackState(), QMediaPlayer::PlayingState, 5000);

        QMetaObject::invokeMethod(page, "closeWindow");
        QCOMPARE(closed.count(), 1);
        QVERIFY(!changelog.isOpen());
        QTRY_VERIFY(!clip);
    }

    // A card for each player made, the timer's first; each plays while its card is shown and
    // is paused when the card goes.
    void aCardForEachPlayer_data()
    {
        QTest::addColumn<bool>("timer");
        QTest::addColumn<bool>("todo");
        QTest::addColumn<QStringList>("shown");

        const QString timer = QStringLiteral("New Timer widget");
        const QString todo = QStringLiteral("New To-do list widget");
        QTest::newRow("both") << true << true << QStringList{timer, todo};
        QTest::newRow("only the to-do player") << false << true << QStringList{todo};
        QTest::newRow("only the timer player") << true << false << QStringList{timer};
        QTest::newRow("none: the lists alone") << false << false << QStringList{};
    }
    void aCardForEachPlayer()
    {
        QFETCH(bool, timer);
        QFETCH(bool, todo);
        QFETCH(QStringList, shown);

        QQmlEngine engine;
        engine.addImportPath(QStringLiteral("qrc:/"));
        // Kept beyond the page, so that what the cards last told them can be seen.
        std::vector<std::unique_ptr<AVLooperPlayer>> made;
        ChangelogWindow::Deps deps{&engine, [] { return std::optional<double>(900); }};
        deps.makePlayer = [&](const QUrl& url, QObject*) -> AVLooperPlayer* {
            const bool wanted = url == whats_new::clipSource(QStringLiteral("timer")) ? timer : todo;
            if (!wanted)
                return nullptr;
            made.push_back(std::make_unique<AVLooperPlayer>());
            made.back()->setSource(whats_new::clipSource(QStringLiteral("todo")));
            return made.back().get();
        };
        ChangelogWindow changelog(std::move(deps));
        QSignalSpy presented(&changelog, &ChangelogWindow::presented);
        changelog.show();
        const QPointer<QQuickWindow> window = changelog.window();
        QVERIFY(window);
        QVERIFY(presented.wait(10000));

        QTRY_COMPARE(titles(cards(window)), shown);
        QCOMPARE(made.size(), size_t(shown.size()));
        for (QQuickItem* card : cards(window)) {
            AVLooperPlayer* player = playerOf(card);
            QVERIFY(player);
            QTRY_COMPARE_WITH_TIMEOUT(player->playbackState(), QMediaPlayer::PlayingState, 10000);
        }

        changelog.close();
        QTRY_VERIFY(window.isNull());
        for (const auto& player : made)
            QTRY_COMPARE(player->playbackState(), QMediaPlayer::PausedState);
    }
};

TARVIK_TEST_MAIN(TestChangelogWindow)
#include "x11_test_changelog_window.moc"
