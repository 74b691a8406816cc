#include "notch/interaction/drop_pipelines.h"

#include "notch/interaction/drop_pasteboard.h"
#include "platform/sharing_service.h"

#include <QCoreApplication>

namespace tarvik {

QList<Pipeline> dropPipelines(SharingService* airDrop)
{
    if (!airDrop)
        return {};
    Pipeline p;
    p.id = QLatin1String(kAirDropPipeline);
    p.label = QCoreApplication::translate("DropArea", "AirDrop");
    p.icon = QStringLiteral("airdrop");
    p.allowedFileTypes = {QString::fromLatin1(kFileUrlPasteboardType),
                          QStringLiteral("public.url"),
                          QStringLiteral("CorePasteboardFlavorType 0x75726C20"),
                          QStringLiteral("Apple URL pasteboard type"),
                          QStringLiteral("public.utf8-plain-text"),
                          QStringLiteral("NSStringPboardType")};
    // The picker reads the files after this returns; the system says nothing of when it
    // is done, so the drop's copies stay until the next start.
    p.action = [airDrop](const QList<QUrl>& files, const QRectF&, const std::function<void()>&) {
        airDropFiles(airDrop, files);
    };
    return {p};
}

void airDropFiles(SharingService* service, const QList<QUrl>& urls)
{
    QList<QUrl> files;
    for (const QUrl& url : urls)
        if (url.isLocalFile())
            files << url;
    if (files.isEmpty() || !service)
        return;
    service->send(files);
}

} // namespace tarvik
