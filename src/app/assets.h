#pragma once

#include <QColor>
#include <QString>
#include <QStringList>

namespace tarvik::assets {

// The named colours of the asset catalogue.
QStringList colorNames();
// The colour of a name; invalid for an unknown name.
QColor color(const QString& name);

// The named images of the asset catalogue.
QStringList imageNames();
// The resource path of an image (":/tarvik/images/<name>.png"); empty for an unknown name.
QString imagePath(const QString& name);

// The three images of the maker.
inline const QString kMakerAvatar = QStringLiteral("makerAvatar");
inline const QString kMakerLogo = QStringLiteral("makerLogo");
inline const QString kMakerSignature = QStringLiteral("makerSignature");

} // namespace tarvik::assets
