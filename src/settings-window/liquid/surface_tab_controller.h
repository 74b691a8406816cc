#pragma once

#include "glass/renderer/liquid_basic_settings.h"
#include "glass/renderer/liquid_glass_settings.h"
#include "glass/renderer/liquid_surface.h"

#include <QColor>
#include <QObject>
#include <QPointer>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <functional>

namespace tarvik {

class UserDefaults;

// The editor of one glass surface: its Basic dials (each write stores the dials, then the
// glass the dials derive), its Advanced rows (written straight into the glass record), the
// mode switch with its discard question, and the spotlight. Keeps no copies: every read
// comes from the store, every write stores a whole record.
class SurfaceTabController : public QObject {
    Q_OBJECT
    QML_ELEMENT
    // The settings window's environment; its store is the one edited.
    Q_PROPERTY(QObject* env READ env WRITE setEnv NOTIFY storeChanged)
    // A raw surface name: "pane", "secondary", "floatables", "selectors" or "track".
    Q_PROPERTY(QString surface READ surfaceName WRITE setSurfaceName NOTIFY surfaceChanged)
    Q_PROPERTY(QString glassKey READ glassKey NOTIFY surfaceChanged)
    Q_PROPERTY(QString basicKey READ basicKey NOTIFY surfaceChanged)
    Q_PROPERTY(bool advancedMode READ advancedMode NOTIFY advancedModeChanged)
    Q_PROPERTY(bool confirmDiscard READ confirmDiscard NOTIFY confirmDiscardChanged)
    // Bumped after every change of the surface's records or the spotlight: rows re-read.
    Q_PROPERTY(int revision READ revision NOTIFY revisionChanged)
    // The Advanced rows, fixed per surface: [{ index, label, kind, scale, step, divider, disabled }].
    Q_PROPERTY(QVariantList advancedRows READ advancedRows NOTIFY surfaceChanged)
public:
    explicit SurfaceTabController(QObject* parent = nullptr);

    QObject* env() const { return env_; }
    void setEnv(QObject* env);
    void setStore(UserDefaults* store);
    QString surfaceName() const;
    void setSurfaceName(const QString& name);
    LiquidSurface surface() const { return surface_; }
    void setSurface(LiquidSurface surface);
    QString glassKey() const;
    QString basicKey() const;
    bool advancedMode() const { return advancedMode_; }
    bool confirmDiscard() const { return confirmDiscard_; }
    int revision() const { return revision_; }
    QVariantList advancedRows() const;

    // Ends any edit in a number field before a reset writes (the field commits first).
    void setEndEditing(std::function<void()> fn) { endEditing_ = std::move(fn); }

    LiquidBasicSettings basic() const;
    LiquidGlassSettings glass() const;
    GlassSpotlightSettings spotlight() const;

    // Basic dials.
    Q_INVOKABLE double dial(const QString& field) const;
    Q_INVOKABLE double dialReset(const QString& field) const;
    Q_INVOKABLE void setDial(const QString& field, double value);
    Q_INVOKABLE void resetBasic();
    // Stores the glass the dials derive, unless the surface is in Advanced mode.
    Q_INVOKABLE void rederiveGlass();

    // Colours: "tint", "rimColor" of the dials; "faceTint", "highlightColorA", "highlightColorB"
    // of the glass. A pick equal to the colour the dialog opened with writes nothing.
    Q_INVOKABLE QColor color(const QString& field) const;
    Q_INVOKABLE void pickColor(const QString& field, const QColor& picked, const QColor& shown);
    Q_INVOKABLE bool faceTintEnabled() const { return glass().faceTintEnabled; }
    Q_INVOKABLE void setFaceTintEnabled(bool on);

    // Mode: to Advanced at once; to Basic at once when the glass equals what the dials
    // derive, else by way of the discard question.
    Q_INVOKABLE void setAdvanced(bool advanced);
    Q_INVOKABLE void discard();
    Q_INVOKABLE void cancel();

    // Advanced rows, by index into the table.
    Q_INVOKABLE double advancedValue(int row) const;
    Q_INVOKABLE double advancedLower(int row) const;
    Q_INVOKABLE double advancedUpper(int row) const;
    Q_INVOKABLE double advancedReset(int row) const;
    Q_INVOKABLE void setAdvancedValue(int row, double value);
    Q_INVOKABLE void resetAdvanced();

    // The spotlight: "strength", "glow", "haze", "spotSize", "fade".
    Q_INVOKABLE double spotlightValue(const QString& field) const;
    Q_INVOKABLE void setSpotlight(const QString& field, double value);
    Q_INVOKABLE void resetSpotlight();

Q_SIGNALS:
    void storeChanged();
    void surfaceChanged();
    void advancedModeChanged();
    void confirmDiscardChanged();
    void revisionChanged();

private:
    void watch();
    void refresh();
    void setConfirmDiscard(bool on);
    void writeBasic(const LiquidBasicSettings& basic);
    void writeGlass(const LiquidGlassSettings& glass);
    void endEditing();

    QPointer<QObject> env_;
    QPointer<UserDefaults> store_;
    LiquidSurface surface_ = LiquidSurface::pane;
    QMetaObject::Connection watching_;
    std::function<void()> endEditing_;
    mutable std::optional<LiquidBasicSettings> basicCache_;
    mutable std::optional<LiquidGlassSettings> glassCache_;
    mutable std::optional<GlassSpotlightSettings> spotlightCache_;
    bool advancedMode_ = false;
    bool confirmDiscard_ = false;
    int revision_ = 0;
};

} // namespace tarvik
