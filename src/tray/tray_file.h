#pragma once

#include "platform/file_ops.h"

#include <QDateTime>
#include <QImage>
#include <QObject>
#include <QUrl>
#include <QUuid>

#include <filesystem>
#include <functional>
#include <optional>

namespace tarvik {

// One file on the tray. The tray owns it; everything else holds it by QPointer.
class TrayFile : public QObject {
    Q_OBJECT
    Q_PROPERTY(QUrl url READ url NOTIFY locationChanged)
    Q_PROPERTY(QString name READ name NOTIFY locationChanged)
    Q_PROPERTY(QString nameTruncated READ nameTruncated NOTIFY locationChanged)
    Q_PROPERTY(QUuid id READ id CONSTANT)
    Q_PROPERTY(QString stackId READ stackIdText NOTIFY stackIdChanged)
    Q_PROPERTY(QDateTime addedAt READ addedAt CONSTANT)
    Q_PROPERTY(bool isImage READ isImage CONSTANT)
    Q_PROPERTY(QImage thumbnail READ thumbnail NOTIFY thumbnailChanged)
    // The picture a tile shows, as an image URL: the thumbnail once made, else the icon of
    // the file's type, else the plain document symbol.
    Q_PROPERTY(QString image READ image NOTIFY imageChanged)
    Q_PROPERTY(bool hasThumbnail READ hasThumbnail NOTIFY imageChanged)

public:
    TrayFile(std::filesystem::path path, std::optional<FileIdentity> identity, std::optional<QUuid> stackId,
             QDateTime addedAt, QObject* parent = nullptr);
    ~TrayFile() override;

    // The item with `id` while it lives (GUI thread).
    static TrayFile* byId(const QUuid& id);
    static inline const QString kFallbackIcon = QStringLiteral("doc.fill");

    const std::filesystem::path& path() const { return path_; }
    QUrl url() const;
    const std::optional<FileIdentity>& identity() const { return identity_; }
    QString name() const { return name_; }
    QString nameTruncated() const;
    QUuid id() const { return id_; }
    const std::optional<QUuid>& stackId() const { return stackId_; }
    QString stackIdText() const;
    void setStackId(std::optional<QUuid> stackId);
    QDateTime addedAt() const { return addedAt_; }
    bool isImage() const { return isImage_; }
    QImage thumbnail() const { return thumbnail_; }
    bool hasThumbnail() const { return !thumbnail_.isNull(); }
    void setThumbnail(const QImage& image);
    QString image() const;
    // The theme's icon name of the file's type; empty until looked up.
    QString iconName() const { return iconName_; }
    void setIconName(const QString& name);
    std::function<void(TrayFile*)> iconLookup;
    // Asks for the type's icon and, for an image file, its thumbnail, both made on a
    // worker; views call it for the tiles they show, so a large tray never reads every file.
    Q_INVOKABLE void loadThumbnail();
    std::function<void(TrayFile*)> thumbnailer;

    // Same file on disk: equal (device, inode); an item whose identity is unknown is the
    // same only as itself.
    bool isSameFile(const TrayFile& other) const;

    // Takes over a new location of the same file; never touches the disk.
    void refreshName(std::filesystem::path path, std::optional<FileIdentity> identity);

    // Renames the file on disk, keeping its extension; the answer comes as renameFinished.
    Q_INVOKABLE void rename(const QString& text);
    std::function<void(TrayFile*, const QString&)> renamer;

Q_SIGNALS:
    void locationChanged();
    void stackIdChanged();
    void renameFinished(bool ok, const QString& error);
    void thumbnailChanged();
    void imageChanged();

private:
    std::filesystem::path path_;
    std::optional<FileIdentity> identity_;
    QString name_;
    mutable QString nameTruncated_; // made on first read: tiles ask for few of many
    QUuid id_;
    std::optional<QUuid> stackId_;
    QDateTime addedAt_;
    bool isImage_ = false;
    bool thumbnailAsked_ = false;
    bool iconAsked_ = false;
    QString iconName_;
    QImage thumbnail_;
};

} // namespace tarvik
