#pragma once

#include "tray/tray.h"
#include "tray/tray_file.h"

#include <QHash>
#include <QJSValue>
#include <QObject>
#include <QPointF>
#include <QPointer>
#include <QUuid>
#include <QVariantList>

#include <utility>
#include <vector>
#include <QtQml/qqmlregistration.h>

namespace tarvik {

class GlobalInputMonitor;
class Scheduler;
class Tray;
class TrayFile;

// Shows the files of a selection in a window of the program's own; Space and Escape
// close it.
class TrayPreviewPanel {
public:
    virtual ~TrayPreviewPanel() = default;
    virtual bool isShown() const = 0;
    virtual void show(const QList<TrayFile*>& files) = 0;
    virtual void hide() = 0;
};

// What a tray page does with the pointer and the keyboard of its panel: clicks select
// and start renames after their delays, double clicks open, the remove button and the
// menu remove, presses hold the panel's keyboard while the page is shown, and clicks
// in other programs end a rename and the selection.
class TrayPage : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_MOC_INCLUDE("tray/tray.h")
    Q_MOC_INCLUDE("tray/tray_file.h")
    Q_PROPERTY(tarvik::Tray* tray READ tray WRITE setTray NOTIFY trayChanged)
    // The panel window showing the page.
    Q_PROPERTY(QObject* window READ window WRITE setWindow NOTIFY windowChanged)
    Q_PROPERTY(bool shown READ shown WRITE setShown NOTIFY shownChanged)
    Q_PROPERTY(bool transluscent READ transluscent WRITE setTransluscent NOTIFY transluscentChanged)

public:
    static inline const QString kPageHold = QStringLiteral("trayPage");

    struct Services {
        Scheduler* scheduler = nullptr;
        GlobalInputMonitor* inputMonitor = nullptr; // none: other programs' clicks are not seen
        TrayPreviewPanel* preview = nullptr;         // none: Space is left alone
        double doubleClickInterval = 0.4;
    };
    // Installed once by the composition root (tests: fakes).
    static void installServices(const Services& services);
    static const Services& services();

    explicit TrayPage(QObject* parent = nullptr);
    ~TrayPage() override;

    Tray* tray() const { return tray_; }
    void setTray(Tray* tray);
    QObject* window() const { return window_; }
    void setWindow(QObject* window);
    bool shown() const { return shown_; }
    void setShown(bool shown);
    bool transluscent() const { return transluscent_; }
    void setTransluscent(bool on);

    // A press anywhere on the page: the panel holds the keyboard while the page is shown.
    Q_INVOKABLE void pressed();
    // A click released on a tile (no drag), `point` from its top-left corner.
    Q_INVOKABLE void tileReleased(tarvik::TrayFile* file, int clickCount, QPointF point, int modifiers);
    Q_INVOKABLE void tileDoubleClicked(tarvik::TrayFile* file);
    // The tile's remove button: only this file leaves.
    Q_INVOKABLE void removeButton(tarvik::TrayFile* file);
    // "Remove from tray": a selected file takes the selection with it.
    Q_INVOKABLE void removeFromTray(tarvik::TrayFile* file);
    Q_INVOKABLE void renameFromMenu(tarvik::TrayFile* file);
    // A stack's remove button, or one row of its popover: these files leave.
    Q_INVOKABLE void removeFiles(const QVariantList& files);
    // A click on the row's empty space, or in the panel outside the row.
    Q_INVOKABLE void rowClicked();
    Q_INVOKABLE void outsideClicked();
    // A tile came on screen. With the tray's debug output on, the frames of the shown
    // tiles are written out once they have settled.
    Q_INVOKABLE void tileShown(QObject* tile, tarvik::TrayFile* file);
    // The page moved or changed size (the panel opening around it): the written frames
    // follow once it has settled.
    Q_INVOKABLE void pageMoved();
    // Runs `fn` after `seconds` by the program's clock, while the page lives.
    Q_INVOKABLE void after(double seconds, const QJSValue& fn);

Q_SIGNALS:
    void trayChanged();
    void windowChanged();
    void shownChanged();
    void transluscentChanged();

private Q_SLOTS:
    void windowResignedKey();

private:
    void updateRegistration();
    void releaseHold();
    void otherProgramClicked(QPoint globalPos);
    bool pressInWindow(QPoint globalPos) const;
    void selectLater(TrayFile* file, Qt::KeyboardModifiers modifiers);

    QPointer<Tray> tray_;
    QPointer<QObject> window_;
    QPointer<QObject> registeredWindow_;
    QPointer<Tray> registeredTray_;
    bool shown_ = false;
    bool transluscent_ = false;
    bool holding_ = false;
    void logTilesLater();

    QHash<QUuid, int> renameTokens_;
    std::vector<std::pair<QPointer<QObject>, QPointer<TrayFile>>> tiles_;
    int tilesLogSerial_ = 0;
    QMetaObject::Connection resignConnection_;
    QMetaObject::Connection monitorConnection_;
    QMetaObject::Connection filesConnection_;
};

} // namespace tarvik
