#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace tarvik {

// One application the user can start: its shown name and the argument vector that starts it.
struct DesktopApplication {
    QString name;
    QStringList argv; // argv[0] is the program; never run through a shell
    QString id;       // the entry's identifier, for messages

    bool operator==(const DesktopApplication&) const = default;
};

// The applications installed for the user, read from the system's application entries.
// list() blocks on the disk: call it on a worker, never on the GUI thread. It is safe to
// call from several threads at once.
class ApplicationCatalog {
public:
    virtual ~ApplicationCatalog() = default;

    struct Listing {
        bool ok = false; // false: the entries could not all be read; `error` says why
        QList<DesktopApplication> applications;
        QString error;
    };
    virtual Listing list() const = 0;
};

} // namespace tarvik
