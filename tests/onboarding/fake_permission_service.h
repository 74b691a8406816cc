/*
 * Answers permission queries from public fields and writes requests to a log. Callbacks run before
 * the call returns, and the QObject context passed with them is ignored. A request changes no
 * field, so a test that wants access granted must set the new value itself.
 */
#pragma once

#include "platform/permission_service.h"

#include <QStringList>

namespace tarvik::testing {

// Answers set by the test, at once; records what it was asked to do.
class FakePermissionService final : public PermissionService {
public:
    bool accessibilityTrusted() override { return trusted; }
    int calendarAuthorization() override { return calendar; }
    void bluetoothAuthorization(QObject*, std::function<void(int)> answer) override { answer(bluetooth); }
    int cameraAuthorization() override { return camera; }
    void automationResults(bool ask, QObject*, std::function<void(QList<qint32>)> answer) override
    {
        // Only a call that may ask the user is logged; a silent query gives the same answer and
        // leaves no trace.
        if (ask)
            log << "ask automation";
        answer(automation);
    }
    void promptAccessibility() override { log << "prompt accessibility"; }
    void requestCalendarAccess(QObject*, std::function<void()> done) override
    {
        log << "request calendar";
        done();
    }
    void requestBluetoothAccess() override { log << "request bluetooth"; }
    void requestCameraAccess(QObject*, std::function<void()> done) override
    {
        log << "request camera";
        done();
    }
    bool canOpenPrivacyPane() const override { return canOpen; }
    // Just the pane is logged; the first argument is dropped.
    void openPrivacyPane(const QString&, const QString& pane) override { log << "open " + pane; }
    QString deniedCause(const QString&) const override { return cause; }

    bool trusted = false;
    int calendar = 0;
    int bluetooth = 3;
    int camera = 3;
    QList<qint32> automation{0};
    bool canOpen = true;
    QString cause;
    QStringList log;
};

} // namespace tarvik::testing
