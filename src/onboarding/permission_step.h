#pragma once

#include "onboarding/onboarding_permissions.h"

#include <QColor>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <optional>

namespace tarvik {

class Scheduler;

// One permission page: it watches the permission's status while shown, offers the buttons
// that fit it, celebrates a grant it sees and then moves on by itself, once.
class PermissionStep : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString permission READ permissionName WRITE setPermissionName NOTIFY permissionChanged)
    Q_PROPERTY(bool known READ known NOTIFY statusChanged)
    Q_PROPERTY(bool granted READ granted NOTIFY statusChanged)
    // False while the status shown is the first one read: it appears without animation.
    Q_PROPERTY(bool statusAnimated READ statusAnimated NOTIFY statusChanged)
    Q_PROPERTY(int celebrate READ celebrate NOTIFY celebrateChanged)
    Q_PROPERTY(bool advanced READ advanced NOTIFY advancedChanged)
    Q_PROPERTY(QString title READ title NOTIFY permissionChanged)
    Q_PROPERTY(QString purpose READ purpose NOTIFY permissionChanged)
    Q_PROPERTY(QString symbol READ symbol NOTIFY permissionChanged)
    Q_PROPERTY(QString statusLine READ statusLine NOTIFY statusChanged)
    Q_PROPERTY(QColor statusColor READ statusColor NOTIFY statusChanged)
    Q_PROPERTY(QStringList buttons READ buttons NOTIFY statusChanged)
    Q_PROPERTY(double laterEmphasis READ laterEmphasis NOTIFY permissionChanged)
    Q_PROPERTY(QColor accent READ accent CONSTANT)
public:
    static constexpr double kWatchInterval = 0.5;
    static constexpr double kAdvanceDelay = 0.7;
    static const QColor kAccent;

    // Made by QML: the installed services and the process's permissions.
    explicit PermissionStep(QObject* parent = nullptr);
    PermissionStep(OnboardingPermissions* permissions, Scheduler* scheduler, std::function<void()> haptic,
                   QObject* parent = nullptr);
    ~PermissionStep() override;

    QString permissionName() const;
    void setPermissionName(const QString& raw);
    std::optional<OnboardingPermission> permission() const { return permission_; }
    std::optional<PermissionStatus> status() const { return status_; }
    bool known() const { return status_.has_value(); }
    bool granted() const { return status_ == PermissionStatus::granted; }
    bool statusAnimated() const { return statusAnimated_; }
    int celebrate() const { return celebrate_; }
    bool advanced() const { return advanced_; }
    QString title() const;
    QString purpose() const;
    QString symbol() const;
    QString statusLine() const;
    QColor statusColor() const;
    QStringList buttons() const;
    double laterEmphasis() const;
    QColor accent() const { return kAccent; }
    // The page's forward actions are drawn as primary buttons; "Later" is not.
    Q_INVOKABLE bool isPrimary(const QString& button) const;

    // The page came on screen: the first status, then a check every half second.
    Q_INVOKABLE void start();
    // A button of `buttons` was clicked.
    Q_INVOKABLE void press(const QString& button);
    // Checks the status again and reacts to a change.
    void refresh();
    void advanceOnce();

Q_SIGNALS:
    void permissionChanged();
    void statusChanged();
    void celebrateChanged();
    void advancedChanged();
    // Move on to the next page.
    void advance();

private:
    void watch();
    void apply(PermissionStatus status);

    QPointer<OnboardingPermissions> permissions_;
    Scheduler* scheduler_;
    std::function<void()> haptic_;
    std::optional<OnboardingPermission> permission_;
    std::optional<PermissionStatus> status_;
    bool statusAnimated_ = false;
    bool started_ = false;
    bool checking_ = false;
    int celebrate_ = 0;
    bool advanced_ = false;
};

} // namespace tarvik
