#include "media/video_frame_gate.h"

namespace tarvik {

VideoFrameGate::VideoFrameGate(QObject* parent) : QObject(parent) {}

QVideoSink* VideoFrameGate::input()
{
    if (!input_) {
        input_ = new QVideoSink(this);
        // The backend may deliver on its own thread: frames are taken in here, on ours.
        connect(input_, &QVideoSink::videoFrameChanged, this, &VideoFrameGate::arrive, Qt::QueuedConnection);
    }
    return input_;
}

void VideoFrameGate::setOutput(QVideoSink* output)
{
    if (output == output_)
        return;
    output_ = output;
    Q_EMIT outputChanged();
    // A new view starts from the newest frame at its first tick.
    if (latest_.isValid() && !pending_) {
        pending_ = true;
        Q_EMIT pendingChanged();
    }
}

void VideoFrameGate::arrive(const QVideoFrame& frame)
{
    if (!frame.isValid())
        return;
    latest_ = frame;
    if (!pending_) {
        pending_ = true;
        Q_EMIT pendingChanged();
    }
}

void VideoFrameGate::present()
{
    if (!pending_ || !output_)
        return;
    pending_ = false;
    output_->setVideoFrame(latest_);
    Q_EMIT pendingChanged();
}

} // namespace tarvik
