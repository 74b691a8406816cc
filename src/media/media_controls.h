#pragma once

#include <QObject>
#include <QRectF>
#include <QString>

#include <functional>
#include <optional>

namespace tarvik {

class Haptics;
class MediaManager;

// What the transport buttons do when tapped: count the tap (which starts its animation),
// play the haptic unless the user turned haptics off, and send the command at once, every
// tap, also while an animation is running.
class MediaControls : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString playPauseSymbol READ playPauseSymbol NOTIFY playPauseSymbolChanged)
    Q_PROPERTY(int playTaps READ playTaps NOTIFY playTapsChanged)
    Q_PROPERTY(int previousTaps READ previousTaps NOTIFY previousTapsChanged)
    Q_PROPERTY(int nextTaps READ nextTaps NOTIFY nextTapsChanged)
public:
    enum class Direction { next, previous };
    Q_ENUM(Direction)

    // `mediaControls` gets the play-or-pause taps and shows the playing state; the track
    // buttons always go to `shared`. `disableHaptics` is read at the moment of each tap.
    MediaControls(MediaManager& mediaControls, MediaManager& shared, Haptics* haptics,
                  std::function<bool()> disableHaptics, QObject* parent = nullptr);

    QString playPauseSymbol() const;
    int playTaps() const { return playTaps_; }
    int previousTaps() const { return previousTaps_; }
    int nextTaps() const { return nextTaps_; }

    Q_INVOKABLE void tapPlayPause();
    Q_INVOKABLE void tapTrack(Direction direction);

Q_SIGNALS:
    void playPauseSymbolChanged();
    void playTapsChanged();
    void previousTapsChanged();
    void nextTapsChanged();

private:
    void haptic();

    MediaManager& mediaControls_;
    MediaManager& shared_;
    Haptics* haptics_;
    std::function<bool()> disableHaptics_;
    int playTaps_ = 0;
    int previousTaps_ = 0;
    int nextTaps_ = 0;
};

// One triangle of a track button in its rest or moved pose (drawn for `next`; the
// previous button is the same row mirrored).
struct TrackTrianglePose {
    double scale = 1.0;
    double offset = 0.0; // along the row, toward its end
    double opacity = 1.0;
    double fillAlpha = 1.0;
    bool operator==(const TrackTrianglePose&) const = default;
};
enum class TrackTriangle { incoming, lead, trailing };
TrackTrianglePose trackTrianglePose(TrackTriangle triangle, bool moved, bool hovering);

// The video layer of the vertically aligned video view, in the view's top-down
// coordinates: aspect fill, centred across, its top edge `anchor` times the overflow
// above the view's top. None when a size is empty (the layer then fills the view).
std::optional<QRectF> anchoredVideoFrame(QSizeF view, QSizeF video, double anchor);

} // namespace tarvik
