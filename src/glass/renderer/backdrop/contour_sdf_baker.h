#pragma once

#include "glass/renderer/sdf/sdf_field_source.h"

#include <QByteArray>
#include <QString>

#include <memory>

namespace tarvik {

class Scheduler;
class SDFTexturePool;
class UserDefaults;

// The graphics-processor contour pass: the "contourSDF" shaders draw the field of a
// request into a 16-bit-float layer through Qt Quick's own renderer (an offscreen
// window of its render control, on the GUI thread), which is read back into the shared
// encoding. One per process, made only on a hardware renderer; on a software renderer
// the CPU path is faster.
class ContourSDFBaker final : public ContourFieldPass {
public:
    struct Options {
        QString shaderPrefix = QStringLiteral(":/tarvik/glass/shaders/");
        bool allowSoftwareRenderer = false;
        bool fullNormals = false; // clip rect and normal depth left out of the uniforms
    };

    // A working baker, or null: no OpenGL scene graph or context, missing or unreadable
    // shaders, a software renderer (unless allowed), or a first pass that fails.
    static std::unique_ptr<ContourSDFBaker> create(Scheduler& scheduler, const Options& options);
    static std::unique_ptr<ContourSDFBaker> create(Scheduler& scheduler) { return create(scheduler, Options()); }
    // The options the user's settings ask for ("TarvikSDFFullNormals").
    static Options optionsFrom(const UserDefaults& defaults);

    static bool isSoftwareRenderer(const QByteArray& glRenderer);

    ~ContourSDFBaker() override;

    // Renders, waits and reads back; the previous answer again for an equal request.
    std::shared_ptr<const SDFField> bakeImage(const SDFBakeRequest& request) override;
    // Handing the pass's texture to an element without a copy is not possible on this
    // scene graph: always declines, so elements take the image path.
    bool bakeSurface(const SDFBakeRequest&, quintptr) { return false; }

    QByteArray renderer() const;
    int passes() const;
    const SDFTexturePool& textures() const;

private:
    struct Impl;
    explicit ContourSDFBaker(std::unique_ptr<Impl> impl);
    bool runPass(const SDFBakeRequest& request, SDFField& field);
    bool renderAndRead(const SDFBakeRequest& request, SDFField& field);

    std::unique_ptr<Impl> d;
};

} // namespace tarvik
