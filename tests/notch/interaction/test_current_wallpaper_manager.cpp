/*
 * Drives CurrentWallpaperManager from a real WallpaperSource filled with plain colours, so one
 * pixel tells which picture is held. The manager also gets a function that returns the main
 * screen's rectangle and scale, and in one test a runner that postpones the reading. Nothing is
 * loaded until a first read or refresh(); from then on a new picture in the source is taken up
 * without asking and announced by currentWallpaperChanged. The source is declared ahead of its
 * manager in each test, so it is destroyed after it.
 */
#include "notch/interaction/current_wallpaper_manager.h"
#include "platform/wallpaper_source.h"

#include <QSignalSpy>
#include <QTest>

using namespace tarvik;

namespace {

QImage filled(QSize size, QColor colour)
{
    // QImage leaves new pixels uninitialised, so the fill below is what makes pixel comparisons
    // dependable.
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

} // namespace

class TestCurrentWallpaperManager : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void readsTheMainScreensPartOnFirstUse();
    void followsNewPicturesOnceRead();
    void noScreenOrNoWallpaperGivesNone();
    void aBackgroundReadAnswersNoneThenAnnounces();
    void aRefreshThatFindsNoneKeepsThePicture();
};

void TestCurrentWallpaperManager::readsTheMainScreensPartOnFirstUse()
{
    // A desktop picture over two screens side by side; the main one is the right half.
    QImage desktop(200, 100, QImage::Format_RGB32);
    desktop.fill(Qt::red);
    // The blue half covers x 100 to 199, the same columns as the screen rectangle below. Pixel (0,
    // 0) of the cut is therefore desktop pixel (100, 0), blue; a cut taken from the desktop's
    // origin would be red.
    for (int y = 0; y < 100; ++y)
        for (int x = 100; x < 200; ++x)
            desktop.setPixelColor(x, y, Qt::blue);
    WallpaperSource source;
    source.setPicture(desktop, WallpaperSource::Kind::desktop);
    int screenReads = 0;
    CurrentWallpaperManager manager(&source, [&] {
        ++screenReads;
        return std::optional<CurrentWallpaperManager::Screen>({QRect(100, 0, 100, 100), 1.0});
    });
    // Construction alone must not ask for the screen.
    QCOMPARE(screenReads, 0);
    const QImage picture = manager.currentWallpaper();
    QCOMPARE(picture.size(), QSize(100, 100));
    QCOMPARE(picture.pixelColor(0, 0), QColor(Qt::blue));
    // Only the prefix is compared, because the rest of the URL differs from one picture to the
    // next.
    QVERIFY(manager.currentWallpaperUrl().toString().startsWith("image://currentwallpaper/"));
    // Later reads keep the stored picture.
    manager.currentWallpaper();
    // One screen read has served three calls: two for the picture and one for its URL.
    QCOMPARE(screenReads, 1);
}

void TestCurrentWallpaperManager::followsNewPicturesOnceRead()
{
    WallpaperSource source;
    source.setPicture(filled({50, 50}, Qt::red), WallpaperSource::Kind::perScreen);
    CurrentWallpaperManager manager(&source, [] {
        return std::optional<CurrentWallpaperManager::Screen>({QRect(0, 0, 20, 10), 2.0});
    });
    QSignalSpy changed(&manager, &CurrentWallpaperManager::currentWallpaperChanged);
    // Unread: a new picture costs nothing and announces nothing.
    source.setPicture(filled({50, 50}, Qt::green), WallpaperSource::Kind::perScreen);
    QCOMPARE(changed.count(), 0);
    // The screen is 20 x 10 at scale 2.0, so the picture comes out in device pixels as 40 x 20.
    QCOMPARE(manager.currentWallpaper().size(), QSize(40, 20));
    QCOMPARE(manager.currentWallpaper().pixelColor(0, 0), QColor(Qt::green));
    // Kept for the comparison below. QML caches images by URL, so a new picture needs a new URL to
    // be shown.
    const QUrl first = manager.currentWallpaperUrl();

    source.setPicture(filled({50, 50}, Qt::blue), WallpaperSource::Kind::perScreen);
    // Nobody has read the manager since the source changed. After the first read it follows the
    // source itself, and without a runner it does so within setPicture().
    QCOMPARE(changed.count(), 1);
    QCOMPARE(manager.currentWallpaper().pixelColor(0, 0), QColor(Qt::blue));
    QVERIFY(manager.currentWallpaperUrl() != first);

    // Losing the wallpaper counts as a change too: it is announced once, and both the picture and
    // its URL become empty.
    source.setPicture({}, WallpaperSource::Kind::none);
    QCOMPARE(changed.count(), 2);
    QVERIFY(manager.currentWallpaper().isNull());
    QVERIFY(manager.currentWallpaperUrl().isEmpty());
    // Still none: nothing to announce.
    source.setPicture({}, WallpaperSource::Kind::none);
    QCOMPARE(changed.count(), 2);
}

