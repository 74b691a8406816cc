#pragma once

#include "notch/interaction/drop_pasteboard.h"
#include "notch/interaction/notch_mode.h"
#include "notch/interaction/pipeline.h"
#include "ui-kit/motion/spring.h"

#include <QObject>
#include <QPointF>
#include <QPointer>

#include <functional>
#include <memory>
#include <optional>

namespace tarvik {

class NotchViewModel;
class Scheduler;

// The drop operations of one notch: a drag entering opens the drop page with the targets
// its types allow, moves follow the pointer, and a drop hands its files (or its text or
// link, written as a file) to the tray or to the pipeline under the pointer.
class NotchFileDrop : public QObject {
    Q_OBJECT
public:
    struct Collaborators {
        Scheduler* scheduler = nullptr;
        std::function<QList<Pipeline>()> pipelines;                  // none: no pipeline
        std::function<bool()> transluscent;                         // none: classic
        std::function<NotchMode()> mode;
        std::function<void(const Spring&, NotchMode)> changeMode;   // inside the spring
        std::function<void(const QList<QUrl>&)> addToTray;
        std::function<void(const QString& folder)> cleanUp;         // after a pipeline's action
        // Whether an application opens URLs of a scheme; none: no application does.
        std::function<void(const QString& scheme, QObject* context, std::function<void(bool)> answer)> opensScheme;
        // Runs `work` off the GUI thread, then `then` on it while `context` lives.
        std::function<void(std::function<void()> work, QObject* context, std::function<void()> then)> background;
        QString systemTemp; // files dropped from inside it are copied first
        QString dropRoot;   // the private folder of drop files
    };

    NotchFileDrop(NotchViewModel& model, Collaborators c, QObject* parent = nullptr);
    ~NotchFileDrop() override;

    static constexpr Spring kOpenClassic{0.5, 0.625};
    static constexpr Spring kCloseClassic{0.4, 1.0};
    static constexpr Spring kTargets{0.5, 0.55};
    static constexpr const char* kTrayTarget = kTrayDropTarget;

    // Where the drop pipelines come from from now on; none offers no pipeline.
    void setPipelines(std::function<QList<Pipeline>()> pipelines) { c_.pipelines = std::move(pipelines); }

    // `types` are the drag's MIME types; none makes no pipeline available.
    void dropEntered(const std::optional<QStringList>& types);
    // The pointer, in the "drop-zone" space.
    void dropMoved(QPointF location);
    // Whether the drop was taken. Deliveries run before the drag finishes.
    bool performDrop(const DropPasteboard& pasteboard);
    // `close` closes the notch; otherwise it stays on the Tray page.
    void finishDragging(bool close);

    // The pipelines a drag of these MIME types may go to, in their order.
    static QList<Pipeline> availablePipelines(const QList<Pipeline>& all, const std::optional<QStringList>& types);

private:
    struct Drop;
    void deliver(const std::shared_ptr<Drop>& drop, const QList<QUrl>& files);
    void leave(const std::shared_ptr<Drop>& drop);
    void cleanUp(const std::shared_ptr<Drop>& drop);
    void takeText(const std::shared_ptr<Drop>& drop, const DropPasteboard& pasteboard);
    void receivePromises(const std::shared_ptr<Drop>& drop, const QList<FilePromise>& promises);
    void background(std::function<void()> work, std::function<void()> then);

    QPointer<NotchViewModel> model_;
    Collaborators c_;
};

} // namespace tarvik
