#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

namespace tarvik {

class Tray;

// What the drop area's tray target shows of the tray: its first files, read only while
// the area is on screen. Says in the tray's log when the area comes up.
class DropAreaLogic : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_MOC_INCLUDE("tray/tray.h")
    Q_PROPERTY(tarvik::Tray* tray READ tray WRITE setTray NOTIFY trayChanged)
    Q_PROPERTY(bool shown READ shown WRITE setShown NOTIFY shownChanged)
    // The keys of the targets on show, in display order.
    Q_PROPERTY(QStringList targets READ targets WRITE setTargets NOTIFY targetsChanged)
    // The first files of the tray, in tray order, at most `kPreviewFiles`.
    Q_PROPERTY(QList<QObject*> files READ files NOTIFY filesChanged)
public:
    static constexpr int kPreviewFiles = 4;

    explicit DropAreaLogic(QObject* parent = nullptr);
    ~DropAreaLogic() override;

    Tray* tray() const;
    void setTray(Tray* tray);
    bool shown() const { return shown_; }
    void setShown(bool shown);
    QStringList targets() const { return targets_; }
    void setTargets(const QStringList& targets);
    QList<QObject*> files() const { return files_; }

Q_SIGNALS:
    void trayChanged();
    void shownChanged();
    void targetsChanged();
    void filesChanged();

private:
    void follow();
    void readFiles();

    QPointer<Tray> tray_;
    bool shown_ = false;
    QStringList targets_;
    QList<QObject*> files_;
    QMetaObject::Connection filesWatch_;
};

} // namespace tarvik
