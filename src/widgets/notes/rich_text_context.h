/*
 * Holds a cached selection style for QML to bind to and forwards writes to the coordinator it
 * points at. The getters read the cache, not the document, and the properties share one change
 * signal.
 */
#pragma once

#include "rich_text_coordinator.h"

#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

namespace tarvik {

// The formatting state the toolbars show and change, for the rich editor that last had
// focus: font size (logical pixels), bold, italic and underline of its selection.
class RichTextContext : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(double fontSize READ fontSize WRITE setFontSize NOTIFY changed)
    Q_PROPERTY(bool isBold READ isBold WRITE setBold NOTIFY changed)
    Q_PROPERTY(bool isItalic READ isItalic WRITE setItalic NOTIFY changed)
    Q_PROPERTY(bool isUnderlined READ isUnderlined WRITE setUnderlined NOTIFY changed)
    Q_PROPERTY(bool hasTarget READ hasTarget NOTIFY changed)
public:
    explicit RichTextContext(QObject* parent = nullptr);

    double fontSize() const { return style_.fontSize; }
    bool isBold() const { return style_.bold; }
    bool isItalic() const { return style_.italic; }
    bool isUnderlined() const { return style_.underline; }
    bool hasTarget() const { return target_ != nullptr; }

    Q_INVOKABLE void setFontSize(double size);
    Q_INVOKABLE void setBold(bool on);
    Q_INVOKABLE void setItalic(bool on);
    Q_INVOKABLE void setUnderlined(bool on);

    CRichTextCoordinator* target() const { return target_; }
    void setTarget(CRichTextCoordinator* target);
    void refresh();

Q_SIGNALS:
    void changed();

private:
    void apply(const QTextCharFormat& format);

    // Becomes null by itself when the coordinator is destroyed, so the null checks in refresh()
    // and apply() hold after that too.
    QPointer<CRichTextCoordinator> target_;
    // Kept so that setTarget() can drop exactly this connection.
    QMetaObject::Connection targetConnection_;
    // Equals the fallback in refresh(), so refreshing before a target is set emits nothing.
    SelectionStyle style_{14, false, false, false};
};

} // namespace tarvik
