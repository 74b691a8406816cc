#pragma once

#include <QFont>
#include <QString>

namespace tarvik {

// A file name as the glass tiles show it under the icon: unchanged when it fits one line of
// `width` points at `fontSize`, else two lines, the first ending before the extension's
// dot, the second shortened in the middle with "…" when it is too long, keeping the
// extension when it fits. Characters are never split. Sizes that cannot be laid out
// (width under 1, font size 0, NaN) leave the name unchanged.
QString fitTrayFileName(const QString& name, double width, double fontSize, const QFont& family = QFont());

// The name with every control character shown as U+FFFD, so a name never breaks a label.
QString trayVisibleName(const QString& name);

} // namespace tarvik
