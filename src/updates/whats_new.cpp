/*
 * Supplies the what's-new page with its scroll height, clip addresses and program version, the
 * last through one shared object.
 */
#include "updates/whats_new.h"

#include <QCoreApplication>
#include <QQmlEngine>

namespace tarvik {

namespace whats_new {

double scrollHeight(std::optional<double> availableHeight)
{
    return availableHeight ? *availableHeight - 120.0 : 680.0;
}

QUrl clipSource(const QString& name)
{
    return QUrl(QStringLiteral("qrc:/tarvik/videos/whatsnew-%1.mp4").arg(name));
}

} // namespace whats_new

WhatsNew* WhatsNew::create(QQmlEngine*, QJSEngine*)
{
    static auto* instance = new WhatsNew;
    // The instance is static and handed out again on each call, so no engine may delete it.
    QQmlEngine::setObjectOwnership(instance, QQmlEngine::CppOwnership);
    return instance;
}

QString WhatsNew::version() const
{
    return QCoreApplication::applicationVersion();
}

} // namespace tarvik
