#pragma once

#include <QQuickItem>
#include <QString>

#include <vector>

namespace tarvik {

class ContourSDFPacker;

// The item the contour pass renders: one quad over the field, its pixels numbered as the
// field's, drawn by the "contourSDF" shaders from a packed request.
class ContourSDFPassItem : public QQuickItem {
public:
    // `shaderPrefix` names the folder of contourSDF.vert.qsb and contourSDF.frag.qsb.
    ContourSDFPassItem(const QString& shaderPrefix, QQuickItem* parent = nullptr);

    // The next frame draws this request over `pixels` (the packer's field size).
    void setPass(const ContourSDFPacker& packer);

    // Bytes of the uniform block after Qt's matrix and opacity.
    static constexpr int kBlockOffset = 80;

protected:
    QSGNode* updatePaintNode(QSGNode* old, UpdatePaintNodeData*) override;

private:
    QString shaderPrefix_;
    std::vector<char> block_; // uniforms, polygon, chunk boxes, element boxes
    int pixelWidth_ = 0;
    int pixelHeight_ = 0;
};

} // namespace tarvik
