#pragma once

#include "platform/desktop_settings.h"
#include "platform/wallpaper_source.h"

#include <QObject>
#include <QPointer>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

class QJSEngine;
class QQmlEngine;

namespace tarvik {

// What every glass view reads from outside: the desktop's accessibility flags, the
// wallpaper and whether our GPU glass runs. The composition root installs the services;
// without them every flag is off and there is no wallpaper.
class GlassEnvironment : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(bool reduceMotion READ reduceMotion NOTIFY reduceMotionChanged)
    Q_PROPERTY(bool increasedContrast READ increasedContrast NOTIFY increasedContrastChanged)
    Q_PROPERTY(bool reduceTransparency READ reduceTransparency NOTIFY reduceTransparencyChanged)
    Q_PROPERTY(bool privateGlassAvailable READ privateGlassAvailable CONSTANT)
    // Whether LiquidLensPill draws the live lens (else the public glass capsule).
    Q_PROPERTY(bool liveLensAvailable READ liveLensAvailable CONSTANT)
    // GlassPath values, for the backdrop's three-way choice.
    Q_PROPERTY(int accessibilityPath READ accessibilityPath CONSTANT)
    Q_PROPERTY(int nativePath READ nativePath CONSTANT)
    Q_PROPERTY(int fallbackPath READ fallbackPath CONSTANT)

public:
    static GlassEnvironment& instance();
    static GlassEnvironment* create(QQmlEngine*, QJSEngine*);

    // Replaces the services (null for none); views follow at once.
    void install(DesktopSettings* settings, WallpaperSource* wallpaper);
    DesktopSettings* settings() const { return settings_; }
    WallpaperSource* wallpaper() const { return wallpaper_; }

    bool reduceMotion() const;
    bool increasedContrast() const;
    bool reduceTransparency() const;
    bool privateGlassAvailable() const;
    bool liveLensAvailable() const;
    int accessibilityPath() const;
    int nativePath() const;
    int fallbackPath() const;

    Q_INVOKABLE int path(bool reduceTransparency, bool increasedContrast, bool nativeEnabled) const;
    // The parameter block of a user glass modifier as a map of its numbers, for views that
    // show it; `record` is a stored LiquidGlassSettings as a map of its members.
    Q_INVOKABLE QVariantMap userGlassParams(const QString& surface, const QVariant& record, double height) const;

Q_SIGNALS:
    void reduceMotionChanged();
    void increasedContrastChanged();
    void reduceTransparencyChanged();
    void wallpaperChanged();

private:
    explicit GlassEnvironment(QObject* parent = nullptr);

    QPointer<DesktopSettings> settings_;
    QPointer<WallpaperSource> wallpaper_;
    QList<QMetaObject::Connection> connections_;
};

} // namespace tarvik
