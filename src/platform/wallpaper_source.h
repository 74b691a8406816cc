#pragma once

#include <QImage>
#include <QObject>
#include <QRect>

namespace tarvik {

// The desktop's wallpaper: one picture for the whole desktop, with a change signal.
// A backend sets it; glass materials read the part under their screen.
class WallpaperSource : public QObject {
    Q_OBJECT
public:
    enum class Kind {
        none,
        desktop, // spans the virtual desktop in device pixels (the X root window's picture)
        perScreen, // one picture that each screen shows scaled to cover it
    };

    using QObject::QObject;

    Kind kind() const { return kind_; }
    // Moves on with every new picture.
    quint64 revision() const { return revision_; }

    // The wallpaper as a screen at `geometry` (logical) with `dpr` shows it, in device
    // pixels; null without a wallpaper.
    QImage pictureFor(const QRect& geometry, qreal dpr) const { return crop(picture_, kind_, geometry, dpr); }
    // The same from a picture taken earlier: safe on any thread.
    static QImage crop(const QImage& picture, Kind kind, const QRect& geometry, qreal dpr);
    const QImage& picture() const { return picture_; }

    // A null picture means none. Notifies on every call with a picture or a change to none.
    void setPicture(const QImage& picture, Kind kind);

Q_SIGNALS:
    void changed();

private:
    QImage picture_;
    Kind kind_ = Kind::none;
    quint64 revision_ = 0;
};

} // namespace tarvik
