#pragma once

#include <QColor>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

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

namespace tarvik {

// The named colours for QML, where a colour is expected: `color: Assets.noteBG`.
class AssetColors : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(Assets)
    QML_SINGLETON
    Q_PROPERTY(QColor fineTuningBG READ fineTuningBG CONSTANT)
    Q_PROPERTY(QColor lightYellow READ lightYellow CONSTANT)
    Q_PROPERTY(QColor nonShockingWhite READ nonShockingWhite CONSTANT)
    Q_PROPERTY(QColor noteBG READ noteBG CONSTANT)
    Q_PROPERTY(QColor selected READ selected CONSTANT)
    Q_PROPERTY(QColor weekendPink READ weekendPink CONSTANT)

public:
    using QObject::QObject;
    QColor fineTuningBG() const { return assets::color(QStringLiteral("fineTuningBG")); }
    QColor lightYellow() const { return assets::color(QStringLiteral("lightYellow")); }
    QColor nonShockingWhite() const { return assets::color(QStringLiteral("nonShockingWhite")); }
    QColor noteBG() const { return assets::color(QStringLiteral("noteBG")); }
    QColor selected() const { return assets::color(QStringLiteral("selected")); }
    QColor weekendPink() const { return assets::color(QStringLiteral("weekendPink")); }
};

} // namespace tarvik
