#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QVector>

class QSocketNotifier;
struct xcb_connection_t;

namespace tarvik::x11 {

// The ICC profiles the desktop's colour manager publishes on the root window
// (_ICC_PROFILE for the first screen, _ICC_PROFILE_n for screen n), followed as they
// change. Each screen's colour space is named by a digest of its profile, "" without one.
class X11ColorProfiles : public QObject {
    Q_OBJECT
public:
    static constexpr int kMaxScreens = 16;

    explicit X11ColorProfiles(QObject* parent = nullptr);
    ~X11ColorProfiles() override;

    // The colour space of screen `index` in the X server's screen order.
    QString colorSpace(int index) const;

Q_SIGNALS:
    // A profile really changed (set, replaced or removed).
    void changed();

private:
    void drain();
    void readAll();
    QByteArray digest(int index);

    xcb_connection_t* connection_ = nullptr;
    quint32 root_ = 0;
    QVector<quint32> atoms_;
    QVector<QString> spaces_;
    QSocketNotifier* notifier_ = nullptr;
};

} // namespace tarvik::x11
