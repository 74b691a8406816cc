/*
 * Carries a drop on the notch from the drag's arrival to the removal of its temporary folder.
 * performDrop fixes the target and starts steps for files, text and promised files; slow work goes
 * through background, and results come back to deliver, which feeds the tray or the chosen
 * pipeline. The steps share one Drop, whose pending count falls with each leave. When it reaches
 * zero the drag state is reset on the next turn, while the folder waits until the pipelines have
 * finished reading too.
 */
#include "notch/interaction/notch_file_drop.h"

#include "notch/interaction/drop_files.h"
#include "notch/interaction/notch_view_model.h"
#include "platform/scheduler.h"
#include "ui-kit/motion/springs.h"

#include <QDir>

#include <mutex>

namespace tarvik {

// What every step of one drop shares, until its last delivery and its finish have run.
struct NotchFileDrop::Drop {
    // Only the folder fields are guarded by the lock. The counters and flags are plain, so the
    // callbacks that change them must run on one thread.
    bool onShelf = false;
    std::optional<Pipeline> target;
    bool taken = false;
    int pending = 0;         // steps still to report, the drop's own call among them
    bool delivered = false;  // every step has reported
    int reading = 0;         // pipelines that have not said they are done with the files
    bool sentToPipeline = false;
    std::mutex folderLock;   // the folder is made by whichever worker step needs it first
    bool folderTried = false;
    QString folder;
    QString root;

