#pragma once

#include <QObject>
#include <QPointer>
#include <QVideoFrame>
#include <QVideoSink>
#include <QtQml/qqmlregistration.h>

namespace tarvik {

// Holds a player's newest frame until its view's tick presents it, so a background video
// draws at the rate its host chooses instead of at every decoded frame. The player plays
// into `input`; `output` is the view's sink.
class VideoFrameGate : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QVideoSink* input READ input CONSTANT)
    Q_PROPERTY(QVideoSink* output READ output WRITE setOutput NOTIFY outputChanged)
    // A frame arrived since the last one presented.
    Q_PROPERTY(bool pending READ pending NOTIFY pendingChanged)
public:
    explicit VideoFrameGate(QObject* parent = nullptr);

    // Made on first use: a sink loads the multimedia backend, which nothing at start needs.
    QVideoSink* input();
    QVideoSink* output() const { return output_; }
    void setOutput(QVideoSink* output);
    bool pending() const { return pending_; }

    // Hands the waiting frame to the view; nothing when none came since the last.
    Q_INVOKABLE void present();

Q_SIGNALS:
    void outputChanged();
    void pendingChanged();

private:
    void arrive(const QVideoFrame& frame);

    QVideoSink* input_ = nullptr;
    QPointer<QVideoSink> output_;
    QVideoFrame latest_;
    bool pending_ = false;
};

} // namespace tarvik
