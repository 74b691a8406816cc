#pragma once

#include <QList>
#include <QRectF>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <functional>

namespace tarvik {

// The tray's drop target: the key of its frame and the hovered target meaning the tray.
inline constexpr char kTrayDropTarget[] = "sheld";

// A drop target of the notch besides the tray: files dropped on it go to its action.
struct Pipeline {
    QString id;
    QString label;
    QString icon; // symbol name
    QStringList allowedFileTypes;
    // Calls `done` once it no longer reads the files: the drop's temporary copies go then.
    std::function<void(const QList<QUrl>& files, const QRectF& rect, std::function<void()> done)> action;
};

// Two lists offer the same targets when they have the same ids in the same order.
inline bool samePipelines(const QList<Pipeline>& a, const QList<Pipeline>& b)
{
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i)
        if (a[i].id != b[i].id)
            return false;
    return true;
}

} // namespace tarvik