    QString ensureFolder()
    {
        std::lock_guard lock(folderLock);
        // The folder is tried once per drop. After a failure it stays empty, and later steps get
        // the empty string instead of another attempt.
        if (!std::exchange(folderTried, true))
            folder = drop_files::makeDropFolder(root).value_or(QString());
        return folder;
    }
    // Reads the folder without making one, so that cleaning up cannot create what it is about to
    // remove.
    QString madeFolder()
    {
        std::lock_guard lock(folderLock);
        return folder;
    }
};

NotchFileDrop::NotchFileDrop(NotchViewModel& model, Collaborators c, QObject* parent)
    : QObject(parent), model_(&model), c_(std::move(c))
{
}

NotchFileDrop::~NotchFileDrop() = default;

QList<Pipeline> NotchFileDrop::availablePipelines(const QList<Pipeline>& all, const std::optional<QStringList>& types)
{
    QList<Pipeline> out;
    // Without known types nothing is offered. A pipeline with no allowed types is left out as
    // well, and one matching by several types is listed once.
    if (!types)
        return out;
    for (const Pipeline& p : all) {
        for (const QString& allowed : p.allowedFileTypes) {
            if (types->contains(mimeForPasteboardType(allowed))) {
                out << p;
                break;
            }
        }
    }
    return out;
}

void NotchFileDrop::dropEntered(const std::optional<QStringList>& types)
{
    const bool glass = c_.transluscent && c_.transluscent();
    if (c_.changeMode)
        c_.changeMode(glass ? glassSpringAnimation : kOpenClassic, NotchMode::dragging);
    const QList<Pipeline> available = availablePipelines(c_.pipelines ? c_.pipelines() : QList<Pipeline>(), types);
    // The actions appear one turn after the mode change, in an animation of their own. The model
    // is tested again because it may be gone by then.
    c_.scheduler->after(0, this, [this, available] {
        if (model_)
            model_->animate(kTargets, [this, available] { model_->drops().setAvailableActions(available); });
    });
}

void NotchFileDrop::dropMoved(QPointF location)
{
    if (model_)
        model_->drops().setDroppingCoords(location);
}

bool NotchFileDrop::performDrop(const DropPasteboard& pasteboard)
{
    if (!model_)
        return false;
    auto drop = std::make_shared<Drop>();
    // Read now, because finishDragging clears the position that the hovered target is derived
    // from. The pipeline is copied into the drop for the same reason: later steps run after the
    // offered actions are gone.
    const std::optional<QString> hovered = model_->hoveredDropAction();
    drop->onShelf = hovered == QLatin1String(kTrayTarget);
    if (hovered && c_.pipelines) {
        for (const Pipeline& p : c_.pipelines()) {
            if (p.id == *hovered) {
                drop->target = p;
                break;
            }
        }
    }
    drop->root = c_.dropRoot;
    // The call holds one count itself, so a step that reports at once cannot end the drop before
    // the others have started. With files to relocate and promises the count reaches 3, and the
    // leave below takes it to 2.
    drop->pending = 1;

    const QList<QUrl> files = pasteboard.fileUrls();
    if (!files.isEmpty() && (drop->onShelf || !drop->target)) {
        // The tray makes its own copy at once: a staging copy first would double the
        // disk work and need room in the runtime folder.
        drop->taken = true;
        deliver(drop, files);
    } else if (!files.isEmpty()) {
        drop->taken = true;
        ++drop->pending;
        auto relocated = std::make_shared<QList<QUrl>>();
        const QString temp = c_.systemTemp;
        background(
            [drop, files, temp, relocated] {
                *relocated = drop_files::relocate(files, temp, [drop] { return drop->ensureFolder(); });
            },
            [this, drop, relocated] {
                // Delivered before leaving: the leave may be the last one, and it marks the
                // delivery complete and allows the folder to be removed.
                deliver(drop, *relocated);
                leave(drop);
            });
    } else if (pasteboard.hasText()) {
        drop->taken = true;
        ++drop->pending;
        takeText(drop, pasteboard);
    }

    // Missing promises and an empty list differ. With nothing else taken, the first closes the
    // notch at once and refuses the drop; the second falls through to leave and is accepted.
    if (!pasteboard.promises) {
        // Files or text already on their way make the drop taken all the same.
        if (!drop->taken) {
            finishDragging(true);
            return false;
        }
    } else if (!pasteboard.promises->isEmpty()) {
        ++drop->pending;
        receivePromises(drop, *pasteboard.promises);
    }
    leave(drop);
    return true;
}

// Reads the text on a worker, then writes it into the drop's folder as a link or a plain text
// file. The count taken by performDrop is given back once on each path: for empty text, or after
// the write whether it succeeded or not.
void NotchFileDrop::takeText(const std::shared_ptr<Drop>& drop, const DropPasteboard& pasteboard)
{
    struct Read {
        QString text;
        std::optional<QString> scheme;
    };
    auto read = std::make_shared<Read>();
    const DropPasteboard pb = pasteboard;
    background(
        [pb, read] {
            read->text = pb.text();
            read->scheme = drop_files::urlScheme(read->text);
        },
        [this, drop, read] {
            if (read->text.isEmpty()) {
                leave(drop);
                return;
            }
            auto write = [this, drop, read](bool asLink) {
                auto written = std::make_shared<std::optional<QUrl>>();
                background(
                    [drop, read, written, asLink] {
                        const QString folder = drop->ensureFolder();
                        if (folder.isEmpty())
                            return;
                        *written = asLink ? drop_files::writeLink(folder, read->text)
                                          : drop_files::writeText(folder, read->text);
                    },
                    [this, drop, written] {
                        if (*written)
                            deliver(drop, {**written});
                        leave(drop);
                    });
            };
            // Text with a scheme becomes a link only if opensScheme answers true through the
            // callback; without a scheme, or without that collaborator, it is written as text.
            if (read->scheme && c_.opensScheme)
                c_.opensScheme(*read->scheme, this, write);
            else
                write(false);
        });
}

void NotchFileDrop::receivePromises(const std::shared_ptr<Drop>& drop, const QList<FilePromise>& promises)
{
    auto folder = std::make_shared<QString>();
    background([drop, folder] { *folder = drop->ensureFolder(); },
               [this, drop, folder, promises] {
                   // Files promised together are delivered together, once every promise answered.
                   struct Group {
                       int outstanding = 0;
                       QList<QUrl> files;
                   };
                   auto group = std::make_shared<Group>();
                   // Set to the full number before the loop, so a promise that answers immediately
                   // cannot close the group early. Of three promises with one failing, the other
                   // two files are delivered together after the third answer.
                   group->outstanding = int(promises.size());
                   const QPointer<NotchFileDrop> self(this);
                   for (const FilePromise& promise : promises) {
                       auto done = [self, drop, group](std::optional<QUrl> file) {
                           if (file)
                               group->files << *file;
                           // The callbacks keep the drop and the group alive, but not this object,
                           // which may be gone when a slow promise answers.
                           if (--group->outstanding > 0 || !self)
                               return;
                           self->deliver(drop, group->files);
                           self->leave(drop);
                       };
                       if (promise.receive)
                           promise.receive(*folder, done);
                       else
                           done(std::nullopt);
                   }
               });
}

void NotchFileDrop::deliver(const std::shared_ptr<Drop>& drop, const QList<QUrl>& files)
{
    if (files.isEmpty())
        return;
    if (drop->onShelf || !drop->target) {
        if (c_.addToTray)
            c_.addToTray(files);
        return;
    }
    // Marks the folder as the pipeline's, which decides in cleanUp how it is removed.
    drop->sentToPipeline = true;
    if (!drop->target->action)
        return;
    // The drop's folder stays until the pipeline has finished reading its files.
    ++drop->reading;
    const QPointer<NotchFileDrop> self(this);
    auto done = [self, drop, once = std::make_shared<bool>(false)] {
        // A repeated call is ignored; a second decrement would let the folder go while another
        // delivery is still being read.
        if (std::exchange(*once, true))
            return;
        --drop->reading;
        if (self)
            self->cleanUp(drop);
    };
    drop->target->action(files, QRectF(), std::move(done));
}

void NotchFileDrop::leave(const std::shared_ptr<Drop>& drop)
{
    if (--drop->pending > 0)
        return;
    drop->delivered = true;
    cleanUp(drop);
    // The notch closes when neither files nor text were taken and the tray was not the target;
    // otherwise it goes to the tray.
    const bool close = !(drop->taken || drop->onShelf);
    c_.scheduler->after(0, this, [this, close] { finishDragging(close); });
}

void NotchFileDrop::cleanUp(const std::shared_ptr<Drop>& drop)
{
    // Reached from the last leave and from each finished pipeline. Whichever comes last passes
    // this test, so the removal runs once.
    if (!drop->delivered || drop->reading > 0)
        return;
    // Removed only once every file of the drop has gone to the pipeline and it is done.
    const QString folder = drop->madeFolder();
    if (drop->sentToPipeline && !folder.isEmpty() && c_.cleanUp)
        c_.cleanUp(folder);
    else if (!folder.isEmpty())
        // Left empty when nothing of the drop could be written; the tray removes a folder
        // whose files it has copied.
        background([folder] { QDir().rmdir(folder); }, [] {});
}

void NotchFileDrop::finishDragging(bool close)
{
    if (!model_)
        return;
    // Clearing the position also clears the hovered target through the drop state.
    model_->drops().setDroppingCoords(std::nullopt);
    const bool glass = c_.transluscent && c_.transluscent();
    const Spring animation = close ? (glass ? settleSpringAnimation : kCloseClassic)
                                   : (glass ? glassSpringAnimation : kOpenClassic);
    if (!model_->drops().availableActions().isEmpty())
        model_->animate(animation, [this] { model_->drops().setAvailableActions({}); });
    // A notch that has closed in the meantime stays closed and is not reopened on the tray.
    if (c_.mode && c_.changeMode && c_.mode() != NotchMode::closed)
        c_.changeMode(animation, close ? NotchMode::closed : NotchMode::tray);
}

void NotchFileDrop::background(std::function<void()> work, std::function<void()> then)
{
    if (c_.background) {
        c_.background(std::move(work), this, std::move(then));
        return;
    }
    // Without a background collaborator the work runs right here, but the continuation still waits
    // for a later turn, so callers can rely on it not running inside their own call.
    work();
    c_.scheduler->after(0, this, std::move(then));
}

} // namespace tarvik
