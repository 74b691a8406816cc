#pragma once

#include <QObject>
#include <QSizeF>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace tarvik {

// Layout rules of the rich-text host: the text is laid out once per design size and any
// difference to the item's real size is drawn as a scale, so an animated frame never
// relays out the text.
namespace richhost {

// Nearest half point; halves round away from zero.
double roundToHalfPoint(double value);
// The design size for a proposal; none when a side is not finite or not positive.
std::optional<QSizeF> designSizeFor(const QSizeF& proposal);
// The scale from the design size to the frame; (1, 1) within 0.0005 of identity, for an
// empty design size, or when a factor is not finite.
QSizeF designScale(const QSizeF& design, const QSizeF& frame);
// The clip view's next size: changes below 0.75 in both sides are ignored (none), others
// snap to half points.
std::optional<QSizeF> stableClipSize(const QSizeF& current, const QSizeF& requested);

} // namespace richhost

// `CRichTextHostView`'s rules for QML: feed `proposedSize` (the size the owner lays the
// editor out at) and `frameSize` (its animated size); bind the text to `layoutSize` and
// the Scale transform to `scaleX`/`scaleY`.
class CRichTextHostView : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QSizeF proposedSize READ proposedSize WRITE setProposedSize NOTIFY proposedSizeChanged)
    Q_PROPERTY(QSizeF frameSize READ frameSize WRITE setFrameSize NOTIFY layoutChanged)
    Q_PROPERTY(QSizeF layoutSize READ layoutSize NOTIFY layoutChanged)
    Q_PROPERTY(double scaleX READ scaleX NOTIFY layoutChanged)
    Q_PROPERTY(double scaleY READ scaleY NOTIFY layoutChanged)
public:
    explicit CRichTextHostView(QObject* parent = nullptr);

    QSizeF proposedSize() const { return proposed_; }
    void setProposedSize(const QSizeF& size);
    QSizeF frameSize() const { return frame_; }
    void setFrameSize(const QSizeF& size);

    QSizeF designSize() const { return design_; }
    // The design size when both sides are positive, else the frame, through the
    // clip-view jitter filter.
    QSizeF layoutSize() const { return layout_; }
    double scaleX() const { return scale_.width(); }
    double scaleY() const { return scale_.height(); }

Q_SIGNALS:
    void proposedSizeChanged();
    void layoutChanged();

private:
    void apply();

    QSizeF proposed_;
    QSizeF frame_;
    QSizeF design_{0, 0};
    QSizeF layout_{0, 0};
    QSizeF scale_{1, 1};
};

} // namespace tarvik
