/*
 * Declares the QML item that draws a cover. QML sets the image and the radius, and paint() turns
 * the two stored values into the picture.
 */
#pragma once

#include <QImage>
#include <QQuickPaintedItem>
#include <QtQml/qqmlregistration.h>

namespace tarvik {

// An album cover filling its item, cropped to the item's proportions, with rounded corners.
class AlbumCoverImage : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QImage image READ image WRITE setImage NOTIFY imageChanged)
    Q_PROPERTY(bool hasImage READ hasImage NOTIFY imageChanged)
    Q_PROPERTY(double cornerRadius READ cornerRadius WRITE setCornerRadius NOTIFY cornerRadiusChanged)
public:
    explicit AlbumCoverImage(QQuickItem* parent = nullptr);

    QImage image() const { return image_; }
    void setImage(const QImage& image);
    // Shares imageChanged, which also fires when one picture replaces another and this stays true.
    bool hasImage() const { return !image_.isNull(); }
    double cornerRadius() const { return cornerRadius_; }
    void setCornerRadius(double radius);

    void paint(QPainter* painter) override;

Q_SIGNALS:
    void imageChanged();
    void cornerRadiusChanged();

private:
    QImage image_;
    // Finite and not negative, since paint() does not check it again.
    double cornerRadius_ = 0.0;
};

} // namespace tarvik
