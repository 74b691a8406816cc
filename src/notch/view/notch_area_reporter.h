#pragma once

#include <QMetaObject>
#include <QObject>
#include <QQmlParserStatus>
#include <QPointer>
#include <QSizeF>
#include <QtQml/qqmlregistration.h>

class QQuickItem;
class QQuickWindow;

namespace tarvik {

class NotchViewModel;
class TarvikState;

// Tells the pointer model (and the screen's notch state) where the notch is drawn, in
// global coordinates, whenever the notch item, its window or what it shows changes: the
// open area while a page is open, the closed area otherwise, and an empty closed area
// while the notch is switched off, so nothing takes the pointer.
class NotchAreaReporter : public QObject, public QQmlParserStatus {
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ELEMENT
    Q_MOC_INCLUDE(<QtQuick/QQuickItem>)
    Q_MOC_INCLUDE("notch/interaction/notch_view_model.h")
    Q_MOC_INCLUDE("panel/tarvik_state.h")
    Q_PROPERTY(QQuickItem* notch READ notch WRITE setNotch NOTIFY inputsChanged)
    Q_PROPERTY(tarvik::NotchViewModel* viewModel READ viewModel WRITE setViewModel NOTIFY inputsChanged)
    Q_PROPERTY(tarvik::TarvikState* state READ state WRITE setState NOTIFY inputsChanged)
    Q_PROPERTY(bool open READ open WRITE setOpen NOTIFY inputsChanged)
    Q_PROPERTY(bool disabled READ disabled WRITE setDisabled NOTIFY inputsChanged)
    Q_PROPERTY(bool fineTuning READ fineTuning WRITE setFineTuning NOTIFY inputsChanged)
    Q_PROPERTY(QSizeF notchSize READ notchSize WRITE setNotchSize NOTIFY inputsChanged)
public:
    explicit NotchAreaReporter(QObject* parent = nullptr);
    ~NotchAreaReporter() override;

    QQuickItem* notch() const;
    void setNotch(QQuickItem* item);
    NotchViewModel* viewModel() const;
    void setViewModel(NotchViewModel* model);
    TarvikState* state() const;
    void setState(TarvikState* state);
    bool open() const { return open_; }
    void setOpen(bool open);
    bool disabled() const { return disabled_; }
    void setDisabled(bool disabled);
    bool fineTuning() const { return fineTuning_; }
    void setFineTuning(bool fineTuning);
    QSizeF notchSize() const { return notchSize_; }
    void setNotchSize(const QSizeF& size);

    // Reports the areas as they stand now; made in QML, not before all its bindings are set.
    Q_INVOKABLE void report();

    void classBegin() override { complete_ = false; }
    void componentComplete() override;

Q_SIGNALS:
    void inputsChanged();

private:
    void followWindow(QQuickWindow* window);

    QPointer<QQuickItem> notch_;
    QPointer<NotchViewModel> model_;
    QPointer<TarvikState> state_;
    bool open_ = false;
    bool disabled_ = false;
    bool fineTuning_ = false;
    QSizeF notchSize_;
    bool complete_ = true;
    QList<QMetaObject::Connection> itemWatches_;
    QList<QMetaObject::Connection> windowWatches_;
};

} // namespace tarvik
