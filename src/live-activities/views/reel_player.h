#pragma once

#include <QImage>
#include <QPointer>
#include <QQuickPaintedItem>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

#include <memory>

class QMovie;

namespace tarvik {

// Plays a Bluetooth reel: the intro once, then the loop over and over without a gap;
// paused while hidden or off screen. An intro without a loop rests on its last frame.
// Playback restarts only for another reel or a new presentation token.
class BluetoothReelPlayer : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QUrl intro READ intro WRITE setIntro NOTIFY reelChanged)
    Q_PROPERTY(QUrl loop READ loop WRITE setLoop NOTIFY reelChanged)
    Q_PROPERTY(int token READ token WRITE setToken NOTIFY reelChanged)
    // A faint white edge around dark products.
    Q_PROPERTY(bool edgeLight READ edgeLight WRITE setEdgeLight NOTIFY edgeLightChanged)
    Q_PROPERTY(bool playing READ playing NOTIFY playingChanged)
    Q_PROPERTY(QString clip READ clip NOTIFY playingChanged)
public:
    explicit BluetoothReelPlayer(QQuickItem* parent = nullptr);
    ~BluetoothReelPlayer() override;

    QUrl intro() const { return intro_; }
    void setIntro(const QUrl& url);
    QUrl loop() const { return loop_; }
    void setLoop(const QUrl& url);
    int token() const { return token_; }
    void setToken(int token);
    bool edgeLight() const { return edgeLight_; }
    void setEdgeLight(bool on);
    bool playing() const;
    // The file now shown ("" before any).
    QString clip() const { return current_.fileName(); }

    void paint(QPainter* painter) override;

    // Decoding is capped per image (MB), so a broken or hostile file cannot take memory.
    static constexpr int kAllocationLimitMB = 5;

Q_SIGNALS:
    void reelChanged();
    void edgeLightChanged();
    void playingChanged();

protected:
    void itemChange(ItemChange change, const ItemChangeData& value) override;
    void componentComplete() override;

private:
    void scheduleRestart();
    void restart();
    void play(const QUrl& url, bool once);
    void updatePlayback();

    QUrl intro_;
    QUrl loop_;
    int token_ = 0;
    bool edgeLight_ = false;
    bool restartPending_ = false;
    QUrl current_;
    std::unique_ptr<QMovie> movie_;
    QImage frame_;
};

} // namespace tarvik
