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
// The clip of a feature card ("todo", "timer") in the resources; empty when there is none.
QUrl clipSource(const QString& name);

} // namespace whats_new

// What the what's-new page reads: the program's version and the cards' clips.
class WhatsNew : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QString version READ version CONSTANT)
public:
    static WhatsNew* create(QQmlEngine*, QJSEngine*);

    // The running version; empty when the build has none.
    QString version() const;
    Q_INVOKABLE QUrl clipSource(const QString& name) const { return whats_new::clipSource(name); }

private:
    using QObject::QObject;
};

} // namespace tarvik
