// Draws the Bluetooth reels: one animated WebP with alpha per clip that the product
// catalogue lists, named "bt-<id>--<clip>.webp". A silhouette per product kind (dark for
// dark products), a motion per clip family. Run by hand when the catalogue changes:
//   draw_reels <output folder>
// Needs img2webp on the PATH.
#include "live-activities/bluetooth_product.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QProcess>
#include <QTemporaryDir>

#include <cmath>
#include <cstdio>

using namespace tarvik;
using Clip = BluetoothProduct::Clip;
using Kind = BluetoothProduct::Kind;

namespace {

// Half of this, 36, is the room on each side of the centre. The shapes use fixed pixel coordinates
// and reach at most 24 from it, so a larger side adds margin and does not enlarge the drawing.
constexpr int kSide = 72;
// A full loop lasts 16 * 60 = 960 ms.
constexpr int kFrames = 16;
constexpr int kFrameMs = 60;

// Coordinates are centred on (0, 0), since the caller moves the origin to the middle of the image
// before filling. The case replaces the shape of any kind. A kind without a branch below would
// give an empty path, and so an invisible body.
QPainterPath reelSilhouette(Kind kind, bool caseShown)
{
    QPainterPath p;
    if (caseShown) { // an earbud case, lid line drawn later
        p.addRoundedRect(QRectF(-20, -15, 40, 30), 10, 10);
        return p;
    }
    switch (kind) {
    case Kind::earbuds:
        for (int side : {-1, 1}) {
            p.addEllipse(QPointF(side * 11, -10), 8, 8);
            p.addRoundedRect(QRectF(side * 11 - (side < 0 ? 6 : -2) - 2, -6, 6, 24), 3, 3);
        }
        break;
    case Kind::headphones: {
        QPainterPath band;
        band.moveTo(-18, 4);
        // Starts at the left and sweeps clockwise over the top. arcTo first joins (-18, 4) to the
        // arc's start at (-18, -2), which gives the band a short straight side.
        band.arcTo(QRectF(-18, -22, 36, 40), 180, -180);
        QPainterPathStroker stroker;
        stroker.setWidth(5);
        // The band is an open line and the caller only fills paths, so it is turned into an
        // outline of the stroke first.
        p = stroker.createStroke(band);
        p.addRoundedRect(QRectF(-24, 0, 12, 20), 5, 5);
        p.addRoundedRect(QRectF(12, 0, 12, 20), 5, 5);
        break;
    }
    case Kind::neckband: {
        QPainterPath band;
        band.moveTo(-16, -12);
        band.cubicTo(-22, 22, 22, 22, 16, -12);
        QPainterPathStroker stroker;
        stroker.setWidth(4);
        p = stroker.createStroke(band);
        p.addEllipse(QPointF(-16, -14), 6, 6);
        p.addEllipse(QPointF(16, -14), 6, 6);
        break;
    }
    case Kind::speaker: p.addRoundedRect(QRectF(-24, -11, 48, 22), 11, 11); break;
    case Kind::homePod: p.addRoundedRect(QRectF(-15, -20, 30, 40), 13, 13); break;
    case Kind::tracker: p.addEllipse(QPointF(0, 0), 18, 18); break;
    }
    return p.simplified();
}

bool showsCase(Clip clip)
{
    return clip == Clip::caseLoop || clip == Clip::caseLoopCharged || clip == Clip::caseLoopCharging;
}

// The frame `i` of `clip`: where the silhouette stands and what is drawn over it.
QImage drawReelFrame(const BluetoothProduct& product, Clip clip, int i)
{
    QImage image(kSide, kSide, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds uninitialised pixels, so this clear also provides the transparent
    // background.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    const double t = double(i) / kFrames;           // 0..1 over the clip
    // Frame 16 would equal frame 0, so stopping at 15 closes the loop without a repeated frame.
    // Where abs(wave) is used below, the pulse runs twice per loop.
    const double wave = std::sin(t * 2 * M_PI);      // one full swing per loop
    painter.translate(kSide / 2.0, kSide / 2.0);
    double scale = 1.0;
    double opacity = 1.0;
    switch (clip) {
    case Clip::connectEngage: // grows in once
        // Full size comes at t = 0.625 (frame 10) and full opacity at t = 0.4, so the last frames
        // hold still.
        scale = 0.6 + 0.4 * std::min(1.0, t * 1.6);
        opacity = std::min(1.0, t * 2.5);
        break;
    case Clip::repairLoop: painter.translate(3 * wave, 0); break;
    case Clip::features:
    case Clip::features1:
    case Clip::features2: painter.rotate(8 * wave); break;
    case Clip::disableLoop: opacity = 0.55 + 0.45 * std::abs(wave); break;
    default: painter.translate(0, 2 * wave); break; // a gentle float
    }
    // Scaling comes after the translations, so the shape grows around its own centre and the
    // offsets keep their pixel size.
    painter.scale(scale, scale);
    painter.setOpacity(opacity);
    const QColor body = product.isDark ? QColor(0x2c, 0x2c, 0x30) : QColor(0xec, 0xec, 0xf0);
    painter.fillPath(reelSilhouette(product.kind, showsCase(clip)), body);
    const QColor green(0x32, 0xd7, 0x4b);
    const bool charging = clip == Clip::caseLoopCharging || clip == Clip::earbudsLoopCharging;
    const bool charged = clip == Clip::caseLoopCharged || clip == Clip::earbudsLoopCharged;
    if (charging || charged) {
        // Replaces the body's opacity: steady when charged, pulsing between 0.5 and 1 while
        // charging. The dot sits below the body and floats with it, as the transform is still in
        // force.
        painter.setOpacity(charged ? 1.0 : 0.5 + 0.5 * std::abs(wave));
        painter.setBrush(green);
        painter.setPen(Qt::NoPen);
        painter.drawEllipse(QPointF(0, 26), 4, 4);
    }
    if (clip == Clip::batterySwapLoop) {
        painter.setBrush(body.darker(140));
        painter.setPen(Qt::NoPen);
        painter.drawEllipse(QPointF(0, 0), 10 * (0.6 + 0.4 * std::abs(wave)), 10 * (0.6 + 0.4 * std::abs(wave)));
    }
    return image;
}

} // namespace

int main(int argc, char** argv)
{
    // No GUI application is needed, because the drawing goes to a QImage and uses no text.
    QCoreApplication app(argc, argv);
    if (argc != 2) {
        std::fputs("usage: draw_reels <output folder>\n", stderr);
        return 2;
    }
    const QDir out(QString::fromLocal8Bit(argv[1]));
    QDir().mkpath(out.path());
    // Every clip reuses the same frame names here. A shorter clip may leave older frames behind,
    // but img2webp reads only the files named in its arguments. The folder is removed when main
    // returns.
    QTemporaryDir frames;
    int written = 0;
    for (const BluetoothProduct& product : BluetoothProduct::catalogue()) {
        for (Clip clip : product.clips) {
            // For img2webp, a loop count of 0 means forever.
            QStringList args{QStringLiteral("-loop"), clip == Clip::connectEngage ? QStringLiteral("1") : QStringLiteral("0"),
                             QStringLiteral("-min_size")};
            // An intro plays once; everything else loops.
            const int count = clip == Clip::connectEngage ? kFrames * 3 / 4 : kFrames;
            for (int i = 0; i < count; ++i) {
                const QString file = frames.filePath(QStringLiteral("f%1.png").arg(i, 3, 10, QLatin1Char('0')));
                // The intro's 12 frames are spread over the 16 steps by integer division: i = 0,
                // 1, 2, 3 gives 0, 1, 2, 4, and i = 11 gives 14. The motion therefore gets to its
                // end in 720 ms.
                if (!drawReelFrame(product, clip, clip == Clip::connectEngage ? i * 4 / 3 : i).save(file))
                    return 1;
                // These options apply to the frame that follows them, so they are repeated before
                // each file.
                args << QStringLiteral("-lossy") << QStringLiteral("-q") << QStringLiteral("80") << QStringLiteral("-d")
                     << QString::number(kFrameMs) << file;
            }
            const QString name = BluetoothProduct::resourceName(product.id, clip) + QStringLiteral(".webp");
            args << QStringLiteral("-o") << out.filePath(name);
            // Waits for the tool to finish, which must happen before the next clip overwrites the
            // frames. A tool that can't be started also gives a non-zero result.
            if (QProcess::execute(QStringLiteral("img2webp"), args) != 0) {
                std::fprintf(stderr, "img2webp failed for %s\n", qPrintable(name));
                return 1;
            }
            ++written;
        }
    }
    // The resource list beside the folder, for the program's resources.
    QStringList names = out.entryList({QStringLiteral("bt-*.webp")}, QDir::Files, QDir::Name);
    QFile qrc(out.absoluteFilePath(QStringLiteral("../reels.qrc")));
    if (!qrc.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return 1;
    QByteArray text = "<!DOCTYPE RCC>\n<RCC version=\"1.0\">\n  <qresource prefix=\"/tarvik\">\n";
    for (const QString& n : names)
        text += "    <file>" + out.dirName().toUtf8() + "/" + n.toUtf8() + "</file>\n";
    text += "  </qresource>\n</RCC>\n";
    qrc.write(text);
    std::printf("%d reels\n", written);
    return 0;
}
