#include "updates/whats_new.h"

#include <QCoreApplication>
#include <QFile>
#include <QQmlEngine>

namespace tarvik {

namespace whats_new {

double scrollHeight(std::optional<double> availableHeight)
{
    return availableHeight ? *availableHeight - 120.0 : 680.0;
}

QUrl clipSource(const QString& name)
{
    const QString path = QStringLiteral(":/tarvik/videos/whatsnew-%1.mp4").arg(name);
    if (!QFile::exists(path))
        return {};
    return QUrl(QStringLiteral("qrc") + path);
}

} // namespace whats_new

WhatsNew* WhatsNew::create(QQmlEngine*, QJSEngine*)
{
    static auto* instance = new WhatsNew;
    QQmlEngine::setObjectOwnership(instance, QQmlEngine::CppOwnership);
    return instance;
}

QString WhatsNew::version() const
{
    return QCoreApplication::applicationVersion();
}

} // namespace tarvik
