#pragma once

#include <QByteArray>
#include <QImage>
#include <QQuick3DTextureData>
#include <QSGRendererInterface>
#include <QtQml/qqmlregistration.h>

namespace tarvik {

namespace SmileLightProbe {

// The scene's lighting environment: a dark violet room whose upper half brightens towards
// the top, two white soft boxes that the glass reflects and a pale horizon band. 512 × 256,
// Display P3, premultiplied RGBA, top row first.
QImage environmentImage();

// Prefiltering the probe takes seconds on a software rasterizer and holds back the first
// frame, so only a hardware OpenGL scene graph gets it.
bool wanted(QSGRendererInterface::GraphicsApi api, const QByteArray& glRenderer);

} // namespace SmileLightProbe

// The environment image as texture data, in the scene's sRGB, bottom row first. Filled on first activation,
// so a stage without a probe never draws it.
class SmileEnvironmentTexture : public QQuick3DTextureData {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool active READ active WRITE setActive NOTIFY activeChanged)
public:
    explicit SmileEnvironmentTexture(QQuick3DObject* parent = nullptr);
    bool active() const { return active_; }
    void setActive(bool active);

Q_SIGNALS:
    void activeChanged();

private:
    bool active_ = false;
    bool filled_ = false;
};

} // namespace tarvik
