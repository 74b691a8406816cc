// The custom animated image's folder on the real file system.
#include "platform/custom_gif.h"
#include "platform/linux/posix_file_ops.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <filesystem>

namespace fs = std::filesystem;
using tarvik::CustomGifFolder;

namespace {
// A file that cannot be opened reads as empty bytes, so a comparison with the expected image also
// fails when the file is gone.
QByteArray contents(const fs::path& path)
{
    QFile file(QString::fromStdString(path.string()));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A failed QVERIFY returns from this helper alone: the test is marked as failed, but its caller
// runs on. The QFile closes on return, so the bytes are written out before an import reads them.
void write(const fs::path& path, const QByteArray& bytes)
{
    QFile file(QString::fromStdString(path.string()));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// Hidden files are listed too, so a dot-named leftover of an import would show up in the
// comparisons; subfolders are left out.
QStringList names(const fs::path& folder)
{
    QStringList out = QDir(QString::fromStdString(folder.string())).entryList(QDir::Files | QDir::Hidden);
    out.sort();
    return out;
}
} // namespace

class CustomGifTest : public QObject {
    Q_OBJECT
    tarvik::linux_platform::PosixFileOps files_;
    QTemporaryDir home_;
    fs::path data_, gifs_, sources_;

private Q_SLOTS:
    // Runs before each test function and each data row. home_ lives as long as the test object, so
    // the data folder is removed here by hand and not made again: the first import has to create
    // it.
    void init()
    {
        QVERIFY(home_.isValid());
        const fs::path root(home_.path().toStdString());
        fs::remove_all(root / "data");
        data_ = root / "data";
        gifs_ = data_ / "CustomGIF";
        sources_ = root / "sources";
        fs::create_directories(sources_);
        write(sources_ / "cat.gif", "GIF89a cat");
        write(sources_ / "dog.gif", "GIF89a dog");
    }

    void importReplacesTheImageAndNothingElse()
    {
        CustomGifFolder folder(files_, data_);
        // The first import makes the folder.
        const auto first = folder.importCustomGIF(sources_ / "cat.gif");
        QVERIFY2(first.error.isEmpty(), qPrintable(first.error));
        QCOMPARE(first.file.parent_path(), gifs_);
        QCOMPARE(first.file.extension(), fs::path(".gif"));
        QCOMPARE(contents(first.file), QByteArray("GIF89a cat"));
        QCOMPARE(folder.customGIFURL(), first.file);

        // The capital extension does not count as the custom image, so this file must survive the
        // next import just as the text file does.
        write(gifs_ / "KEEP.GIF", "capitals");
        write(gifs_ / "notes.txt", "other");
        const auto second = folder.importCustomGIF(sources_ / "dog.gif");
        QVERIFY2(second.error.isEmpty(), qPrintable(second.error));
        QVERIFY(second.file != first.file);
        // The new file's name is not known beforehand, so the list is sorted the way names()
        // sorts. The first image is absent because the second import replaced it.
        QStringList expected{"KEEP.GIF", QString::fromStdString(second.file.filename().string()), "notes.txt"};
        expected.sort();
        QCOMPARE(names(gifs_), expected);
        QCOMPARE(folder.customGIFURL(), second.file);

        // Picking the image already in place imports it again.
        const auto again = folder.importCustomGIF(second.file);
        // The source here is itself the image being replaced, so its bytes must be taken over
        // before the old file goes.
        QVERIFY2(again.error.isEmpty(), qPrintable(again.error));
        QCOMPARE(contents(again.file), QByteArray("GIF89a dog"));
        // filter() is case-sensitive by default, which drops KEEP.GIF and leaves exactly one
        // image.
        QCOMPARE(names(gifs_).filter(QStringLiteral(".gif")), QStringList{QString::fromStdString(again.file.filename().string())});
    }

    void failedImportKeepsTheImage_data()
    {
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("error");
        // The expected texts are the system's English messages for ENOENT, EISDIR and EINVAL.
        QTest::newRow("missing source") << "sources/gone.gif" << "No such file or directory";
        QTest::newRow("a folder") << "sources" << "Is a directory";
        QTest::newRow("a device") << "/dev/null" << "Invalid argument";
    }
    void failedImportKeepsTheImage()
    {
        QFETCH(QString, source);
        QFETCH(QString, error);
        CustomGifFolder folder(files_, data_);
        const auto kept = folder.importCustomGIF(sources_ / "cat.gif");
        QVERIFY(kept.error.isEmpty());

        // A relative row is joined to the temporary folder, so "sources" becomes its sources
        // folder; "/dev/null" is taken as it is.
        const fs::path from = source.startsWith('/') ? fs::path(source.toStdString())
                                                     : fs::path(home_.path().toStdString()) / source.toStdString();
        const auto failed = folder.importCustomGIF(from);
        QCOMPARE(failed.error, error);
        QCOMPARE(folder.customGIFURL(), kept.file);
        // One name in the folder, hidden files included, means the failed import left no partial
        // copy behind.
        QCOMPARE(names(gifs_), QStringList{QString::fromStdString(kept.file.filename().string())});
        QCOMPARE(contents(kept.file), QByteArray("GIF89a cat"));
    }

    void withoutADataFolder()
    {
        CustomGifFolder folder(files_, std::nullopt);
        QCOMPARE(folder.importCustomGIF(sources_ / "cat.gif").error, QStringLiteral("Could not access documents directory"));
        QCOMPARE(folder.customGIFURL(), std::nullopt);
        // Nothing to compare afterwards: the call only has to return when there is no folder.
        folder.removeCustomGIF();
        // A data folder not made yet has no image either.
        QCOMPARE(CustomGifFolder(files_, data_).customGIFURL(), std::nullopt);
    }

    void twoImagesByHandRemoveOneAtATime()
    {
        fs::create_directories(gifs_);
        write(gifs_ / "a.gif", "a");
        write(gifs_ / "b.gif", "b");
        fs::create_directories(gifs_ / "folder.gif");
        CustomGifFolder folder(files_, data_);
        // Which of the two images comes first is left open; the checks below only need the second
        // answer to differ from it.
        const auto first = folder.customGIFURL();
        QVERIFY(first);
        QVERIFY(first->filename() != "folder.gif");

        folder.removeCustomGIF();
        QVERIFY(!fs::exists(*first));
        const auto second = folder.customGIFURL();
        QVERIFY(second && second != first && second->filename() != "folder.gif");
        folder.removeCustomGIF();
        QCOMPARE(folder.customGIFURL(), std::nullopt);
        // A folder that merely looks like an image is left alone.
        QVERIFY(fs::is_directory(gifs_ / "folder.gif"));
    }
};

TARVIK_TEST_GUILESS_MAIN(CustomGifTest)
#include "test_custom_gif.moc"
