#include "glass/renderer/backdrop/glass_graphics.h"

#include "glass/renderer/glass_backdrop_rules.h"
#include "glass/renderer/lens/liquid_glass_renderer.h"

#include <QFile>
#include <QGuiApplication>
#include <QLoggingCategory>
#include <QQuickWindow>
#include <QSGRendererInterface>

namespace tarvik::glass_graphics {

namespace {
Q_LOGGING_CATEGORY(lcGlass, "tarvik.glass")

const char* const kPack[] = {":/tarvik/glass/shaders/liquidglass.vert.qsb", ":/tarvik/glass/shaders/liquidglass.frag.qsb"};
} // namespace

bool qsbReadable(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    // A .qsb is a compressed stream that starts with its format version; anything else
    // is broken and makes its user unavailable (never an abort).
    const QByteArray data = qUncompress(f.readAll());
    return data.size() >= 8;
}

bool shaderPackPresent() { return shaderPackPresent({QLatin1String(kPack[0]), QLatin1String(kPack[1])}); }

bool shaderPackPresent(const QStringList& pack)
{
    // A pack that would fail only when its pipeline is built fails here: Qt says nothing
    // then, and the glass would draw nothing.
    for (qsizetype i = 0; i < pack.size(); ++i)
        if (!shaderPackageProblem(pack[i], i == 0).isEmpty())
            return false;
    return pack.size() == 2;
}

bool prepare() { return prepare({QLatin1String(kPack[0]), QLatin1String(kPack[1])}); }

bool prepare(const QStringList& shaderPack)
{
    const QString platform = QGuiApplication::platformName();
    const QByteArray backend = qgetenv("QT_QUICK_BACKEND").toLower();
    const bool software = backend == "software" || qgetenv("QSG_RHI_BACKEND").toLower() == "software"
        || platform == QLatin1String("offscreen") || platform == QLatin1String("minimal");
    if (!software)
        QQuickWindow::setGraphicsApi(QSGRendererInterface::OpenGL);
    const bool openGL = QQuickWindow::graphicsApi() == QSGRendererInterface::OpenGL && !software;
    const bool xcb = platform == QLatin1String("xcb");
    const bool pack = openGL && xcb && shaderPackPresent(shaderPack);
    if (openGL && xcb && !pack)
        qCWarning(lcGlass) << "GPU glass unavailable: the glass shader pack is missing or broken";
    // Our GPU glass draws wherever it can; TARVIK_GPU_GLASS=0 falls back to the public glass
    // (to compare the two, or to step around a driver that draws it wrong).
    const bool wanted = qgetenv("TARVIK_GPU_GLASS") != "0";
    if (pack && !wanted)
        qCDebug(lcGlass) << "GPU glass off: TARVIK_GPU_GLASS=0";
    const bool available = glass_capabilities::decidePrivateGlassAvailable(pack && wanted);
    live_lens::decide(openGL && xcb);
    qCDebug(lcGlass) << "GPU glass" << (available ? "available" : "unavailable") << "- OpenGL:" << openGL
                     << "shader pack:" << pack << "platform:" << platform;
    return available;
}

} // namespace tarvik::glass_graphics