void TestCurrentWallpaperManager::noScreenOrNoWallpaperGivesNone()
{
    WallpaperSource source;
    source.setPicture(filled({50, 50}, Qt::red), WallpaperSource::Kind::perScreen);
    CurrentWallpaperManager noScreen(&source, [] { return std::optional<CurrentWallpaperManager::Screen>(); });
    QVERIFY(noScreen.currentWallpaper().isNull());
    // The screen is valid here, so the null source alone accounts for the missing picture.
    CurrentWallpaperManager noSource(nullptr, [] {
        return std::optional<CurrentWallpaperManager::Screen>({QRect(0, 0, 20, 10), 1.0});
    });
    QVERIFY(noSource.currentWallpaper().isNull());
    QVERIFY(noSource.currentWallpaperUrl().isEmpty());
}

// Holds each piece of work until the test runs it, as a worker thread would finish later.
struct HeldWork {
    // The first function does the reading, the second delivers its result; finishAll() runs them
    // in that order.
    std::vector<std::pair<std::function<void()>, std::function<void()>>> pending;
    CurrentWallpaperManager::Background runner()
    {
        // The lambda captures this, so the HeldWork must stay in place while the runner is in use.
        // The context object is ignored, so jobs may be finished only while the manager is alive.
        return [this](std::function<void()> work, QObject*, std::function<void()> then) {
            pending.emplace_back(std::move(work), std::move(then));
        };
    }
    void finishAll()
    {
        // The list is moved out before the loop, so a callback that queues another read appends to
        // a fresh list and does not invalidate the one being walked.
        auto jobs = std::move(pending);
        pending.clear();
        for (auto& [work, then] : jobs) {
            work();
            then();
        }
    }
};

void TestCurrentWallpaperManager::aBackgroundReadAnswersNoneThenAnnounces()
{
    WallpaperSource source;
    source.setPicture(filled({50, 50}, Qt::red), WallpaperSource::Kind::perScreen);
    HeldWork held;
    CurrentWallpaperManager manager(&source, [] {
        return std::optional<CurrentWallpaperManager::Screen>({QRect(0, 0, 20, 10), 1.0});
    }, held.runner());
    QSignalSpy changed(&manager, &CurrentWallpaperManager::currentWallpaperChanged);
    QVERIFY(!manager.didLoad());
    QVERIFY(held.pending.empty());

    // This first read queues the job and can only answer with none, since the result arrives
    // through the held callback.
    QVERIFY(manager.currentWallpaper().isNull());
    // didLoad() turns true when the load is started, not when a picture has arrived. That keeps
    // the URL read below from queuing a second job.
    QVERIFY(manager.didLoad());
    QVERIFY(manager.currentWallpaperUrl().isEmpty());
    QCOMPARE(held.pending.size(), size_t(1)); // asked twice, read once
    held.finishAll();
    QCOMPARE(changed.count(), 1);
    QCOMPARE(manager.currentWallpaper().pixelColor(0, 0), QColor(Qt::red));

    // A picture set while a newer read runs is not undone by the older one's answer.
    source.setPicture(filled({50, 50}, Qt::green), WallpaperSource::Kind::perScreen);
    manager.setCurrentWallpaper(filled({5, 5}, Qt::yellow));
    held.finishAll();
    QCOMPARE(manager.currentWallpaper().pixelColor(0, 0), QColor(Qt::yellow));
}

void TestCurrentWallpaperManager::aRefreshThatFindsNoneKeepsThePicture()
{
    WallpaperSource source;
    source.setPicture(filled({50, 50}, Qt::red), WallpaperSource::Kind::perScreen);
    // Captured by reference, so clearing it later changes what the next refresh() is told.
    bool screenPresent = true;
    CurrentWallpaperManager manager(&source, [&] {
        return screenPresent ? std::optional<CurrentWallpaperManager::Screen>({QRect(0, 0, 20, 10), 1.0})
                             : std::nullopt;
    });
    QSignalSpy changed(&manager, &CurrentWallpaperManager::currentWallpaperChanged);
    manager.refresh();
    QVERIFY(manager.didLoad());
    QCOMPARE(changed.count(), 1);
    screenPresent = false;
    // With no screen the refresh yields nothing, so the red picture stays and no signal is sent. A
    // source that itself reports none does clear the picture, as tested further up.
    manager.refresh();
    QCOMPARE(changed.count(), 1);
    QCOMPARE(manager.currentWallpaper().pixelColor(0, 0), QColor(Qt::red));
}

TARVIK_TEST_MAIN(TestCurrentWallpaperManager)
#include "test_current_wallpaper_manager.moc"
