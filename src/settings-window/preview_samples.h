#pragma once

#include <QDateTime>
#include <QImage>
#include <QObject>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

namespace tarvik {

class PanelEnvironment;

// What the live-activity preview feeds the notch's own item views in place of the live
// producers: a sample event starting at a frozen moment `fakeNow`, an environment whose
// clock stands `minutesAhead` minutes before it (so the calendar items show the event as
// it first appears), and the sample album cover. The environment has no scheduler and no
// per-screen state: nothing wakes while the moment is frozen, and quick peeks reach no panel.
class PreviewSamples : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_MOC_INCLUDE("panel/panel_environment.h")
    Q_PROPERTY(double minutesAhead READ minutesAhead WRITE setMinutesAhead NOTIFY minutesAheadChanged)
    Q_PROPERTY(QDateTime fakeNow READ fakeNow NOTIFY fakeNowChanged)
    // {title (empty), startDate (fakeNow), endDate (an hour later), meetingUrl and meetingLogo (empty)}.
    Q_PROPERTY(QVariantMap event READ event NOTIFY fakeNowChanged)
    Q_PROPERTY(tarvik::PanelEnvironment* environment READ environment CONSTANT)
    // Null when the packaged picture cannot be read.
    Q_PROPERTY(QImage albumArt READ albumArt CONSTANT)
public:
    explicit PreviewSamples(QObject* parent = nullptr);

    double minutesAhead() const { return minutesAhead_; }
    // Takes a new moment, as the preview does on every change of its settings.
    void setMinutesAhead(double minutes);
    QDateTime fakeNow() const { return fakeNow_; }
    QVariantMap event() const;
    PanelEnvironment* environment() const { return environment_; }
    QImage albumArt() const;

    // The preview clock for a moment and a lead in minutes; the lead is bounded so that a
    // stored value out of all reason cannot overflow the date.
    static QDateTime clockAt(const QDateTime& fakeNow, double minutesAhead);

Q_SIGNALS:
    void minutesAheadChanged();
    void fakeNowChanged();

private:
    double minutesAhead_ = 15;
    QDateTime fakeNow_;
    PanelEnvironment* environment_ = nullptr;
};

} // namespace tarvik
