#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <filesystem>
#include <vector>

class QMimeData;

namespace tarvik {

class TrayFile;

// The files as file managers take them from the clipboard: a URI list, and the same URIs
// marked as a copy. URIs carry the paths' bytes percent-encoded, in the given order.
QMimeData* trayFilesMimeData(const QList<TrayFile*>& files);

// The local files a URI list names, in its order; other URLs are skipped.
std::vector<std::filesystem::path> trayPastedPaths(const QByteArray& uriList);

// What a pasted image is stored as: PNG as served, another type made PNG, bytes no reader
// takes kept as they are. Images too large to decode are refused with the reason.
struct TrayPastedImage {
    QByteArray png;
    QString error;
};
TrayPastedImage trayPastedImage(const QByteArray& bytes, const QByteArray& format);

} // namespace tarvik
