#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace tarvik {

// Marks an item for the content scroll router and the wheel search: what kind of item
// it is, and for a scroll view whether and in which band it claims scroll gestures.
// An item without marks is judged by its type (Flickable, TextEdit).
class NotchScroll : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("NotchScroll is used as attached properties only.")
    QML_ATTACHED(NotchScroll)
    Q_PROPERTY(Role role READ role WRITE setRole NOTIFY roleChanged)
    // A scroll view that does not accept gives gestures to what lies around it.
    Q_PROPERTY(bool accepts READ accepts WRITE setAccepts NOTIFY acceptsChanged)
    // Height, in points, of the band around the scroll view's vertical middle inside
    // which it claims gestures; unset claims everywhere.
    Q_PROPERTY(qreal band READ bandOrNaN WRITE setBand RESET resetBand NOTIFY bandChanged)
public:
    enum class Role {
        Auto,           // judged by type
        TextView,       // takes every gesture itself
        HorizontalLock, // the tray's horizontal-only row: its scroll view takes every gesture
        Plain,          // neither scroll view nor text view
    };
    Q_ENUM(Role)

    explicit NotchScroll(QObject* parent = nullptr);

    static NotchScroll* qmlAttachedProperties(QObject* object);
    // The marks an item carries, or none.
    static const NotchScroll* marksOf(const QObject* object);

    Role role() const { return role_; }
    void setRole(Role role);
    bool accepts() const { return accepts_; }
    void setAccepts(bool accepts);
    std::optional<double> band() const { return band_; }
    qreal bandOrNaN() const;
    void setBand(qreal band);
    void resetBand();

Q_SIGNALS:
    void roleChanged();
    void acceptsChanged();
    void bandChanged();

private:
    Role role_ = Role::Auto;
    bool accepts_ = true;
    std::optional<double> band_;
};

} // namespace tarvik
