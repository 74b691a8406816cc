#pragma once

#include <QImage>
#include <QString>
#include <QStringList>

namespace tarvik {

// The program's one lookup of installed applications, by desktop entry id.

// Makes the lookup; on the GUI thread, before any worker reads it.
void prepareAppLookup();
// The first of `ids` installed under a name, empty when none; reads the disk, so never on
// the GUI thread.
QString firstInstalledApp(const QStringList& ids);
// An installed application's name and icon; an empty name when it is not installed. Reads
// the disk, so never on the GUI thread.
struct InstalledAppLook {
    QString name;
    QImage icon;
};
InstalledAppLook installedAppLook(const QString& id);
// Starts an installed application by its id.
void launchInstalledApp(const QString& id);

} // namespace tarvik
