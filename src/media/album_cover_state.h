#pragma once

#include <QImage>
#include <QObject>
#include <QQmlParserStatus>
#include <QString>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

namespace tarvik {

// What one cover shows, and when it turns. A cover keeps the last valid artwork it was
// given: a track without artwork, or with an unreadable one, leaves the old picture up
// rather than blanking to the placeholder. The album that was set when the cover appeared
// never turns it.
class AlbumCoverState : public QObject, public QQmlParserStatus {
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ELEMENT
    // Anything; only a valid image replaces what is shown.
    Q_PROPERTY(QVariant artwork READ artwork WRITE setArtwork NOTIFY artworkChanged)
    Q_PROPERTY(QImage shownArtwork READ shownArtwork NOTIFY shownArtworkChanged)
    Q_PROPERTY(bool hasArtwork READ hasArtwork NOTIFY shownArtworkChanged)
    // What was shown before the latest change (null for the placeholder), held while the
    // new picture comes in over it.
    Q_PROPERTY(QImage leavingArtwork READ leavingArtwork NOTIFY leavingArtworkChanged)
    Q_PROPERTY(bool hasLeavingArtwork READ hasLeavingArtwork NOTIFY leavingArtworkChanged)
    Q_PROPERTY(QString album READ album WRITE setAlbum NOTIFY albumChanged)
    // How long a turn runs before the cover is put back square.
    Q_PROPERTY(int turnMilliseconds READ turnMilliseconds CONSTANT)
public:
    explicit AlbumCoverState(QObject* parent = nullptr);

    QVariant artwork() const { return artwork_; }
    void setArtwork(const QVariant& artwork);
    QImage shownArtwork() const { return shown_; }
    bool hasArtwork() const { return !shown_.isNull(); }
    QImage leavingArtwork() const { return leaving_; }
    bool hasLeavingArtwork() const { return !leaving_.isNull(); }
    // The new picture is in: the old one is no longer drawn.
    Q_INVOKABLE void releaseLeaving();
    QString album() const { return album_; }
    void setAlbum(const QString& album);
    int turnMilliseconds() const { return 100; }

    // The turn's angle in degrees `seconds` after it began.
    Q_INVOKABLE double turnAngle(double seconds) const;

    // A change of album turns the cover only between two real albums: not from or to
    // nothing, and not from or to the placeholder track's (localised) album.
    static bool albumChangeTurns(const QString& from, const QString& to, const QString& placeholder);

    void classBegin() override {}
    void componentComplete() override { complete_ = true; }

Q_SIGNALS:
    void artworkChanged();
    void shownArtworkChanged();
    void leavingArtworkChanged();
    // A valid picture replaced what the cover showed once it was up.
    void artworkReplaced();
    void albumChanged();
    // The album changed from one real album to another.
    void turned();

private:
    QVariant artwork_;
    QImage shown_;
    QImage leaving_;
    QString album_;
    bool complete_ = false;
};

} // namespace tarvik
