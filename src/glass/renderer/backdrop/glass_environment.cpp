/*
 * Gives the glass views one shared object for accessibility flags, wallpaper and glass
 * capabilities, in C++ and in QML alike. install() swaps the two services and forwards their
 * change signals as its own, so views connect once and never to a service directly. The getters
 * read through to the current service and fall back to false without one. path() and
 * userGlassParams() pass QML arguments to the shared glass rules and turn the answers into plain
 * ints and maps.
 */
#include "glass/renderer/backdrop/glass_environment.h"

#include "glass/renderer/glass_backdrop_rules.h"
#include "glass/renderer/lens/liquid_glass_renderer.h"
#include "glass/renderer/liquid_glass_settings.h"
#include "platform/desktop_settings.h"
#include "platform/wallpaper_source.h"
#include "codec/json_codec.h"

#include <QJSEngine>
#include <QJsonObject>

namespace tarvik {

GlassEnvironment::GlassEnvironment(QObject* parent)
    : QObject(parent)
{
}

GlassEnvironment& GlassEnvironment::instance()
{
    static GlassEnvironment* env = new GlassEnvironment; // lives until exit
    return *env;
}

// QML gets the same object that C++ uses. Marking it as C++ owned keeps the engine from deleting
// it while other code still holds the reference.
GlassEnvironment* GlassEnvironment::create(QQmlEngine*, QJSEngine*)
{
    GlassEnvironment* env = &instance();
    QJSEngine::setObjectOwnership(env, QJSEngine::CppOwnership);
    return env;
}

void GlassEnvironment::install(DesktopSettings* settings, WallpaperSource* wallpaper)
{
    // The flags are read before the swap, so that the comparisons below can tell which visible
    // values really changed.
    const bool motion = reduceMotion(), contrast = increasedContrast(), transparency = reduceTransparency();
    // Without this, a replaced service that is still alive would go on triggering signals here,
    // and installing the same one twice would double them.
    for (const auto& c : connections_)
        disconnect(c);
    connections_.clear();
    settings_ = settings;
    wallpaper_ = wallpaper;
    if (settings_) {
        connections_ << connect(settings_, &DesktopSettings::reduceMotionChanged, this, &GlassEnvironment::reduceMotionChanged)
                     << connect(settings_, &DesktopSettings::increasedContrastChanged, this,
                                &GlassEnvironment::increasedContrastChanged)
                     << connect(settings_, &DesktopSettings::reduceTransparencyChanged, this,
                                &GlassEnvironment::reduceTransparencyChanged);
    }
    if (wallpaper_)
        connections_ << connect(wallpaper_, &WallpaperSource::changed, this, &GlassEnvironment::wallpaperChanged);
    // Signals go out after both pointers are set, so a listener reads the new state. Going from no
    // settings to settings with reduced motion on emits here; going to settings with it off does
    // not.
    if (motion != reduceMotion())
        Q_EMIT reduceMotionChanged();
    if (contrast != increasedContrast())
        Q_EMIT increasedContrastChanged();
    if (transparency != reduceTransparency())
        Q_EMIT reduceTransparencyChanged();
    // Sent on every install, since the pictures of the two sources are not compared.
    Q_EMIT wallpaperChanged();
}

// The QPointer clears itself when the settings object is destroyed, so these three getters then
// answer false instead of reading a dead object.
bool GlassEnvironment::reduceMotion() const { return settings_ && settings_->reduceMotion(); }
bool GlassEnvironment::increasedContrast() const { return settings_ && settings_->increasedContrast(); }
bool GlassEnvironment::reduceTransparency() const { return settings_ && settings_->reduceTransparency(); }
bool GlassEnvironment::privateGlassAvailable() const { return glass_capabilities::privateGlassAvailable(); }
bool GlassEnvironment::liveLensAvailable() const { return live_lens::available(); }
int GlassEnvironment::accessibilityPath() const { return int(GlassPath::accessibility); }
int GlassEnvironment::nativePath() const { return int(GlassPath::native); }
int GlassEnvironment::fallbackPath() const { return int(GlassPath::fallback); }

// The flags are arguments, not read from the settings, so a QML binding can pass its own values
// and is evaluated again when they change.
int GlassEnvironment::path(bool reduceTransparency, bool increasedContrast, bool nativeEnabled) const
{
    return int(glass_backdrop::choosePath(reduceTransparency, increasedContrast, nativeEnabled,
                                          glass_capabilities::privateGlassAvailable()));
}

QVariantMap GlassEnvironment::userGlassParams(const QString& surface, const QVariant& record, double height) const
{
    // An unknown surface name counts as a pane. Likewise, a record that cannot be decoded is
    // replaced by the defaults of that surface, so the caller gets a full map in either case.
    const auto kind = json::fromRawValue<LiquidSurface>(surface).value_or(LiquidSurface::pane);
    const QJsonObject obj = QJsonObject::fromVariantMap(record.toMap());
    const LiquidGlassSettings settings =
        json::Codec<LiquidGlassSettings>::decode(QJsonValue(obj)).value_or(LiquidGlassSettings::defaults(kind));
    const NativeGlassParams p = glass_backdrop::userGlassParams(kind, settings, height);
    QVariantMap out;
    // Walks the table of names and member pointers, so a number field added to that table appears
    // in the map without a change here.
    for (const auto& f : NativeGlassParams::numberFields())
        out.insert(QString::fromLatin1(f.name), p.*f.member);
    // Colours as (extended) sRGB components, so the native glass gets the whole block.
    auto color = [](const GlassColor& c) {
        const auto v = c.srgbComponents();
        return QVariantList{v[0], v[1], v[2], v[3]};
    };
    // The key is present even without a tint; its invalid QVariant reads as undefined in QML.
    out.insert(QStringLiteral("faceTint"), p.faceTint ? QVariant(color(*p.faceTint)) : QVariant());
    out.insert(QStringLiteral("highlightColorA"), color(p.highlightColorA));
    out.insert(QStringLiteral("highlightColorB"), color(p.highlightColorB));
    return out;
}

} // namespace tarvik
