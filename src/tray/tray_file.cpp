#include "tray_file.h"

#include "platform/file_urls.h"
#include "tray_rules.h"

namespace tarvik {

TrayFile::TrayFile(std::filesystem::path path, std::optional<FileIdentity> identity, std::optional<QUuid> stackId,
                   QDateTime addedAt, QObject* parent)
    : QObject(parent),
      path_(std::move(path)),
      identity_(identity),
      name_(displayName(path_.filename())),
      nameTruncated_(tray_rules::truncatedName(name_)),
      id_(QUuid::createUuid()),
      stackId_(stackId),
      addedAt_(addedAt),
      isImage_(tray_rules::isImageName(path_.filename().native()))
{
}

QUrl TrayFile::url() const
{
    return QUrl::fromEncoded(fileUrlFromPath(path_));
}

QString TrayFile::stackIdText() const
{
    return stackId_ ? stackId_->toString(QUuid::WithoutBraces) : QString();
}

void TrayFile::setStackId(std::optional<QUuid> stackId)
{
    if (stackId_ == stackId)
        return;
    stackId_ = stackId;
    Q_EMIT stackIdChanged();
}

bool TrayFile::isSameFile(const TrayFile& other) const
{
    if (this == &other)
        return true;
    return identity_ && other.identity_ && *identity_ == *other.identity_;
}

void TrayFile::refreshName(std::filesystem::path path, std::optional<FileIdentity> identity)
{
    identity_ = identity;
    if (path == path_)
        return;
    path_ = std::move(path);
    name_ = displayName(path_.filename());
    nameTruncated_ = tray_rules::truncatedName(name_);
    Q_EMIT locationChanged();
}

void TrayFile::rename(const QString& text)
{
    if (renamer)
        renamer(this, text);
    else
        Q_EMIT renameFinished(false, tr("This file cannot be renamed."));
}

} // namespace tarvik
