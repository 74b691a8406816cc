#pragma once

#include <QHash>
#include <QObject>
#include <QVariantMap>
#include <QPointF>
#include <QPointer>
#include <QUuid>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <optional>

namespace tarvik {

class Note;
class RichTextContext;

// The note opened in its own window, shared by the window manager and the notes views.
class ExpandedNoteManager : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the window manager")
    Q_MOC_INCLUDE("settings-model/note_models.h")
    Q_PROPERTY(tarvik::Note* activeNote READ activeNote WRITE setActiveNote NOTIFY activeNoteChanged)
    Q_PROPERTY(bool isExpanded READ isExpanded WRITE setIsExpanded NOTIFY isExpandedChanged)
    Q_PROPERTY(QVariant windowOrigin READ qmlWindowOrigin NOTIFY windowOriginChanged)
    Q_MOC_INCLUDE("widgets/notes/rich_text_context.h")
    Q_PROPERTY(tarvik::RichTextContext* richTextContext READ richTextContext WRITE setRichTextContext NOTIFY
                   richTextContextChanged)
    Q_PROPERTY(QVariantMap buttonsOrigins READ qmlButtonsOrigins NOTIFY buttonsOriginsChanged)
public:
    explicit ExpandedNoteManager(QObject* parent = nullptr);

    Note* activeNote() const;
    void setActiveNote(Note* note);

    bool isExpanded() const { return isExpanded_; }
    void setIsExpanded(bool expanded);

    // The screen point the window grows out of.
    const std::optional<QPointF>& windowOrigin() const { return windowOrigin_; }
    void setWindowOrigin(const std::optional<QPointF>& origin);
    QVariant qmlWindowOrigin() const;
    Q_INVOKABLE void setWindowOrigin(const QPointF& origin) { setWindowOrigin(std::optional<QPointF>(origin)); }

    // One screen point per named button.
    const QHash<QString, QPointF>& buttonsOrigins() const { return buttonsOrigins_; }
    void setButtonsOrigins(const QHash<QString, QPointF>& origins);
    QVariantMap qmlButtonsOrigins() const;
    Q_INVOKABLE void setButtonOrigin(const QString& key, const QPointF& origin);

    // Made with the manager; every rich editor and toolbar under it shares it.
    RichTextContext* richTextContext() const;
    void setRichTextContext(RichTextContext* context);

    // Set once by the window manager: opens `note` in its own window from the panel of
    // that display kit, in the code editor or the rich-text editor.
    std::function<void(Note* note, const QUuid& displayKitId, bool isCodeMode)> openWindow;
    // Calls `openWindow` when one is set.
    Q_INVOKABLE void open(tarvik::Note* note, const QUuid& displayKitId, bool isCodeMode);

Q_SIGNALS:
    void activeNoteChanged();
    void isExpandedChanged();
    void windowOriginChanged();
    void richTextContextChanged();
    void buttonsOriginsChanged();

private:
    QPointer<Note> activeNote_;
    bool isExpanded_ = false;
    std::optional<QPointF> windowOrigin_ = QPointF(0, 0);
    QPointer<RichTextContext> richTextContext_;
    QHash<QString, QPointF> buttonsOrigins_;
};

} // namespace tarvik
