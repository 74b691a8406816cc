/*
 * Puts a QML note view into a plain Quick window and hands that window to an AnimatedWindow, which
 * runs its showing and closing. `windows_` owns the animated windows, while `controller_` only
 * points at the one opened last. A close comes back in two steps: `whileClosing` clears the
 * controller and the manager's expanded flag as the flight begins, and `onClose` drops the window
 * from the list before asking for the accessory policy, so that `openCount()` no longer includes
 * it by then.
 */
#include "expanded_note_window.h"

#include "platform/app_presence.h"
#include "settings-model/model_container.h"
#include "settings-model/note_models.h"
#include "widgets/notes/expanded_note_manager.h"

#include <QLoggingCategory>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QShortcut>

#include <algorithm>

namespace tarvik {

Q_LOGGING_CATEGORY(lcNoteWindow, "tarvik.windows.note")

namespace {
const QUrl kNoteView(QStringLiteral("qrc:/Tarvik/Notes/ExpandedNoteView.qml"));
}

ExpandedNoteWindows::ExpandedNoteWindows(Deps deps, QObject* parent) : QObject(parent), deps_(std::move(deps)) {}

ExpandedNoteWindows::~ExpandedNoteWindows() = default;

void ExpandedNoteWindows::open(Note* note, QScreen* screen, bool isCodeMode)
{
    if (!deps_.engine || !deps_.manager)
        return;
    QQmlComponent component(deps_.engine, kNoteView);
    QObject* made = component.createWithInitialProperties({
        {QStringLiteral("note"), QVariant::fromValue(static_cast<QObject*>(note))},
        {QStringLiteral("isCodeMode"), isCodeMode},
        {QStringLiteral("manager"), QVariant::fromValue(deps_.viewManager)},
        {QStringLiteral("noteBG"), deps_.background},
        {QStringLiteral("textColor"), deps_.text},
    });
    auto* view = qobject_cast<QQuickItem*>(made);
    // Also reached when the component made an object that is not an item: the cast gives null, and
    // `made` still has to be deleted here. Deleting null is harmless.
    if (!view) {
        qCWarning(lcNoteWindow).noquote() << component.errorString();
        delete made;
        return;
    }
    auto window = std::make_unique<QQuickWindow>();
    window->setTitle(QString());
    window->setColor(deps_.background);
    view->setParentItem(window->contentItem());
    // The visual parent set above does not own the item; this QObject parent does, so the view
    // dies with its window.
    view->setParent(window.get());
    view->setFocus(true);
    // The note sits below the window's toolbar strip, which shows the window's background.
    window->resize(QSizeF(view->implicitWidth(), view->implicitHeight() + toolbarHeight).toSize());
    view->setY(toolbarHeight);
    // Keeps the view as wide as the window and as high as what the strip leaves. A window 400 high
    // gives 349; one 40 high gives 0, not -11.
    const auto fit = [view, w = window.get()] { view->setSize(QSizeF(w->width(), std::max(w->height() - toolbarHeight, 0))); };
    QObject::connect(window->contentItem(), &QQuickItem::widthChanged, view, fit);
    QObject::connect(window->contentItem(), &QQuickItem::heightChanged, view, fit);
    fit();

    auto animated = std::make_unique<AnimatedWindow>(std::move(window), screen, deps_.manager->windowOrigin(),
                                                     deps_.animation);
    AnimatedWindow* own = animated.get();
    auto* closeKey = new QShortcut(QKeySequence::Close, own->window());
    QObject::connect(closeKey, &QShortcut::activated, own, &AnimatedWindow::close);
    const QPointer<ExpandedNoteWindows> self(this);
    own->whileClosing = [self, own] {
        // Only the window that is the controller speaks for the manager.
        if (self && self->controller_ == own) {
            self->controller_ = nullptr;
            self->deps_.manager->setIsExpanded(false);
        }
    };
    own->onClose = [self, own] {
        if (!self)
            return;
        self->release(own);
        if (self->deps_.restoreAccessoryPolicy)
            self->deps_.restoreAccessoryPolicy();
    };
    // A note deleted meanwhile (by any part of the program) takes its window with it.
    if (auto* context = qobject_cast<ModelContext*>(note->parent())) {
        // The guarded pointer turns null once the note is destroyed, so a note already gone and
        // one merely missing from the fetch both close the window. A fetch without a result proves
        // nothing and leaves it open.
        const QPointer<Note> shown(note);
        QObject::connect(context, &ModelContext::didSave, own, [own, shown, context] {
            const auto all = context->fetch<Note>();
            if (all && (!shown || !all->contains(shown.data())))
                own->close();
        });
    }
    // Ownership moves to the list first; `own` stays valid because the object itself does not
    // move.
    windows_.push_back(std::move(animated));
    controller_ = own;
    if (deps_.presence)
        deps_.presence->setActivationPolicy(AppPresence::Policy::regular);
    // Without an origin there is nothing to grow out of: shown at once.
    own->showAnimated();
    // The note is there to be typed into: the window takes the keyboard.
    own->window()->requestActivate();
}

void ExpandedNoteWindows::release(AnimatedWindow* window)
{
    for (auto it = windows_.begin(); it != windows_.end(); ++it) {
        if (it->get() == window) {
            // Its callbacks are still on the stack.
            it->release()->deleteLater();
            windows_.erase(it);
            return;
        }
    }
}

} // namespace tarvik
