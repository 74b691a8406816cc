/*
 * Checks how a wallpaper file is loaded and how the loaded picture is cut for each screen. The
 * file tests share one temporary folder, filled once before the first of them runs, and expect a
 * null image for whatever is not a readable local picture. The source test uses pictures made in
 * memory and follows one source through its kinds, so its steps depend on the ones before.
 */
#include "platform/linux/x11/x11_root_wallpaper.h"
#include "platform/wallpaper_source.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QUrl>
#include <QtTest>

using namespace tarvik;

class TestWallpaperFile : public QObject {
    Q_OBJECT

private:
    // Lives as long as the test object, so the rows can name files made in initTestCase; the
    // folder is deleted with it.
    QTemporaryDir dir_;

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(dir_.isValid());
        QImage picture(8, 4, QImage::Format_RGB32);
        picture.fill(Qt::red);
        QVERIFY(picture.save(dir_.filePath(QStringLiteral("good.png"))));
        QFile garbage(dir_.filePath(QStringLiteral("broken.png")));
        QVERIFY(garbage.open(QIODevice::WriteOnly));
        // Begins like a PNG signature but holds no picture, so loading has to fail in the decoder
        // and not because the file is missing.
        garbage.write("\x89PNG not really");
        // A folder with a picture's name: it exists, but it cannot be read as a file.
        QVERIFY(QDir(dir_.path()).mkdir(QStringLiteral("folder.png")));
    }

    void reading_data()
    {
        QTest::addColumn<QString>("uri");
        // A null QImage has the size 0 x 0, so comparing sizes covers both success and failure.
        QTest::addColumn<QSize>("size"); // 0 x 0: no picture
        const auto path = [this](const char* name) { return dir_.filePath(QString::fromLatin1(name)); };
        QTest::newRow("file URI") << QUrl::fromLocalFile(path("good.png")).toString() << QSize(8, 4);
        QTest::newRow("plain path") << path("good.png") << QSize(8, 4);
        QTest::newRow("missing") << path("none.png") << QSize(0, 0);
        QTest::newRow("broken picture") << path("broken.png") << QSize(0, 0);
        QTest::newRow("a folder") << path("folder.png") << QSize(0, 0);
        QTest::newRow("remote URI") << QStringLiteral("https://example.org/w.png") << QSize(0, 0);
        QTest::newRow("empty") << QString() << QSize(0, 0);
    }
    void reading()
    {
        QFETCH(QString, uri);
        QFETCH(QSize, size);
        QCOMPARE(x11::readWallpaperFile(uri).size(), size);
    }

    void sourceCropsOrCoversPerScreen()
    {
        WallpaperSource source;
        QSignalSpy changed(&source, &WallpaperSource::changed);
        source.setPicture({}, WallpaperSource::Kind::none); // already none: no signal
        QCOMPARE(changed.count(), 0);
        QImage desktop(400, 100, QImage::Format_RGB32);
        desktop.fill(Qt::blue);
        // One red column at x = 300 on blue marks the exact spot where the second screen's part
        // must begin.
        for (int y = 0; y < 100; ++y)
            desktop.setPixel(300, y, qRgb(255, 0, 0));
        source.setPicture(desktop, WallpaperSource::Kind::desktop);
        QCOMPARE(changed.count(), 1);
        // A second screen at x = 150 (logical) and scale 2 sees device pixels from 300 on.
        const QImage right = source.pictureFor(QRect(150, 0, 50, 50), 2);
        QCOMPARE(right.size(), QSize(100, 100));
        QCOMPARE(right.pixelColor(0, 0), QColor(Qt::red));
        // As a per-screen picture, the 400 x 100 image is fitted to the 100 x 100 screen rather
        // than cut at the screen's position.
        source.setPicture(desktop, WallpaperSource::Kind::perScreen);
        QCOMPARE(source.pictureFor(QRect(0, 0, 100, 100), 1).size(), QSize(100, 100));
        // An empty picture turns the kind into none, even though desktop was asked for.
        source.setPicture({}, WallpaperSource::Kind::desktop);
        QCOMPARE(source.kind(), WallpaperSource::Kind::none);
        QVERIFY(source.pictureFor(QRect(0, 0, 10, 10), 1).isNull());
    }
};

TARVIK_TEST_GUILESS_MAIN(TestWallpaperFile)
#include "test_wallpaper_file.moc"
