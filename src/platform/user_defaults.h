#pragma once

#include <QHash>
#include <QObject>
#include <QString>
#include <QVariant>

class QTimer;

namespace tarvik {

// The user-defaults store: named objects (Bool, String, numbers) kept in one JSON file,
// whose value types survive a round trip. Registered defaults live only in memory and
// answer reads for which the file holds nothing.
//
// A file that cannot be read or parsed (or is not a regular file, or is larger than
// the start-up cap) is never overwritten: the store then runs from memory for the session
// and says so once on standard error. A write that fails is said once too, and retried.
class UserDefaults : public QObject {
    Q_OBJECT
public:
    // `path` empty: an in-memory store (tests).
    explicit UserDefaults(QString path = {}, QObject* parent = nullptr);
    ~UserDefaults() override;

    // The settings file under the user's XDG config folder.
    static QString standardPath();

    QVariant object(const QString& name) const;          // app domain, then registered
    QVariant persistentObject(const QString& name) const; // app domain only
    void setObject(const QString& name, const QVariant& value);
    void removeObject(const QString& name);

    void registerDefault(const QString& name, const QVariant& value);
    bool isRegistered(const QString& name) const;
    QVariant registeredObject(const QString& name) const;

    QString path() const { return path_; }
    bool isReadOnly() const { return readOnly_; }

    // Writes pending changes now (also done on the next main-loop turn and at exit).
    bool flush();

Q_SIGNALS:
    // Emitted after every change of the object stored under `name`; `value` is the
    // object now answered for the name (invalid when nothing is).
    void objectChanged(const QString& name, const QVariant& value);

private:
    void load();
    void scheduleSave();

    QString path_;
    QHash<QString, QVariant> values_;
    QHash<QString, QVariant> registered_;
    bool readOnly_ = false;
    bool dirty_ = false;
    bool writeFailureReported_ = false;
    QTimer* saveTimer_ = nullptr;
};

} // namespace tarvik
