#pragma once

#include <QObject>
#include <QSizeF>
#include <QString>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

#include <optional>

class QJSEngine;
class QQmlEngine;

namespace tarvik {

namespace whats_new {

// The page's scroll height: the main screen's available height less 120, or 680 without a
// screen.
double scrollHeight(std::optional<double> availableHeight);
// Where the clip of a feature card ("todo", "timer") is in the resources; the player made of
// it tells when it is not there.
QUrl clipSource(const QString& name);

} // namespace whats_new

// What the what's-new page reads: the program's version.
class WhatsNew : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QString version READ version CONSTANT)
public:
    static WhatsNew* create(QQmlEngine*, QJSEngine*);

    // The running version; empty when the build has none.
    QString version() const;

private:
    using QObject::QObject;
};

} // namespace tarvik
