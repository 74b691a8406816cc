/*
 * Turns edits of named fields and row numbers into whole-record writes to the store, for whichever
 * surface is selected. A setter copies the cached record, changes one member and writes it all
 * back; it leaves the caches alone. The store's objectChanged signal then runs refresh(), which
 * drops the caches, raises the revision and updates the mode flag. Steps that write and then read
 * back, such as setDial() followed by rederiveGlass(), therefore need that signal to arrive before
 * the write returns. With no store, reads give defaults and writes do nothing.
 */
#include "surface_tab_controller.h"

#include "platform/user_defaults.h"
#include "settings-model/settings_keys.h"
#include "settings-window/liquid/advanced_sections.h"
#include "settings-window/liquid/liquid_record_fields.h"
#include "settings-window/pane_presence.h"
#include "settings-window/settings_environment.h"

#include <QVariantMap>

#include <cmath>

namespace tarvik {

namespace {
// Chromatic aberration reads this while the dials leave it unset.
constexpr double kUnsetAberrationDial = 0.4;

// The sign is tested before the cast, since -1 as a size_t would be a huge index. Null tells the
// callers to use their fallback values.
const AdvancedRowSpec* advancedRowAt(int row)
{
    return row >= 0 && row < int(kAdvancedRows.size()) ? &kAdvancedRows[std::size_t(row)] : nullptr;
}

// A kind without a case of its own is reported as a slider, so a new kind needs a case here to be
// shown as anything else.
QString advancedKindName(AdvancedRowKind kind)
{
    switch (kind) {
    case AdvancedRowKind::faceTint:
        return QStringLiteral("faceTint");
    case AdvancedRowKind::color:
        return QStringLiteral("color");
    default:
        return QStringLiteral("slider");
    }
}

// The pointer leads into the caller's own record, so a change through it reaches the store only
// once that record is written. Null is what makes color() and pickColor() go on to the glass
// fields.
GlassRGBA* basicColorField(LiquidBasicSettings& basic, const QString& field)
{
    if (field == QLatin1String("tint"))
        return &basic.tint;
    if (field == QLatin1String("rimColor"))
        return &basic.rimColor;
    return nullptr;
}

GlassRGBA* glassColorField(LiquidGlassSettings& glass, const QString& field)
{
    if (field == QLatin1String("faceTint"))
        return &glass.faceTint;
    if (field == QLatin1String("highlightColorA"))
        return &glass.highlightColorA;
    if (field == QLatin1String("highlightColorB"))
        return &glass.highlightColorB;
    return nullptr;
}
} // namespace

// Until setEndEditing() replaces it, ending an edit means taking keyboard focus away from the
// focused window's controls.
SurfaceTabController::SurfaceTabController(QObject* parent)
    : QObject(parent), endEditing_([] { PanePresence::clearKeyboardFocus(); })
{
}

void SurfaceTabController::setEnv(QObject* env)
{
    if (env_ == env)
        return;
    env_ = env;
    auto* settings = qobject_cast<SettingsEnvironment*>(env);
    // Null or an object of another type leaves the controller without a store, and the tab then
    // shows the surface's defaults.
    store_ = settings ? settings->store() : nullptr;
    // Runs before the signal, so that handlers of storeChanged already read the new store's
    // records and not the old caches.
    watch();
    Q_EMIT storeChanged();
}

void SurfaceTabController::setStore(UserDefaults* store)
{
    store_ = store;
    watch();
    Q_EMIT storeChanged();
}

QString SurfaceTabController::surfaceName() const
{
    // The enum value serves as the position in the table, so the entries must stand in the order
    // of the enum, starting at zero.
    return QString::fromLatin1(json::EnumTable<LiquidSurface>::entries[std::size_t(surface_)].second);
}

// A name that is not in the table leaves the surface as it was and signals nothing.
void SurfaceTabController::setSurfaceName(const QString& name)
{
    for (const auto& [surface, raw] : json::EnumTable<LiquidSurface>::entries) {
        if (name == QLatin1String(raw)) {
            setSurface(surface);
            return;
        }
    }
}

void SurfaceTabController::setSurface(LiquidSurface surface)
{
    if (surface_ == surface)
        return;
    surface_ = surface;
    // The caches still hold the former surface's records; they must go before anyone hears
    // surfaceChanged and reads again.
    watch();
    Q_EMIT surfaceChanged();
}

QString SurfaceTabController::glassKey() const
{
    return glassSettingsKey(surface_).name();
}

QString SurfaceTabController::basicKey() const
{
    return basicSettingsKey(surface_).name();
}

void SurfaceTabController::watch()
{
    // Without this, each change of store or surface would add one more connection, and one write
    // would refresh several times.
    disconnect(watching_);
    if (store_) {
        watching_ = connect(store_, &UserDefaults::objectChanged, this, [this](const QString& name) {
            // The key names are worked out when the signal arrives, so they follow the current
            // surface. The spotlight key takes no surface: its one record is shared by them all.
            if (name == glassKey() || name == basicKey() || name == glassSpotlightSettingsKey().name())
                refresh();
        });
    }
    // Also needed without a store, to replace cached records of the former store with defaults.
    refresh();
}

void SurfaceTabController::refresh()
{
    // The caches go first because basic() below would otherwise answer from the old record and
    // miss a change of mode.
    basicCache_.reset();
    glassCache_.reset();
    spotlightCache_.reset();
    const bool advanced = store_ && basic().advancedMode;
    ++revision_;
    Q_EMIT revisionChanged();
    if (advanced != advancedMode_) {
        advancedMode_ = advanced;
        Q_EMIT advancedModeChanged();
    }
}

// The records are decoded once per change of their key: every row reads them.
LiquidBasicSettings SurfaceTabController::basic() const
{
    // Defaults are cached like a stored record, so they too stay until the next refresh().
    if (!basicCache_)
        basicCache_ = store_ ? basicSettingsKey(surface_).read(*store_) : LiquidBasicSettings::defaults(surface_);
    return *basicCache_;
}

LiquidGlassSettings SurfaceTabController::glass() const
{
    if (!glassCache_)
        glassCache_ = store_ ? glassSettingsKey(surface_).read(*store_) : LiquidGlassSettings::defaults(surface_);
    return *glassCache_;
}

GlassSpotlightSettings SurfaceTabController::spotlight() const
{
    if (!spotlightCache_)
        spotlightCache_ = store_ ? glassSpotlightSettingsKey().read(*store_) : GlassSpotlightSettings{};
    return *spotlightCache_;
}

void SurfaceTabController::writeBasic(const LiquidBasicSettings& basic)
{
    if (store_)
        basicSettingsKey(surface_).write(basic, *store_);
}

void SurfaceTabController::writeGlass(const LiquidGlassSettings& glass)
{
    if (store_)
        glassSettingsKey(surface_).write(glass, *store_);
}

void SurfaceTabController::endEditing()
{
    if (endEditing_)
        endEditing_();
}

// ---- Basic ---------------------------------------------------------------------------------

double SurfaceTabController::dial(const QString& field) const
{
    const LiquidBasicSettings b = basic();
    // An unset aberration shows as 0.4, the value in effect; any other unset or unknown field
    // shows as 0.
    if (field == QLatin1String("chromaticAberration"))
        return b.chromaticAberration.value_or(kUnsetAberrationDial);
    return liquid_fields::number(b, field.toStdString()).value_or(0);
}

double SurfaceTabController::dialReset(const QString& field) const
{
    // Built from the surface's defaults and not from the store, so the reset value stays put while
    // the dial moves.
    const LiquidBasicSettings d = LiquidBasicSettings::defaults(surface_);
    if (field == QLatin1String("chromaticAberration"))
        return d.chromaticAberration.value_or(kUnsetAberrationDial);
    return liquid_fields::number(d, field.toStdString()).value_or(0);
}

void SurfaceTabController::setDial(const QString& field, double value)
{
    // NaN and infinities never reach the record, and the mode changes only through setAdvanced()
    // with its discard question.
    if (!std::isfinite(value) || field == QLatin1String("advancedMode"))
        return;
    LiquidBasicSettings b = basic();
    // Assigning to an optional member also sets it: an aberration moved to 0.4 is from then on
    // stored as 0.4, no longer unset. An unknown name writes nothing.
    if (!liquid_fields::withNumber(b, field.toStdString(), [&](auto& member) { member = value; }))
        return;
    writeBasic(b);
    rederiveGlass();
}

void SurfaceTabController::rederiveGlass()
{
    const LiquidBasicSettings b = basic();
    // In Advanced mode the glass record holds values set row by row, which a derived record would
    // overwrite as a whole.
    if (b.advancedMode)
        return;
    writeGlass(b.glassSettings(surface_));
}

void SurfaceTabController::resetBasic()
{
    // The field being edited commits now; committed after the writes below, its value would undo
    // part of the reset.
    endEditing();
    // Must be read before the defaults are written, as they replace the whole record, mode
    // included. In Advanced mode the dials are thus reset while the glass stays as it is.
    const bool mode = basic().advancedMode;
    writeBasic(LiquidBasicSettings::defaults(surface_));
    LiquidBasicSettings b = basic();
    b.advancedMode = mode;
    writeBasic(b);
    rederiveGlass();
}

// ---- Colours -------------------------------------------------------------------------------

QColor SurfaceTabController::color(const QString& field) const
{
    // The dials' names are tried first, then those of the glass; an unknown name ends in an
    // invalid QColor.
    LiquidBasicSettings b = basic();
    if (const GlassRGBA* c = basicColorField(b, field))
        return c->color();
    LiquidGlassSettings g = glass();
    if (const GlassRGBA* c = glassColorField(g, field))
        return c->color();
    return {};
}

void SurfaceTabController::pickColor(const QString& field, const QColor& picked, const QColor& shown)
{
    // Extended components come back clamped from the dialog: an unchanged pick would lose them.
    if (!picked.isValid() || picked == shown)
        return;
    const GlassRGBA value = GlassRGBA::fromColor(picked);
    LiquidBasicSettings b = basic();
    if (GlassRGBA* c = basicColorField(b, field)) {
        *c = value;
        writeBasic(b);
        // The glass is derived from these colours as well as from the numbers, so it is stored
        // anew just as after setDial().
        rederiveGlass();
        return;
    }
    LiquidGlassSettings g = glass();
    if (GlassRGBA* c = glassColorField(g, field)) {
        *c = value;
        // Goes straight into the glass record. In Basic mode it lasts only until the next
        // rederiveGlass(), which writes a whole derived record over it.
        writeGlass(g);
    }
}

void SurfaceTabController::setFaceTintEnabled(bool on)
{
    LiquidGlassSettings g = glass();
    g.faceTintEnabled = on;
    writeGlass(g);
}

// ---- Mode ----------------------------------------------------------------------------------

void SurfaceTabController::setAdvanced(bool advanced)
{
    LiquidBasicSettings b = basic();
    if (advanced) {
        // Only the flag changes. The glass record is kept, so the Advanced rows start from the
        // look that was last stored.
        b.advancedMode = true;
        writeBasic(b);
        return;
    }
    // Compared as the renderer sees them: an unset optional equals its built-in value.
    if (glass().nativeParams() == b.glassSettings(surface_).nativeParams()) {
        // The glass already matches the dials, so there is nothing to lose and no need to derive
        // it again.
        b.advancedMode = false;
        writeBasic(b);
        return;
    }
    // Nothing is written yet: the stored mode stays Advanced until discard() is called, and
    // cancel() merely withdraws the question.
    setConfirmDiscard(true);
}

void SurfaceTabController::discard()
{
    setConfirmDiscard(false);
    LiquidBasicSettings b = basic();
    // The flag has to be cleared and stored before rederiveGlass(), which returns early while the
    // record still says Advanced.
    b.advancedMode = false;
    writeBasic(b);
    rederiveGlass();
}

void SurfaceTabController::cancel()
{
    setConfirmDiscard(false);
}

void SurfaceTabController::setConfirmDiscard(bool on)
{
    if (confirmDiscard_ == on)
        return;
    confirmDiscard_ = on;
    Q_EMIT confirmDiscardChanged();
}

// ---- Advanced ------------------------------------------------------------------------------

QVariantList SurfaceTabController::advancedRows() const
{
    // Each "index" is the position in kAdvancedRows, the number that advancedValue(),
    // setAdvancedValue() and the others take back. Scale and disabled state depend on the surface,
    // so the list has to be read again when it changes; the current values are not in it.
    QVariantList rows;
    for (std::size_t i = 0; i < kAdvancedRows.size(); ++i) {
        const AdvancedRowSpec& row = kAdvancedRows[i];
        const QString label = QString::fromUtf8(row.label.data(), qsizetype(row.label.size()));
        rows << QVariantMap{
            {QStringLiteral("index"), int(i)},
            {QStringLiteral("label"), label + QLatin1Char(':')},
            {QStringLiteral("name"), label},
            {QStringLiteral("field"), QString::fromLatin1(row.field.data(), qsizetype(row.field.size()))},
            {QStringLiteral("kind"), advancedKindName(row.kind)},
            {QStringLiteral("scale"), int(advanced_sections::scale(row, surface_))},
            {QStringLiteral("step"), row.step},
            {QStringLiteral("divider"), row.divider},
            {QStringLiteral("disabled"), advanced_sections::disabled(row, surface_)},
        };
    }
    return rows;
}

double SurfaceTabController::advancedValue(int row) const
{
    const AdvancedRowSpec* spec = advancedRowAt(row);
    return spec ? advanced_sections::value(*spec, glass()) : 0;
}

double SurfaceTabController::advancedLower(int row) const
{
    const AdvancedRowSpec* spec = advancedRowAt(row);
    // The limits are computed from the current glass record, so they are to be read again after a
    // change, like the value. A bad row number gives 0 here and 1 as the upper limit, which still
    // makes a usable range.
    return spec ? advanced_sections::bounds(*spec, glass()).first : 0;
}

double SurfaceTabController::advancedUpper(int row) const
{
    const AdvancedRowSpec* spec = advancedRowAt(row);
    return spec ? advanced_sections::bounds(*spec, glass()).second : 1;
}

double SurfaceTabController::advancedReset(int row) const
{
    const AdvancedRowSpec* spec = advancedRowAt(row);
    return spec ? advanced_sections::resetValue(*spec, surface_) : 0;
}

void SurfaceTabController::setAdvancedValue(int row, double value)
{
    const AdvancedRowSpec* spec = advancedRowAt(row);
    if (!spec)
        return;
    // An empty result means the edit yields no record to store, and the glass stays untouched.
    if (const std::optional<LiquidGlassSettings> g = advanced_sections::written(*spec, glass(), value))
        writeGlass(*g);
}

void SurfaceTabController::resetAdvanced()
{
    endEditing();
    // Takes the surface's built-in glass and not the one the dials derive, so a later switch to
    // Basic may still ask about discarding.
    writeGlass(LiquidGlassSettings::defaults(surface_));
}

// ---- Spotlight -----------------------------------------------------------------------------

double SurfaceTabController::spotlightValue(const QString& field) const
{
    return liquid_fields::number(spotlight(), field.toStdString()).value_or(0);
}

void SurfaceTabController::setSpotlight(const QString& field, double value)
{
    // The store is checked up front because the write below dereferences it directly, without a
    // helper like writeBasic().
    if (!std::isfinite(value) || !store_)
        return;
    GlassSpotlightSettings s = spotlight();
    if (liquid_fields::withNumber(s, field.toStdString(), [&](auto& member) { member = value; }))
        glassSpotlightSettingsKey().write(s, *store_);
}

void SurfaceTabController::resetSpotlight()
{
    endEditing();
    if (store_)
        glassSpotlightSettingsKey().write(GlassSpotlightSettings{}, *store_);
}

} // namespace tarvik
