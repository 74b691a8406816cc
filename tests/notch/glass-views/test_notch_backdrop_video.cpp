// The wallpaper video's player under the notch's glass: made on the first engagement with a
// wallpaper that has a video, kept but paused while disengaged, replaced when a later
// engagement finds another wallpaper, none for a wallpaper without a video.
#include "media/av_looper_player.h"
#include "notch/glass-views/notch_backdrop_video.h"
#include "notch/glass-views/notch_surface.h"

#include <QTemporaryDir>
#include <QTest>

#include <QFile>

using namespace tarvik;

class TestNotchBackdropVideo : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void playerFollowsEngagementAndWallpaper()
    {
        QTemporaryDir folder;
        for (const char* name : {"clouds.mov", "petals.mov"}) {
            QFile f(folder.filePath(QString::fromLatin1(name)));
            QVERIFY(f.open(QIODevice::WriteOnly));
        }
        QList<QUrl> made;
        NotchSurface surface;
        NotchBackdropVideo video;
        video.setVideoFolder(folder.path());
        video.setMakePlayer([&](const QUrl& url, QObject* owner) {
            made.append(url);
            return new AVLooperPlayer(owner);
        });
        video.setSurface(&surface);

        NotchSurfaceState s;
        s.glassLook = true;
        s.wallpaper = SlabVideoBackdrop::clouds;
        surface.setState(s);
        QVERIFY(!video.player()); // not engaged: nothing loads
        QVERIFY(!video.loadedBackdrop());

        s.engaged = true;
        surface.setState(s);
        QCOMPARE(made.size(), 1);
        QVERIFY(made.last().path().endsWith(QLatin1String("clouds.mov")));
        QVERIFY(video.player());
        QCOMPARE(video.player()->playbackRate(), 1.0);
        QCOMPARE(video.verticalAnchor(), 1.0);

        s.engaged = false;
        surface.setState(s);
        QPointer<AVLooperPlayer> kept = video.player();
        QVERIFY(kept); // paused, not released

        s.wallpaper = SlabVideoBackdrop::petals; // changed while not engaged: loads nothing yet
        surface.setState(s);
        QCOMPARE(made.size(), 1);
        s.engaged = true;
        surface.setState(s);
        QCOMPARE(made.size(), 2);
        QCOMPARE(video.player()->playbackRate(), 0.5);

        s.wallpaper = SlabVideoBackdrop::sea; // engaged, no such file: no player, the attempt recorded
        surface.setState(s);
        QVERIFY(!video.player());
        QCOMPARE(video.loadedBackdrop(), std::optional(SlabVideoBackdrop::sea));
        s.wallpaper = SlabVideoBackdrop::none;
        surface.setState(s);
        QVERIFY(!video.player());
        QCOMPARE(made.size(), 2);
    }

    // Closed with something to hold and the pointer away, the notch rests a little open and
    // engaged, yet still: its video waits until the pointer comes or the notch opens.
    void restingOnTheBeadPlaysNothing()
    {
        QTemporaryDir folder;
        QFile f(folder.filePath(QStringLiteral("clouds.mov")));
        QVERIFY(f.open(QIODevice::WriteOnly));
        NotchSurface surface;
        NotchBackdropVideo video;
        video.setVideoFolder(folder.path());
        int made = 0;
        video.setMakePlayer([&](const QUrl&, QObject* owner) {
            ++made;
            return new AVLooperPlayer(owner);
        });
        video.setSurface(&surface);
        NotchSurfaceState s;
        s.glassLook = true;
        s.wallpaper = SlabVideoBackdrop::clouds;
        s.engaged = true;
        s.pose = s.targetPose = 0.15;
        surface.setState(s);
        QVERIFY(surface.restsOnBead());
        QCOMPARE(made, 0);
        s.isHovering = true;
        surface.setState(s);
        QVERIFY(!surface.restsOnBead());
        QCOMPARE(made, 1);
        // Opening from the bead, the video plays before the pose leaves it.
        s.isHovering = false;
        s.targetPose = 1.0;
        surface.setState(s);
        QVERIFY(!surface.restsOnBead());
    }

    // The bead's entrance spring carries the pose past the bead for a moment: still resting,
    // nothing loads. Coming down from the hovered size, it rests again only once it is as small.
    void theBeadsOvershootLoadsNothing()
    {
        QTemporaryDir folder;
        QFile f(folder.filePath(QStringLiteral("clouds.mov")));
        QVERIFY(f.open(QIODevice::WriteOnly));
        NotchSurface surface;
        NotchBackdropVideo video;
        video.setVideoFolder(folder.path());
        int made = 0;
        video.setMakePlayer([&](const QUrl&, QObject* owner) {
            ++made;
            return new AVLooperPlayer(owner);
        });
        video.setSurface(&surface);
        NotchSurfaceState s;
        s.glassLook = true;
        s.wallpaper = SlabVideoBackdrop::clouds;
        s.engaged = true;
        s.targetPose = 0.15;
        for (double pose : {0.0, 0.06, 0.164, 0.149, 0.15}) {
            s.pose = pose;
            surface.setState(s);
            QVERIFY2(surface.restsOnBead(), qPrintable(QString::number(pose)));
        }
        QCOMPARE(made, 0);

        s.isHovering = true;
        s.targetPose = s.pose = 0.45;
        surface.setState(s);
        QCOMPARE(made, 1);
        s.isHovering = false;
        s.targetPose = 0.15;
        s.pose = 0.3;
        surface.setState(s);
        QVERIFY(!surface.restsOnBead());
        s.pose = 0.155;
        surface.setState(s);
        QVERIFY(surface.restsOnBead());
        s.pose = 0.158; // its own bounce about the bead
        surface.setState(s);
        QVERIFY(surface.restsOnBead());
    }

    void classicLookLoadsNothing()
    {
        NotchSurface surface;
        NotchBackdropVideo video;
        int made = 0;
        video.setMakePlayer([&](const QUrl&, QObject* owner) {
            ++made;
            return new AVLooperPlayer(owner);
        });
        video.setSurface(&surface);
        NotchSurfaceState s;
        s.engaged = true;
        s.wallpaper = SlabVideoBackdrop::clouds;
        surface.setState(s);
        QCOMPARE(made, 0);
    }
};

TARVIK_TEST_MAIN(TestNotchBackdropVideo)
#include "test_notch_backdrop_video.moc"
