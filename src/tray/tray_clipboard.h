#pragma once

#include <QList>

class QMimeData;

namespace tarvik {

class TrayFile;

// The files as file managers take them from the clipboard: a URI list, and the same URIs
// marked as a copy. URIs carry the paths' bytes percent-encoded, in the given order.
QMimeData* trayFilesMimeData(const QList<TrayFile*>& files);

} // namespace tarvik
