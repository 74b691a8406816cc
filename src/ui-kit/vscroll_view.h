#pragma once

#include <QObject>
#include <QVariant>
#include <QtQml/qqmlparserstatus.h>
#include <QtQml/qqmlregistration.h>

namespace tarvik {

// Whether two reset keys count as the same: both empty (undefined or null), or both present
// and equal as values.
bool sameResetKey(const QVariant& a, const QVariant& b);

// Remembers the reset key a vertical scroll view last scrolled back for. The key the view is
// made with is taken as already handled, so only later changes ask for a scroll to the top.
class VScrollViewCoordinator : public QObject, public QQmlParserStatus {
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ELEMENT
    Q_PROPERTY(QVariant resetKey READ resetKey WRITE setResetKey NOTIFY resetKeyChanged)
public:
    using QObject::QObject;

    QVariant resetKey() const { return resetKey_; }
    void setResetKey(const QVariant& key);

    void classBegin() override {}
    void componentComplete() override { complete_ = true; }

Q_SIGNALS:
    void resetKeyChanged();
    // The key moved on: the view scrolls back to its start.
    void resetRequested();

private:
    QVariant resetKey_;
    bool complete_ = false;
};

} // namespace tarvik
