/*
 * Checks how raw MPRIS values become filtered text, bounded numbers and cover pictures, and which
 * inputs give nothing at all. The text, number and art tests take their rows from a matching _data
 * method. The art rows hold placeholders, because the files they name are made by art() itself on
 * its first row and kept for the later ones.
 */
#include "platform/linux/mpris/mpris_values.h"

#include <QBuffer>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include <limits>

#include <sys/stat.h>
#include <unistd.h>

using namespace tarvik::linux_platform::mpris;

class TestMprisValues : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void cleanText_data()
    {
        QTest::addColumn<QString>("in");
        QTest::addColumn<QString>("out");

        QTest::newRow("plain") << "Song" << "Song";
        QTest::newRow("newlines and tabs") << "a\nb\r\tc" << "abc";
        // Shown with the override this reads evilexe.png, which hides the real ending.
        QTest::newRow("bidi override") << QString("evil\u202Egnp.exe") << "evilgnp.exe";
        QTest::newRow("bidi isolate") << QString("x\u2066y\u2069") << "xy";
        // The length is passed because fromUtf16 would otherwise stop at the NUL.
        QTest::newRow("NUL") << QString::fromUtf16(u"a\u0000b", 3) << "ab";
        // This character takes two UTF-16 units in a QString, and dropping either would break it.
        QTest::newRow("emoji kept whole") << QString("\U0001F3B5 Song") << QString("\U0001F3B5 Song");
        QTest::newRow("capped") << QString(kMaxTextLength + 100, QChar('x')) << QString(kMaxTextLength, QChar('x'));
    }
    void cleanText()
    {
        QFETCH(QString, in);
        QFETCH(QString, out);
        // The full name is needed, as the test slot of the same name hides the function here.
        QCOMPARE(tarvik::linux_platform::mpris::cleanText(in), out);
    }

    void numbers_data()
    {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<qint64>("micro"); // -1: none

        QTest::newRow("int64") << QVariant::fromValue(qint64(5000000)) << qint64(5000000);
        QTest::newRow("uint64") << QVariant::fromValue(quint64(7)) << qint64(7);
        QTest::newRow("negative") << QVariant::fromValue(qint64(-5)) << qint64(0);
        QTest::newRow("INT64_MAX") << QVariant::fromValue(std::numeric_limits<qint64>::max()) << kMaxMicroseconds;
        QTest::newRow("string") << QVariant(QString("5000000")) << qint64(-1);
        QTest::newRow("NaN") << QVariant(std::numeric_limits<double>::quiet_NaN()) << qint64(-1);
        QTest::newRow("absent") << QVariant() << qint64(-1);
    }
    void numbers()
    {
        QFETCH(QVariant, value);
        QFETCH(qint64, micro);
        // -1 can stand for no value because real results start at 0: even -5 is expected as 0.
        QCOMPARE(microseconds(value), micro < 0 ? std::nullopt : std::optional<qint64>(micro));
    }

    void rateAndStatus()
    {
        QCOMPARE(rate(QVariant(1.5)), std::optional<double>(1.5));
        QCOMPARE(rate(QVariant(std::numeric_limits<double>::quiet_NaN())), std::nullopt);
        QCOMPARE(rate(QVariant(-2.0)), std::optional<double>(0.0));
        QCOMPARE(rate(QVariant(QString("1"))), std::nullopt);
        QCOMPARE(status(QVariant(QString("Playing"))), std::optional<Status>(Status::playing));
        QCOMPARE(status(QVariant(QString("Dancing"))), std::nullopt);
        QCOMPARE(status(QVariant(1)), std::nullopt);
    }

    // Art is read only from regular files and capped data: URLs, never fetched.
    void art_data()
    {
        // art() fills in the placeholders: DIR is the temporary folder, HUGE a stored fixture,
        // DATA and BIGDATA a base64 data URL built from cover.png.
        QTest::addColumn<QString>("url");
        QTest::addColumn<QSize>("size"); // empty: no art

        QTest::newRow("small png") << "file://DIR/cover.png" << QSize(32, 16);
        QTest::newRow("8000 x 8000 png, scaled") << "HUGE" << QSize(256, 256);
        QTest::newRow("8000 x 8000 grey png: refused") << "file://DIR/huge.png" << QSize();
        QTest::newRow("percent-encoded name") << "file://DIR/c%20o%20v.png" << QSize(32, 16);
        QTest::newRow("data: png") << "DATA" << QSize(32, 16);
        QTest::newRow("data: over 1 MiB") << "BIGDATA" << QSize();
        QTest::newRow("/dev/zero") << "file:///dev/zero" << QSize();
        // Nothing writes to this pipe, so a plain blocking open would hang the test.
        QTest::newRow("FIFO") << "file://DIR/fifo" << QSize();
        QTest::newRow("over the size cap") << "file://DIR/sparse.png" << QSize();
        QTest::newRow("unreadable") << "file://DIR/secret.png" << QSize();
        QTest::newRow("folder") << "file://DIR" << QSize();
        QTest::newRow("missing") << "file://DIR/nothing.png" << QSize();
        QTest::newRow("http") << "http://example.invalid/cover.png" << QSize();
        QTest::newRow("relative") << "cover.png" << QSize();
    }
    void art()
    {
        QFETCH(QString, url);
        QFETCH(QSize, size);
        // art() runs once per row; static keeps one folder, and the lambda below fills it a single
        // time.
        static QTemporaryDir dir;
        static const bool ready = [&] {
            QImage small(32, 16, QImage::Format_RGB32);
            small.fill(Qt::red);
            small.save(dir.filePath("cover.png"));
            small.save(dir.filePath("c o v.png"));
            small.save(dir.filePath("secret.png"));
            ::chmod(QFile::encodeName(dir.filePath("secret.png")).constData(), 0);
            QImage huge(8000, 8000, QImage::Format_Grayscale8);
            huge.fill(128);
            huge.save(dir.filePath("huge.png"));
            ::mkfifo(QFile::encodeName(dir.filePath("fifo")).constData(), 0600);
            QFile sparse(dir.filePath("sparse.png"));
            sparse.open(QIODevice::WriteOnly);
            // Sets the length to 200 MiB without writing data, so the file is over the limit at
            // next to no disk cost.
            sparse.resize(200LL * 1024 * 1024);
            return true;
        }();
        Q_UNUSED(ready);
        if (url == "DATA" || url == "BIGDATA") {
            QFile f(dir.filePath("cover.png"));
            f.open(QIODevice::ReadOnly);
            QByteArray payload = f.readAll().toBase64();
            // 4 MiB of base64 characters decode to 3 MiB, well over the 1 MiB in the row's name.
            if (url == "BIGDATA")
                payload += QByteArray(4 * 1024 * 1024, 'A');
            url = "data:image/png;base64," + QString::fromLatin1(payload);
        }
        if (url == "HUGE")
            url = QUrl::fromLocalFile(QFINDTESTDATA("fixtures/cover-8000.png")).toString();
        url.replace("DIR", dir.path());
        // Permission bits do not stop root, so mode 0 would not make the file unreadable.
        if (url.contains("secret") && ::geteuid() == 0)
            QSKIP("root reads every file");
        const QImage image = loadArt(url);
        // A null image reports 0 x 0 while QSize() is -1 x -1, so the two are mapped before
        // comparing.
        QCOMPARE(image.isNull() ? QSize() : image.size(), size);
    }
};

TARVIK_TEST_GUILESS_MAIN(TestMprisValues)
#include "test_mpris_values.moc"
