/*
 * Holds one tray file's path, identity, names and pictures, and signals when they change. The
 * constructor enters each item in a registry by id and the destructor takes it out, which lets
 * byId lead from an id, such as the one in a thumbnail URL, back to the live object. Icon lookup,
 * thumbnails and renaming are left to callbacks set from outside.
 */
#include "tray_file.h"

#include "platform/file_urls.h"
#include "tray_rules.h"

#include <QHash>
#include <QRandomGenerator>

namespace tarvik {

namespace {

// A random (version 4) id without a system call per item: a launch makes thousands.
QUuid newId()
{
    quint32 words[4];
    QRandomGenerator::global()->fillRange(words);
    QByteArray bytes(reinterpret_cast<const char*>(words), 16);
    // Bytes 6 and 8 carry the version and variant bits, the rest stays random. A byte 6 of 0xAB
    // becomes 0x4B, and a byte 8 of 0xFF becomes 0xBF.
    bytes[6] = char((bytes[6] & 0x0F) | 0x40);
    bytes[8] = char((bytes[8] & 0x3F) | 0x80);
    return QUuid::fromRfc4122(bytes);
}

QHash<QUuid, TrayFile*>& trayFilesById()
{
    // The registry has no lock, so items must be created, looked up and destroyed on one thread.
    static QHash<QUuid, TrayFile*> registry;
    return registry;
}

} // namespace

TrayFile::~TrayFile()
{
    trayFilesById().remove(id_);
}

TrayFile* TrayFile::byId(const QUuid& id)
{
    // An id that is not registered gives null.
    return trayFilesById().value(id);
}

QString TrayFile::image() const
{
    if (!thumbnail_.isNull())
        return QStringLiteral("image://trayfiles/thumbnail/") + id_.toString(QUuid::WithoutBraces);
    return QStringLiteral("image://trayfiles/icon/") + (iconName_.isEmpty() ? kFallbackIcon : iconName_);
}

void TrayFile::setIconName(const QString& name)
{
    if (name == iconName_)
        return;
    // A thumbnail hides the icon, so a new icon name changes the visible picture only while there
    // is no thumbnail.
    const bool shown = thumbnail_.isNull();
    iconName_ = name;
    if (shown)
        Q_EMIT imageChanged();
}

TrayFile::TrayFile(std::filesystem::path path, std::optional<FileIdentity> identity, std::optional<QUuid> stackId,
                   QDateTime addedAt, QObject* parent)
    : QObject(parent),
      path_(std::move(path)),
      identity_(identity),
      name_(displayName(path_.filename())),
      id_(newId()),
      stackId_(stackId),
      addedAt_(addedAt),
      isImage_(tray_rules::isImageName(path_.filename().native()))
{
    trayFilesById().insert(id_, this);
}

QString TrayFile::nameTruncated() const
{
    if (nameTruncated_.isNull())
        nameTruncated_ = tray_rules::truncatedName(name_);
    return nameTruncated_;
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
    // The identity is taken even when the path is unchanged; nothing is signalled then, as no
    // property shows it.
    identity_ = identity;
    if (path == path_)
        return;
    path_ = std::move(path);
    name_ = displayName(path_.filename());
    // A null string marks the short name as not made, so the next read derives it from the new
    // name.
    nameTruncated_ = QString();
    Q_EMIT locationChanged();
}

void TrayFile::setThumbnail(const QImage& image)
{
    if (image == thumbnail_)
        return;
    thumbnail_ = image;
    Q_EMIT thumbnailChanged();
    Q_EMIT imageChanged();
}

void TrayFile::loadThumbnail()
{
    // The flags are set only when a callback exists, so a call made before the callbacks are
    // installed does not use up the one request.
    if (!iconAsked_ && iconLookup) {
        iconAsked_ = true;
        iconLookup(this);
    }
    if (!isImage_ || thumbnailAsked_ || !thumbnailer)
        return;
    thumbnailAsked_ = true;
    thumbnailer(this);
}

void TrayFile::rename(const QString& text)
{
    if (renamer)
        renamer(this, text);
    else
        Q_EMIT renameFinished(false, tr("This file cannot be renamed."));
}

} // namespace tarvik
