/*
 * Checks how an application id becomes an icon, and how an image is scaled to a square.
 * initTestCase() builds a small data folder of desktop entries and pictures once, and the lookup
 * rows only read it. Each row sends its id through a new cache, a counting wrapper and the XDG
 * lookup, so both the picture and the number of questions can be checked. The scaling rows need no
 * files.
 */
#include "media/application_icons.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <limits>

using namespace tarvik;

namespace {

// Counts the questions per id and passes them on. It keeps only a reference, so the inner lookup
// has to outlive it; the count is mutable because icon() is const.
class CountingLookup final : public ApplicationLookup {
public:
    explicit CountingLookup(const ApplicationLookup& inner) : inner_(inner) {}
    QImage icon(const QString& id) const override
    {
        ++asked[id];
        return inner_.icon(id);
    }
    mutable QHash<QString, int> asked;

private:
    const ApplicationLookup& inner_;
};

// A QVERIFY that fails in here marks the test as failed but returns only from this helper; the
// caller goes on.
void write(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

QImage solid(QColor c, int side)
{
    QImage image(side, side, QImage::Format_ARGB32);
    image.fill(c);
    return image;
}

void savePng(const QImage& image, const QString& path)
{
    QDir().mkpath(QFileInfo(path).path());
    QVERIFY(image.save(path));
}

} // namespace

class TestApplicationIcons : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(dir_.isValid());
        const QString d = dir_.path();
        // The second group has an Icon of its own, for which no picture exists. A reader that
        // ignored groups and took the last Icon would end at the fallback instead of red.
        write(d + "/applications/org.example.Player.desktop",
              "[Desktop Entry]\nName=Player\nIcon=org.example.Player\n[Desktop Action x]\nIcon=other\n");
        savePng(solid(Qt::red, 48), d + "/icons/hicolor/48x48/apps/org.example.Player.png");
        // At 300 pixels it has to shrink to the expected 128, while the 16-pixel pixmap below has
        // to grow.
        savePng(solid(Qt::green, 300), d + "/art/big.png");
        write(d + "/applications/absolute.desktop", QString("[Desktop Entry]\nIcon=%1/art/big.png\n").arg(d).toUtf8());
        write(d + "/applications/noicon.desktop", "[Desktop Entry]\nName=No icon\n");
        write(d + "/applications/escape.desktop", "[Desktop Entry]\nIcon=../../etc/icon\n");
        savePng(solid(Qt::blue, 16), d + "/pixmaps/legacy.png");
        write(d + "/applications/legacy.desktop", "[Desktop Entry]\nIcon=legacy\n");
    }

    void lookup_data()
    {
        QTest::addColumn<QString>("id");
        QTest::addColumn<QColor>("colour"); // invalid: the fallback

        QTest::newRow("themed icon") << "org.example.Player" << QColor(Qt::red);
        QTest::newRow("with the .desktop suffix") << "org.example.Player.desktop" << QColor(Qt::red);
        QTest::newRow("absolute icon path, scaled") << "absolute" << QColor(Qt::green);
        QTest::newRow("pixmaps folder") << "legacy" << QColor(Qt::blue);
        QTest::newRow("unknown id") << "org.example.Missing" << QColor();
        QTest::newRow("entry without icon") << "noicon" << QColor();
        QTest::newRow("icon name climbing out") << "escape" << QColor();
        // Joined to the folder as it stands, this id would lead back to an existing entry, so only
        // a refusal gives the fallback.
        QTest::newRow("id with a slash") << "../applications/org.example.Player" << QColor();
        QTest::newRow("id with ..") << "org..example" << QColor();
        // The length is given because the text would otherwise end at the NUL and become the valid
        // id: 18 characters, the NUL and the x make 20.
        QTest::newRow("id with NUL") << QString::fromUtf16(u"org.example.Player\u0000x", 20) << QColor();
        QTest::newRow("id from bad UTF-8") << QString::fromUtf8("org.\xff.Player") << QColor();
        QTest::newRow("empty id") << "" << QColor();
    }
    void lookup()
    {
        QFETCH(QString, id);
        QFETCH(QColor, colour);
        XdgApplicationLookup xdg({dir_.path()});
        CountingLookup counting(xdg);
        const QImage fallback = solid(Qt::white, 8);
        ApplicationIconCache cache(counting, fallback);
        // A peek never looks.
        QVERIFY(!cache.cached(id));
        QCOMPARE(counting.asked.value(id), 0);
        const QImage first = cache.cachedApplicationIcon(id);
        if (colour.isValid()) {
            QCOMPARE(first.size(), QSize(128, 128));
            QCOMPARE(first.pixelColor(64, 64), colour);
        } else {
            // Equal cache keys mean the very same image data, not just a picture that looks alike.
            QCOMPARE(first.cacheKey(), fallback.cacheKey());
        }
        // Asked once; later lookups give the very same image.
        QCOMPARE(cache.cachedApplicationIcon(id).cacheKey(), first.cacheKey());
        QCOMPARE(cache.cached(id)->cacheKey(), first.cacheKey());
        // Holds for the fallback rows as well: a miss is remembered like a hit, and even a
        // malformed id is passed on once.
        QCOMPARE(counting.asked.value(id), 1);
    }

    void resizedSquare_data()
    {
        constexpr double inf = std::numeric_limits<double>::infinity();
        constexpr double nan = std::numeric_limits<double>::quiet_NaN();
        QTest::addColumn<double>("side");
        QTest::addColumn<double>("scale");
        QTest::addColumn<int>("pixels"); // 0: the image itself comes back
        QTest::addColumn<double>("points");
        QTest::newRow("32 pt at 2") << 32.0 << 2.0 << 64 << 32.0;
        QTest::newRow("fractional pixels truncate") << 10.7 << 1.0 << 10 << 10.0;
        QTest::newRow("under a pixel") << 0.4 << 2.0 << 0 << 0.0;
        // The product is a plausible +64, so looking at the product alone would not catch this
        // row.
        QTest::newRow("negative side and scale") << -32.0 << -2.0 << 0 << 0.0;
        QTest::newRow("not a number") << nan << 2.0 << 0 << 0.0;
        // The cap applies to pixels, and the points follow from it: 1024 / 2 = 512.
        QTest::newRow("infinite side is held") << inf << 2.0 << 1024 << 512.0;
        QTest::newRow("huge side is held") << 1e12 << 1.0 << 1024 << 1024.0;
    }
    void resizedSquare()
    {
        QFETCH(double, side);
        QFETCH(double, scale);
        QFETCH(int, pixels);
        QFETCH(double, points);
        // A side of 5 matches none of the expected sizes, so a result of the right size has been
        // scaled.
        const QImage source = solid(Qt::red, 5);
        const QImage out = tarvik::resizedSquare(source, side, scale);
        if (pixels == 0) {
            QCOMPARE(out.cacheKey(), source.cacheKey());
            return;
        }
        QCOMPARE(out.size(), QSize(pixels, pixels));
        // Pixels divided by the image's device pixel ratio, so this fails if the scale isn't
        // stored in the result: 64 / 2 = 32.
        QCOMPARE(out.deviceIndependentSize(), QSizeF(points, points));
        QCOMPARE(out.pixelColor(pixels / 2, pixels / 2), QColor(Qt::red));
        QVERIFY(tarvik::resizedSquare(QImage(), side, scale).isNull());
    }

private:
    QTemporaryDir dir_;
};

TARVIK_TEST_GUILESS_MAIN(TestApplicationIcons)
#include "test_application_icons.moc"
