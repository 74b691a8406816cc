#pragma once

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QObject>
#include <QPoint>
#include <QRegion>
#include <Qt>

#include <filesystem>
#include <functional>
#include <vector>

class QMimeData;
class QScreen;

namespace tarvik {

class Tray;
class TrayFile;

// What a drag out of the tray carries: the files' paths in order and the same files as a
// URI list, their bytes percent-encoded.
struct TrayDragPayload {
    std::vector<std::filesystem::path> paths;
    QByteArray uriList;
};
TrayDragPayload trayDragPayload(const QList<TrayFile*>& files);

// Hands a drag of `data` to the platform, showing `image` with the pointer at `hotSpot`.
// `ended` is called once with the destination's answer (IgnoreAction when it refused or
// the drag was cancelled), once the destination has taken what it wanted.
class TrayDragStarter {
public:
    virtual ~TrayDragStarter() = default;
    virtual void start(QMimeData* data, const QImage& image, QPoint hotSpot,
                       std::function<void(Qt::DropAction)> ended) = 0;
};

// The platform's drag: a copy, or a move while the user holds Shift. The drag runs from
// the event loop, never inside the press that began it, so the item that asked may go
// while it runs.
class QtTrayDragStarter final : public QObject, public TrayDragStarter {
    Q_OBJECT
public:
    // How long a move waits for the destination to say it has finished before the tray
    // looks at the files anyway.
    static constexpr int kFinishTimeoutMs = 10000;

    // `composited` says whether a compositing manager shows the screen: without one the
    // drag image is cut to its own shape. None: always composited.
    explicit QtTrayDragStarter(std::function<bool(const QScreen*)> composited = {}, QObject* parent = nullptr);
    void start(QMimeData* data, const QImage& image, QPoint hotSpot,
               std::function<void(Qt::DropAction)> ended) override;

    // The image as a window without translucency shows it: each pixel either opaque or
    // clear, and the opaque ones as a region in the image's logical pixels.
    static QImage hardEdged(const QImage& image);
    static QRegion opaqueRegion(const QImage& hardEdged);

private:
    std::function<bool(const QScreen*)> composited_;
    bool running_ = false;
};

// The end of a drag out: on a move, the carried files that are no longer at their place
// leave the tray in the files' spring (a destination that answered move but left a file
// where it was keeps it listed); when that empties the tray the temporary files go.
// A copy, a refusal or a cancel change nothing. How many files left.
int trayDragEnded(Tray& tray, const std::vector<std::filesystem::path>& carried, Qt::DropAction action);

} // namespace tarvik
