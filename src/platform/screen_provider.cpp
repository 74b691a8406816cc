/*
 * Describes Qt's screens as ScreenInfo values and merges the signals that can change them into
 * screenParametersChanged. The list is not cached: screens() builds it afresh on every call, and
 * mainScreen() picks its answer from such a list.
 */
#include "screen_provider.h"

#include <QCursor>
#include <QGuiApplication>
#include <QScreen>
#include <QWindow>

#include <cmath>

namespace tarvik {

QPointF ScreenInfo::pointsPerInch() const
{
    // A missing, infinite or non-positive size falls back to 72; 1920 points across 508 mm give
    // 1920 * 25.4 / 508 = 96.
    auto axis = [](double points, double mm) {
        if (!(mm > 0) || !std::isfinite(mm) || !(points > 0))
            return 72.0;
        return points * 25.4 / mm;
    };
    return {axis(frame.width(), physicalSizeMm.width()), axis(frame.height(), physicalSizeMm.height())};
}

QtScreenProvider::QtScreenProvider(QObject* parent) : ScreenProvider(parent)
{
    for (QScreen* s : QGuiApplication::screens())
        watch(s);
    connect(qGuiApp, &QGuiApplication::screenAdded, this, [this](QScreen* s) {
        watch(s);
        Q_EMIT screenParametersChanged();
    });
    // A removed screen needs no unwatching, since Qt drops the connections of a destroyed QScreen.
    connect(qGuiApp, &QGuiApplication::screenRemoved, this, &ScreenProvider::screenParametersChanged);
    connect(qGuiApp, &QGuiApplication::primaryScreenChanged, this, &ScreenProvider::screenParametersChanged);
}

void QtScreenProvider::watch(QScreen* s)
{
    connect(s, &QScreen::geometryChanged, this, &ScreenProvider::screenParametersChanged);
    connect(s, &QScreen::availableGeometryChanged, this, &ScreenProvider::screenParametersChanged);
    connect(s, &QScreen::physicalDotsPerInchChanged, this, &ScreenProvider::screenParametersChanged);
    connect(s, &QScreen::logicalDotsPerInchChanged, this, &ScreenProvider::screenParametersChanged);
}

ScreenInfo QtScreenProvider::describe(QScreen* s)
{
    ScreenInfo info;
    info.frame = s->geometry();
    info.visibleFrame = s->availableGeometry();
    info.scale = s->devicePixelRatio();
    info.physicalSizeMm = s->physicalSize();
    info.screen = s;
    const QString name = s->name();
    // A nameless screen is keyed by its geometry, such as "@1920,0 1920x1080", so its key changes
    // when it is moved or resized.
    info.key = name.isEmpty() ? QStringLiteral("@%1,%2 %3x%4")
                                    .arg(info.frame.x())
                                    .arg(info.frame.y())
                                    .arg(info.frame.width())
                                    .arg(info.frame.height())
                              : name;
    return info;
}

QList<ScreenInfo> QtScreenProvider::screens() const
{
    QList<ScreenInfo> out;
    QStringList seen;
    const QList<QScreen*> all = QGuiApplication::screens();
    for (int i = 0; i < all.size(); ++i) {
        ScreenInfo info = describe(all[i]);
        if (colorSpaceOf_)
            info.colorSpace = colorSpaceOf_(i);
        // Two outputs reporting one name still need two keys.
        if (seen.contains(info.key))
            info.key += QStringLiteral("@%1,%2").arg(info.frame.x()).arg(info.frame.y());
        // With two outputs named DP-1, the first keeps the plain name and a second at 1920,0
        // becomes "DP-1@1920,0"; the order of Qt's list decides which is first.
        seen << info.key;
        out << info;
    }
    return out;
}

std::optional<ScreenInfo> QtScreenProvider::mainScreen() const
{
    QScreen* s = nullptr;
    if (QWindow* w = QGuiApplication::focusWindow())
        s = w->screen();
    if (!s)
        s = QGuiApplication::primaryScreen();
    if (!s)
        return std::nullopt;
    // Searching screens() instead of calling describe() gives the same key suffix and colour space
    // as the full list.
    for (const ScreenInfo& info : screens())
        if (info.screen == s)
            return info;
    return std::nullopt;
}

QPointF QtScreenProvider::cursorPosition() const
{
    return QCursor::pos();
}

} // namespace tarvik
