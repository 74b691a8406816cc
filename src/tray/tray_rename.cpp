// The rename under way: its claim on the keyboard, the typed name and the rename on disk.
#include "tray.h"

#include "tray_file.h"
#include "tray_log.h"
#include "tray_rules.h"

#include <QPointer>
#include <QThreadPool>

namespace fs = std::filesystem;

namespace tarvik {

// The claim is tracked apart from the file, so renameClaimChanged(true) goes out once per rename:
// moving to another file or name while it runs emits only editingChanged. All fields are set
// before either signal, so slots read the new state.
void Tray::setEditing(TrayFile* file, const QString& newName)
{
    if (!file) {
        endEditing();
        return;
    }
    const bool began = !editingClaimed_;
    editingClaimed_ = true;
    const bool changed = editingFile_ != file || editingName_ != newName;
    editingFile_ = file;
    editingName_ = newName;
    if (began) {
        qCDebug(lcTray).noquote() << "rename began:" << file->name();
        Q_EMIT renameClaimChanged(true);
    }
    if (changed)
        Q_EMIT editingChanged();
}

void Tray::setEditingName(const QString& name)
{
    if (!editingFile_ || editingName_ == name)
        return;
    editingName_ = name;
    Q_EMIT editingChanged();
}

void Tray::commitRename()
{
    // The rename comes first because endEditing clears the typed name.
    if (TrayFile* file = editingFile()) {
        qCDebug(lcTray).noquote() << "rename:" << file->name() << "->" << editingName_;
        file->rename(editingName_);
    }
    endEditing();
}

TrayFile* Tray::editingFile() const
{
    return editingFile_;
}

void Tray::endEditing()
{
    // A file that left the tray mid-rename has emptied the pointer already: the claim
    // still ends.
    const bool ended = editingClaimed_;
    const bool changed = !editingFile_.isNull() || !editingName_.isEmpty();
    editingFile_ = nullptr;
    editingName_.clear();
    editingClaimed_ = false;
    if (ended)
        Q_EMIT renameClaimChanged(false);
    if (changed || ended)
        Q_EMIT editingChanged();
}

// The disk work runs on the pool and its outcome is posted back to this object's thread. `ops` is
// a plain pointer, so it must outlive the queued job.
void Tray::renameFile(TrayFile* file, const QString& text)
{
    const auto target = tray_rules::renameTarget(file->path(), text);
    if (!target || !ctx_.fileOps) {
        Q_EMIT file->renameFinished(false, tr("“%1” cannot be used as a file name.").arg(text));
        return;
    }
    FileOps* ops = ctx_.fileOps;
    const fs::path from = file->path();
    const QPointer<TrayFile> weak(file);
    ioPool_->start([this, ops, from, to = *target, weak] {
        // An unchanged name is reported as already existing, without asking the disk.
        const auto ec = from == to ? std::make_error_code(std::errc::file_exists) : ops->renameNoReplace(from, to);
        const auto id = ec ? std::nullopt : ops->identity(to);
        QMetaObject::invokeMethod(this, [this, ec, id, to, weak] {
            // The file may be deleted while the job runs. The pointer is checked only here, since
            // a QPointer test on the pool thread could race with that deletion.
            if (!weak)
                return;
            if (ec) {
                Q_EMIT weak->renameFinished(false, tr("Renaming failed: %1").arg(QString::fromStdString(ec.message())));
                return;
            }
            // Name and identity are refreshed before renameFinished, so its listeners already see
            // the new name.
            weak->refreshName(to, id);
            filesMoved();
            Q_EMIT weak->renameFinished(true, {});
        }, Qt::QueuedConnection);
    });
}

} // namespace tarvik
