#include "glass/renderer/lens/liquid_glass_renderer.h"

#include <QFile>
#include <QLoggingCategory>

#include <atomic>
#include <mutex>

namespace tarvik {

namespace {
Q_LOGGING_CATEGORY(lcLens, "tarvik.glass.lens")

// qCompress's stream: the length, then a zlib header (deflate, a checksum of 31). Anything
// else is turned away before qUncompress, which would log a warning of its own.
bool zlibStream(const QByteArray& raw)
{
    if (raw.size() < 6)
        return false;
    const auto cmf = quint8(raw[4]), flg = quint8(raw[5]);
    return (cmf & 0x0f) == 8 && (cmf * 256 + flg) % 31 == 0;
}

std::atomic<bool> lensAvailable{false};
std::once_flag lensDecided;
} // namespace

// A compiled shader package holds its GLSL sources as text; Qt's OpenGL backend needs one
// of the versions we build, and a custom material's vertex stage needs the batchable form.
QString shaderPackageProblem(const QString& path, bool vertex)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return QStringLiteral("%1 is missing").arg(path);
    const QByteArray raw = f.readAll();
    const QByteArray data = zlibStream(raw) ? qUncompress(raw) : QByteArray();
    if (data.size() < 8)
        return QStringLiteral("%1 is not a shader package").arg(path);
    if (!data.contains("#version 330") && !data.contains("#version 300 es"))
        return QStringLiteral("%1 has no GLSL shader code").arg(path);
    if (vertex && !data.contains("_qt_order"))
        return QStringLiteral("%1 is not batchable").arg(path);
    return {};
}

LiquidGlassRenderer LiquidGlassRenderer::load(const QString& vertexShader, const QString& fragmentShader)
{
    LiquidGlassRenderer r;
    r.vertex_ = vertexShader;
    r.fragment_ = fragmentShader;
    r.failure_ = shaderPackageProblem(vertexShader, true);
    if (r.failure_.isEmpty())
        r.failure_ = shaderPackageProblem(fragmentShader, false);
    return r;
}

const LiquidGlassRenderer& LiquidGlassRenderer::shared()
{
    static const LiquidGlassRenderer renderer = [] {
        LiquidGlassRenderer r = load(QStringLiteral(":/tarvik/glass/lens/fullscreenQuad.vert.qsb"),
                                     QStringLiteral(":/tarvik/glass/lens/liquidGlassEffect.frag.qsb"));
        if (!r.available())
            qCWarning(lcLens) << "live lens unavailable:" << r.failure();
        return r;
    }();
    return renderer;
}

namespace live_lens {

bool available() { return lensAvailable.load(std::memory_order_acquire); }

bool decide(bool openGLOnX)
{
    std::call_once(lensDecided, [openGLOnX] {
        const bool on = openGLOnX && LiquidGlassRenderer::shared().available();
        lensAvailable.store(on, std::memory_order_release);
        qCDebug(lcLens) << "live lens" << (on ? "available" : "unavailable") << "- OpenGL on X:" << openGLOnX;
    });
    return available();
}

} // namespace live_lens

} // namespace tarvik
