#pragma once

#include <QObject>

namespace tarvik {

// The shared list of the user's shortcuts.
class ShortcutsManager : public QObject {
    Q_OBJECT
public:
    static ShortcutsManager& shared();

protected:
    using QObject::QObject;
};

} // namespace tarvik
