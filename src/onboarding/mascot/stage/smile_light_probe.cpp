#include "onboarding/mascot/stage/smile_light_probe.h"

#include "glass/renderer/backdrop/contour_sdf_baker.h"

#include <QColorSpace>
#include <QLinearGradient>
#include <QPainter>

namespace tarvik {

namespace {

constexpr int kSmileProbeWidth = 512;
constexpr int kSmileProbeHeight = 256;

// The artwork is laid out with its origin at the bottom-left; QImage's is at the top.
QRectF smileProbeRect(double x, double y, double w, double h)
{
    return QRectF(x, kSmileProbeHeight - y - h, w, h);
}

} // namespace

QImage SmileLightProbe::environmentImage()
{
    QImage image(kSmileProbeWidth, kSmileProbeHeight, QImage::Format_RGBA8888_Premultiplied);
    if (image.isNull()) return {};
    // Colours are Display P3 components, written as they stand into a P3 image.
    image.setColorSpace(QColorSpace::DisplayP3);
    const QColor room = QColor::fromHsvF(0.7222f, 0.5f, 0.03f);
    image.fill(room);

    QPainter painter(&image);
    painter.setPen(Qt::NoPen);
    // Upper half only: nothing beyond either end of the gradient.
    const QRectF upper = smileProbeRect(0, 128, kSmileProbeWidth, 128);
    QLinearGradient sky(QPointF(0, kSmileProbeHeight - 128), QPointF(0, kSmileProbeHeight - 256));
    sky.setColorAt(0, room);
    sky.setColorAt(1, QColor::fromHsvF(0.6429f, 0.1667f, 0.42f));
    painter.fillRect(upper, sky);
    painter.fillRect(smileProbeRect(150, 170, 70, 34), QColor::fromHsvF(0, 0, 1));
    painter.fillRect(smileProbeRect(330, 182, 40, 22), QColor::fromHsvF(0, 0, 1));
    painter.fillRect(smileProbeRect(0, 66, 512, 10), QColor::fromHsvF(0.6111f, 0.1071f, 0.56f));
    return image;
}

bool SmileLightProbe::wanted(QSGRendererInterface::GraphicsApi api, const QByteArray& glRenderer)
{
    return api == QSGRendererInterface::OpenGL && !ContourSDFBaker::isSoftwareRenderer(glRenderer);
}

SmileEnvironmentTexture::SmileEnvironmentTexture(QQuick3DObject* parent)
    : QQuick3DTextureData(parent)
{
}

void SmileEnvironmentTexture::setActive(bool active)
{
    if (active == active_) return;
    active_ = active;
    emit activeChanged();
    if (!active_ || filled_) return;
    filled_ = true;
    // The scene renders in sRGB and takes texture bytes as they are, bottom row first.
    QImage image = SmileLightProbe::environmentImage().convertToFormat(QImage::Format_RGBA8888);
    if (image.isNull()) return;
    image.convertToColorSpace(QColorSpace::SRgb);
    image = std::move(image).mirrored(false, true);
    setSize(image.size());
    setFormat(QQuick3DTextureData::RGBA8);
    setHasTransparency(false);
    setTextureData(QByteArray(reinterpret_cast<const char*>(image.constBits()), qsizetype(image.sizeInBytes())));
}

} // namespace tarvik
