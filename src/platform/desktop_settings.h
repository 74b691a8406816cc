#pragma once

#include <QObject>
#include <QString>

namespace tarvik {

// The desktop settings the glass follows: accessibility flags and the wallpaper picture. A plain value
// holder: a backend (or a test) writes it, views read it. Notifies only on real change.
class DesktopSettings : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool reduceMotion READ reduceMotion NOTIFY reduceMotionChanged)
    Q_PROPERTY(bool increasedContrast READ increasedContrast NOTIFY increasedContrastChanged)
    Q_PROPERTY(bool reduceTransparency READ reduceTransparency NOTIFY reduceTransparencyChanged)
public:
    using QObject::QObject;

    bool reduceMotion() const { return reduceMotion_; }
    bool increasedContrast() const { return increasedContrast_; }
    bool reduceTransparency() const { return reduceTransparency_; }
    // The desktop's wallpaper picture, as the settings name it (a URI or a path); empty for none.
    QString wallpaperUri() const { return wallpaperUri_; }

    void setReduceMotion(bool on);
    void setIncreasedContrast(bool on);
    void setReduceTransparency(bool on);
    void setWallpaperUri(const QString& uri);

Q_SIGNALS:
    void reduceMotionChanged();
    void increasedContrastChanged();
    void reduceTransparencyChanged();
    void wallpaperUriChanged();

private:
    bool reduceMotion_ = false;
    bool increasedContrast_ = false;
    bool reduceTransparency_ = false;
    QString wallpaperUri_;
};

} // namespace tarvik
