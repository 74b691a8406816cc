/*
 * Builds the what's-new page from QML, puts it in a fixed-size window of its own and tears both
 * down on closing. show() loads the page and connects its signals; the first swapped frame then
 * triggers makePlayers(), followed by presented(). The page's own close signal and the window
 * becoming hidden both lead to close(). The window_ pointer is the shared state: it decides
 * whether show() builds or raises, and makes a second close() do nothing.
 */
#include "updates/changelog_window.h"

#include "media/av_looper_player.h"
#include "updates/whats_new.h"

#include <QGuiApplication>
#include <QLoggingCategory>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QScreen>

#include <utility>

namespace tarvik {

namespace {
Q_LOGGING_CATEGORY(lcWhatsNew, "tarvik.whatsnew")

// The page's players, by the clip each plays, in the order of the cards.
constexpr std::pair<const char*, const char*> kFeatureClips[] = {
    {"timerPlayer", "timer"},
    {"todoPlayer", "todo"},
};
}

ChangelogWindow::ChangelogWindow(Deps deps, QObject* parent) : QObject(parent), deps_(std::move(deps))
{
    // Calling an empty std::function throws, so the default is filled in once here and
    // makePlayers() can call it unchecked.
    if (!deps_.makePlayer)
        deps_.makePlayer = [](const QUrl& url, QObject* owner) { return AVLooperPlayer::loopingPlayer(url, owner); };
}

ChangelogWindow::~ChangelogWindow()
{
    // Deletes at once, without the closed() signal. The pointer is null when nothing is open,
    // which delete accepts.
    delete window_;
}

void ChangelogWindow::show()
{
    if (window_) {
        window_->raise();
        window_->requestActivate();
        return;
    }
    if (!deps_.engine)
        return;
    QQmlComponent component(deps_.engine, QUrl(QStringLiteral("qrc:/Tarvik/Updates/ChangelogView.qml")));
    const double height = whats_new::scrollHeight(deps_.availableHeight ? deps_.availableHeight() : std::nullopt);
    QObject* created = component.createWithInitialProperties({{QStringLiteral("scrollHeight"), height}});
    auto* page = qobject_cast<QQuickItem*>(created);
    // Either nothing was created or the root is not an item. The delete covers both, as created
    // may be null.
    if (!page) {
        qCWarning(lcWhatsNew) << "cannot build the what's-new page:" << component.errorString();
        delete created;
        return;
    }
    auto* window = new QQuickWindow;
    window->setTitle(tr("What's New"));
    window->setColor(Qt::black);
    const QSize size(int(page->implicitWidth()), int(height));
    window->resize(size);
    // Equal minimum and maximum sizes keep the user from resizing the window.
    window->setMinimumSize(size);
    window->setMaximumSize(size);
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        window->setPosition(area.center() - QPoint(size.width() / 2, size.height() / 2));
    }
    // The parent item only places the page in the scene; the QObject parent set next is what
    // deletes it with the window.
    page->setParentItem(window->contentItem());
    page->setParent(window);
    page->setSize(size);
    window_ = window;
    // The signal is declared in QML and has no C++ member to point to, hence the string-based
    // connect.
    connect(page, SIGNAL(closeWindow()), this, SLOT(close()));
    const QPointer<QQuickItem> weakPage(page);
    // Frames are swapped on the render thread: several may be queued before the first is seen.
    auto first = std::make_shared<QMetaObject::Connection>();
    *first = connect(window, &QQuickWindow::frameSwapped, this, [this, first, weakPage] {
        // Disconnecting does not recall deliveries already queued, so the emptied connection marks
        // the later ones as spent. Without this the players would be made again.
        if (!*first)
            return;
        disconnect(*first);
        *first = {};
        if (weakPage)
            makePlayers(weakPage);
        Q_EMIT presented();
    });
    // Closed by the window manager too: the page and its clips go with the window.
    connect(window, &QWindow::visibleChanged, this, [this, window](bool visible) {
        // During close() window_ is already null when hide() reports the change, so the comparison
        // stops a second run.
        if (!visible && window == window_)
            close();
    });
    window->show();
    window->requestActivate();
}

void ChangelogWindow::makePlayers(QQuickItem* page)
{
    // The page owns its players: they go with it. A card shows only for a player made.
    for (const auto& [property, clip] : kFeatureClips) {
        // A null player is stored as well, leaving that property null on the page.
        AVLooperPlayer* player = deps_.makePlayer(whats_new::clipSource(QString::fromLatin1(clip)), page);
        page->setProperty(property, QVariant::fromValue(player));
    }
}

void ChangelogWindow::close()
{
    if (!window_)
        return;
    QQuickWindow* window = window_;
    // Cleared before hiding, so the visibility handler does not re-enter and a show() called from
    // a closed() handler builds a new window.
    window_ = nullptr;
    window->hide();
    // Deferred because close() can be running inside a signal of this window or its page.
    window->deleteLater();
    Q_EMIT closed();
}

} // namespace tarvik
