/*
 * Drives one permission page: it checks the status, keeps checking on a timer, and moves on after
 * a grant or a button press. start() shows the first answer quietly and begins the polling; later
 * answers go through refresh() to apply(), which reacts to changes. `checking_` keeps timed checks
 * from overlapping, and advanceOnce() lets the page leave once even if timer and button both ask.
 * The permission must be set before start().
 */
#include "onboarding/permission_step.h"

#include "onboarding/onboarding_services.h"
#include "platform/scheduler.h"

#include <QCoreApplication>

namespace tarvik {

namespace {

QString tr(const char* text)
{
    return QCoreApplication::translate("PermissionStepView", text);
}

// Stored untranslated. buttons() hands out the translated labels and press() compares against the
// same translation, so the label itself identifies the button.
const char* const kLater = QT_TRANSLATE_NOOP("PermissionStepView", "Later");
const char* const kGrant = QT_TRANSLATE_NOOP("PermissionStepView", "Grant");
const char* const kOpenSettings = QT_TRANSLATE_NOOP("PermissionStepView", "Open System Settings");
const char* const kContinue = QT_TRANSLATE_NOOP("PermissionStepView", "Continue");

} // namespace

const QColor PermissionStep::kAccent = QColor::fromRgbF(0.8f, 0.72f, 1.0f);

// Used when QML creates the object. The collaborators are read here and kept, so they must be
// installed before the page is made; a later installation does not reach it.
PermissionStep::PermissionStep(QObject* parent)
    : PermissionStep(&OnboardingPermissions::shared(), onboardingServices().scheduler, onboardingServices().haptic,
                     parent)
{
}

PermissionStep::PermissionStep(OnboardingPermissions* permissions, Scheduler* scheduler, std::function<void()> haptic,
                               QObject* parent)
    : QObject(parent), permissions_(permissions), scheduler_(scheduler), haptic_(std::move(haptic))
{
}

PermissionStep::~PermissionStep() = default;

QString PermissionStep::permissionName() const
{
    return permission_ ? onboarding::rawValue(*permission_) : QString();
}

// A new permission drops the old one's status, so the buttons disappear until a check answers. An
// unknown name leaves the page without a permission.
void PermissionStep::setPermissionName(const QString& raw)
{
    const std::optional<OnboardingPermission> p = onboarding::permissionFromRaw(raw);
    if (p == permission_)
        return;
    permission_ = p;
    status_.reset();
    statusAnimated_ = false;
    Q_EMIT permissionChanged();
    Q_EMIT statusChanged();
}

QString PermissionStep::title() const
{
    return permission_ ? onboarding::title(*permission_) : QString();
}

QString PermissionStep::purpose() const
{
    return permission_ ? onboarding::purpose(*permission_) : QString();
}

QString PermissionStep::symbol() const
{
    if (!permission_)
        return {};
    switch (*permission_) {
    case OnboardingPermission::accessibility:
        return QStringLiteral("accessibility");
    case OnboardingPermission::calendar:
        return QStringLiteral("calendar");
    case OnboardingPermission::bluetooth:
        return QStringLiteral("headphones");
    case OnboardingPermission::camera:
        return QStringLiteral("camera");
    case OnboardingPermission::automation:
        return QStringLiteral("music.note");
    }
    return {};
}

QString PermissionStep::statusLine() const
{
    if (!permission_)
        return {};
    // Before the first answer the line already shows the consequence text, as for notDetermined,
    // while buttons() stays empty.
    switch (status_.value_or(PermissionStatus::notDetermined)) {
    case PermissionStatus::granted:
        return tr("Granted.");
    case PermissionStatus::notDetermined:
        return onboarding::consequence(*permission_);
    case PermissionStatus::denied:
        return permissions_ ? permissions_->deniedLine(*permission_) : QString();
    case PermissionStatus::onFirstUse:
        return tr("macOS will ask the first time TARVIK! controls Music or Spotify.");
    }
    return {};
}

QColor PermissionStep::statusColor() const
{
    if (!status_)
        return QColor::fromRgbF(1, 1, 1, 0.5f);
    switch (*status_) {
    case PermissionStatus::granted:
        return kAccent;
    case PermissionStatus::notDetermined:
        return QColor::fromRgbF(1.0f, 0.78f, 0.45f, 0.85f);
    case PermissionStatus::denied:
        return QColor::fromRgbF(1.0f, 0.55f, 0.52f, 0.9f);
    case PermissionStatus::onFirstUse:
        return QColor::fromRgbF(1, 1, 1, 0.5f);
    }
    return {};
}

QStringList PermissionStep::buttons() const
{
    if (!status_)
        return {};
    switch (*status_) {
    case PermissionStatus::notDetermined:
        return {tr(kLater), tr(kGrant)};
    case PermissionStatus::denied:
        // A settings page is offered only where the system has one to open.
        if (permissions_ && permissions_->canOpenSystemSettings())
            return {tr(kLater), tr(kOpenSettings)};
        return {tr(kLater)};
    case PermissionStatus::granted:
    case PermissionStatus::onFirstUse:
        return {tr(kContinue)};
    }
    return {};
}

double PermissionStep::laterEmphasis() const
{
    // An unset permission compares unequal and gets 0.8.
    return permission_ == OnboardingPermission::accessibility ? 0.55 : 0.8;
}

bool PermissionStep::isPrimary(const QString& button) const
{
    return button != tr(kLater);
}

void PermissionStep::start()
{
    // Returning before `started_` is set lets a call made too early be repeated once the
    // permission is known.
    if (started_ || !permission_ || !permissions_)
        return;
    started_ = true;
    // Set before the call because the answer may arrive inside it; setting it afterwards would
    // leave the flag stuck and block refresh().
    checking_ = true;
    permissions_->status(*permission_, this, [this](PermissionStatus status) {
        checking_ = false;
        // The first status shows as it is: no animation and no reaction.
        if (!status_) {
            status_ = status;
            statusAnimated_ = false;
            Q_EMIT statusChanged();
        }
        watch();
    });
}

// Each tick schedules the next, and start() runs once, so there is a single chain. Without a
// scheduler the page does not poll.
void PermissionStep::watch()
{
    if (!scheduler_)
        return;
    scheduler_->after(kWatchInterval, this, [this] {
        refresh();
        watch();
    });
}

void PermissionStep::refresh()
{
    // A tick that finds a check still open is skipped; the next one tries again.
    if (!permission_ || !permissions_ || checking_)
        return;
    checking_ = true;
    permissions_->status(*permission_, this, [this](PermissionStatus status) {
        checking_ = false;
        apply(status);
    });
}

void PermissionStep::apply(PermissionStatus next)
{
    const std::optional<PermissionStatus> old = status_;
    // An unchanged status ends here, so polling causes no signals or animation by itself.
    if (old == next)
        return;
    status_ = next;
    statusAnimated_ = true;
    Q_EMIT statusChanged();
    // Only a change to granted goes further: notDetermined to denied just updates the page, denied
    // to granted also runs the follow-up. A permission already granted at the first check in
    // start() does not come through here and waits for Continue.
    if (next != PermissionStatus::granted || old == PermissionStatus::granted)
        return;
    if (permissions_)
        permissions_->afterGrant(*permission_);
    // A counter rather than a flag, so a grant that follows a withdrawal is announced again.
    ++celebrate_;
    Q_EMIT celebrateChanged();
    if (haptic_)
        haptic_();
    // The delay leaves the granted state visible before the page moves on. Without a scheduler the
    // user continues with the button.
    if (scheduler_)
        scheduler_->after(kAdvanceDelay, this, [this] { advanceOnce(); });
}

void PermissionStep::advanceOnce()
{
    if (advanced_)
        return;
    // Set before the signals, so a slot that calls back into this object cannot advance a second
    // time.
    advanced_ = true;
    Q_EMIT advancedChanged();
    Q_EMIT advance();
}

void PermissionStep::press(const QString& button)
{
    if (!permission_)
        return;
    // Later and Continue both just leave the page; Later records no refusal. A label that matches
    // no button is ignored.
    if (button == tr(kLater) || button == tr(kContinue)) {
        advanceOnce();
    } else if (button == tr(kGrant)) {
        if (!permissions_)
            return;
        permissions_->request(*permission_, this, [this] {
            // A check already under way is answered first; this one follows it.
            checking_ = false;
            refresh();
        });
    } else if (button == tr(kOpenSettings)) {
        // Nothing is checked here; a change made in the settings is picked up by the polling in
        // watch().
        if (permissions_)
            permissions_->openSystemSettings(*permission_);
    }
}

} // namespace tarvik
