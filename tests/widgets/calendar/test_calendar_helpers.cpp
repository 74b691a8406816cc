/*
 * Runs the calendar widget's helpers against real files and a real child process rather than
 * fakes. Each slot prepares its input and then looks at the visible outcome: the size of a
 * thumbnail, an empty result for a path that yields no image, or a marker file created by a
 * launched application. The thumbnail slots share one temporary directory, so their file names
 * must stay distinct. The launch slot builds a separate home and points the process environment at
 * it before it starts anything.
 */
#include "platform/linux/process_command_runner.h"
#include "widgets/calendar/calendar_helpers.h"

#include <QColorSpace>
#include <QDir>
#include <QFile>
#include <QImageWriter>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

using namespace tarvik;

class TestCalendarHelpers : public QObject {
    Q_OBJECT
    QTemporaryDir dir_;

private Q_SLOTS:
    void thumbnails()
    {
        const QString wide = dir_.filePath("wide.png");
        QImage big(4000, 2000, QImage::Format_RGB32);
        big.fill(Qt::red);
        QVERIFY(big.save(wide));
        // The longer side is brought down to 256 and the other follows in proportion: 2000 * 256 /
        // 4000 = 128.
        QCOMPARE(fileThumbnailImage(wide, 256)->size(), QSize(256, 128));

        // Stored 400x200, turned a quarter by its orientation tag.
        const QString turned = dir_.filePath("turned.jpg");
        QImageWriter writer(turned, "jpeg");
        if (!writer.supportsOption(QImageIOHandler::ImageTransformation))
            QSKIP("this JPEG writer cannot store an orientation");
        writer.setTransformation(QImageIOHandler::TransformationRotate90);
        QVERIFY(writer.write(QImage(400, 200, QImage::Format_RGB32)));
        // The turned picture measures 200x400, so its height becomes 256 and its width 128.
        // Ignoring the tag would give 256x128.
        QCOMPARE(fileThumbnailImage(turned, 256)->size(), QSize(128, 256));
    }

    void notAnImage()
    {
        // The name ends in .png although the content is text, so a check of the suffix alone would
        // not pass this test.
        const QString text = dir_.filePath("notes.png");
        QFile f(text);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("plain text, not an image");
        f.close();
        QVERIFY(!fileThumbnailImage(text, 256));
        const QString fifo = dir_.filePath("pipe.png");
        // Opening a pipe for reading blocks until a writer appears, and none does here, so a
        // helper that opened it would hang the test.
        QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
        QVERIFY(!fileThumbnailImage(fifo, 256)); // returns at once: never opened
        QVERIFY(!fileThumbnailImage(dir_.path(), 256));
        QVERIFY(!fileThumbnailImage(dir_.filePath("missing.png"), 256));
    }

    void extendedColourSpaceIsSrgb() { QCOMPARE(extendedColorSpace(), QColorSpace(QColorSpace::SRgb)); }

    void calendarAppStartsWithoutAFile()
    {
        QTemporaryDir home;
        const QString marker = home.filePath("started");
        QDir().mkpath(home.filePath("data/applications"));
        QDir().mkpath(home.filePath("config"));
        QFile desktop(home.filePath("data/applications/tarvik-test-calendar.desktop"));
        QVERIFY(desktop.open(QIODevice::WriteOnly));
        // Launching this entry runs touch on the marker path, which turns "the application was
        // started" into a file the test can look for.
        desktop.write("[Desktop Entry]\nType=Application\nName=Test Calendar\nExec=touch " + QFile::encodeName(marker)
                      + " %U\nMimeType=text/calendar;\n");
        desktop.close();
        QFile mimeapps(home.filePath("config/mimeapps.list"));
        QVERIFY(mimeapps.open(QIODevice::WriteOnly));
        mimeapps.write("[Default Applications]\ntext/calendar=tarvik-test-calendar.desktop\n");
        mimeapps.close();
        qputenv("XDG_DATA_HOME", QFile::encodeName(home.filePath("data")));
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(home.filePath("config")));
        // This directory does not exist, which keeps the applications installed on the machine out
        // of the lookup.
        qputenv("XDG_DATA_DIRS", QFile::encodeName(home.filePath("none")));
        qunsetenv("XDG_CURRENT_DESKTOP");
        qunsetenv("DESKTOP_SESSION");

        linux_platform::ProcessCommandRunner runner;
        openCalendarSettings(runner, this);
        // The child process runs on its own, so the marker is polled for up to 15 seconds instead
        // of being checked once.
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(marker), 15000);
        // "%U" stood for no file at all: the application gets nothing to import.
        QVERIFY(!QFile::exists(home.filePath("%U")));
    }
};

TARVIK_TEST_GUILESS_MAIN(TestCalendarHelpers)
#include "test_calendar_helpers.moc"
