#include "x11_panel_window_hints.h"

#include "x11_util.h"

#include <QEvent>
#include <QLoggingCategory>
#include <QObject>
#include <QVariant>
#include <QWindow>

Q_LOGGING_CATEGORY(lcPanelHints, "tarvik.platform.x11.hints")

namespace tarvik::x11 {

namespace {

// Qt's xcb plugin reads this dynamic property each time it writes _NET_WM_WINDOW_TYPE
// (window creation and every flag change) and puts the type it names first. Setting the
// atom ourselves would be undone by the next QWindow::setFlags, which focus claims use.
constexpr char kQtWindowTypeProperty[] = "_q_xcb_wm_window_type";
constexpr int kQtWindowTypeDock = 0x000004;
constexpr char kRenewerName[] = "tarvik-panel-hints";

constexpr uint32_t kAllDesktops = 0xFFFFFFFF;

// Writes the hints that live in properties a window manager reads when the window is
// mapped. Only valid on an unmapped window: a mapped one needs client messages instead.
void writeProperties(QWindow* window)
{
    xcb_connection_t* c = qtConnection();
    if (!c)
        return;
    const auto id = xcb_window_t(window->winId());

    const xcb_atom_t desktopAtom = atom(c, "_NET_WM_DESKTOP");
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, id, desktopAtom, XCB_ATOM_CARDINAL, 32, 1, &kAllDesktops);

    // Merge: Qt keeps its own states (ABOVE, STAYS_ON_TOP) in the same property.
    const xcb_atom_t stateAtom = atom(c, "_NET_WM_STATE");
    QList<uint32_t> states = property32(c, id, stateAtom, XCB_ATOM_ATOM);
    for (const char* name : {"_NET_WM_STATE_ABOVE", "_NET_WM_STATE_STICKY", "_NET_WM_STATE_SKIP_TASKBAR",
                             "_NET_WM_STATE_SKIP_PAGER"}) {
        const xcb_atom_t a = atom(c, name);
        if (!states.contains(a))
            states.append(a);
    }
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, id, stateAtom, XCB_ATOM_ATOM, 32, uint32_t(states.size()),
                        states.constData());

    xcb_flush(c);
}

// Window managers remove _NET_WM_STATE and _NET_WM_DESKTOP when a window is withdrawn, so
// they are written again before each map. Qt sends QEvent::Show before it maps the window.
class HintsRenewer final : public QObject {
public:
    explicit HintsRenewer(QWindow* window) : QObject(window)
    {
        setObjectName(QLatin1String(kRenewerName));
        window->installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show)
            writeProperties(static_cast<QWindow*>(watched));
        return false;
    }
};

} // namespace

void X11PanelWindowHints::apply(QWindow* window)
{
    if (!window || !qtConnection())
        return;
    if (window->isVisible())
        qCWarning(lcPanelHints) << "panel hints must be applied before the window is shown:" << window;

    // Qt writes the window type only when it creates the native window or the flags change,
    // and it replaces a hidden native window whose stay-on-top flag changed at the next
    // show, losing what was written on it. A fresh native window keeps to one path.
    if (window->handle() && !window->isVisible())
        window->destroy();
    window->setProperty(kQtWindowTypeProperty, QVariant(kQtWindowTypeDock));
    // Qt::Window rather than Qt::Tool: Qt makes tool windows transient for its client
    // leader, which some window managers stack with the program's other windows.
    window->setFlags((window->flags() & ~Qt::WindowType_Mask) | Qt::Window | Qt::FramelessWindowHint
                     | Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus);

    if (!window->findChild<QObject*>(QLatin1String(kRenewerName), Qt::FindDirectChildrenOnly))
        new HintsRenewer(window);
}

} // namespace tarvik::x11
