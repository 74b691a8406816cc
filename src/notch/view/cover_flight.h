#pragma once

#include "notch/interaction/notch_mode.h"
#include "platform/scheduler.h"

#include <QObject>
#include <QRectF>
#include <QVariant>

#include <functional>
#include <optional>

namespace tarvik {

// Where the album cover flies from and to in one panel: the frames the closed mini cover
// and the open player cover report, in the panel's flight coordinates (x from the centre
// of its "cover-flight" space, y from its top), and the frames latched once a report has
// rested for a while in its end's resting state (a hovered closed notch is not at rest: its
// wings stand apart, and a cover latched there would fly from where nothing is drawn). One per panel, so screens never mix.
class CoverFlight : public QObject {
    Q_OBJECT
    Q_PROPERTY(QVariant closedLive READ qmlClosedLive NOTIFY closedLiveChanged)
    Q_PROPERTY(QVariant openLive READ qmlOpenLive NOTIFY openLiveChanged)
    Q_PROPERTY(QVariant closed READ qmlClosed NOTIFY closedChanged)
    Q_PROPERTY(QVariant open READ qmlOpen NOTIFY openChanged)
public:
    // The panel as a latch finds it when it runs.
    struct PanelNow {
        NotchMode mode = NotchMode::closed;
        bool scrubbing = false;
        bool quickPeekList = false; // a quick-peek list is present (even empty)
        bool hovering = false;      // the pointer holds the closed notch, or it is still warm from it: grown out of its rest
    };

    static constexpr double kLatchDelay = 0.3;
    static constexpr double kMinClosedWidth = 12.0;
    static constexpr double kMaxClosedWidth = 35.0;

    CoverFlight(Scheduler& scheduler, std::function<PanelNow()> panel, QObject* parent = nullptr);
    ~CoverFlight() override;

    // Standardised, each value rounded to half points, halves away from zero.
    static QRectF rounded(const QRectF& r);
    // A frame in the "cover-flight" space in flight coordinates.
    static QRectF frameInFlightSpace(const QRectF& frame, const std::optional<QRectF>& spaceBounds);

    // Non-finite reports are ignored.
    Q_INVOKABLE void reportClosedLive(const QRectF& frame);
    void reportOpenLive(const std::optional<QRectF>& frame);
    Q_INVOKABLE void reportOpenLiveRect(const QVariant& frame); // a rect, or null when the cover went

    // The classic look's pair of covers named "album-cover": where each was last drawn
    // (`open`: the Nook's player cover), so that one appearing starts where the other was.
    Q_INVOKABLE void reportAlbumCover(bool open, const QRectF& frame);
    // The other cover's last frame, undefined when it never showed.
    Q_INVOKABLE QVariant albumCoverStart(bool open) const;

    const std::optional<QRectF>& closedLive() const { return closedLive_; }
    const std::optional<QRectF>& openLive() const { return openLive_; }
    const std::optional<QRectF>& closed() const { return closed_; }
    const std::optional<QRectF>& open() const { return open_; }
    bool latchPending() const { return closedWork_.isPending() || openWork_.isPending(); }

    // Whether the hero draws the cover (and the real covers hide).
    bool canFly(bool liquidGlass, bool mediaWidgetEnabled, bool mediaActivityActive) const;
    // The open frame to fly to: the live one while the Nook rests open, else the latched one.
    std::optional<QRectF> openTarget(bool notchOpen, bool scrubbing) const;

    QVariant qmlClosedLive() const;
    QVariant qmlOpenLive() const;
    QVariant qmlClosed() const;
    QVariant qmlOpen() const;

Q_SIGNALS:
    void closedLiveChanged();
    void openLiveChanged();
    void closedChanged();
    void openChanged();

private:
    void setField(std::optional<QRectF>& field, const std::optional<QRectF>& value, void (CoverFlight::*changed)());
    void latchClosed();
    void latchOpen();

    std::function<PanelNow()> panel_;
    std::optional<QRectF> closedLive_;
    std::optional<QRectF> openLive_;
    std::optional<QRectF> closed_;
    std::optional<QRectF> open_;
    std::optional<QRectF> albumCovers_[2]; // closed, open
    Debouncer closedWork_;
    Debouncer openWork_;
};

// The cover drawn between the two ends at flight progress `p`.
struct CoverHero {
    QRectF frame;              // never of negative size
    double cornerRadius = 7.0; // 7 closed, 28 open
    double blur = 0.0;
    bool operator==(const CoverHero&) const = default;
};
CoverHero coverHero(double p, const QRectF& from, const QRectF& to);

// The start frame: grown 1.2 times about (minX - 7, minY - 5) while a quick peek anchored
// top-leading shows in the closed notch.
QRectF posedClosedRect(const QRectF& closed, bool posed);

} // namespace tarvik
