// Colour profiles published on a real X server's root window reach the screens'
// colour spaces, and each real change counts as a screen change.
#include "platform/linux/x11/x11_color_profiles.h"
#include "platform/screen_provider.h"
#include "x11_test_support.h"

#include <QSignalSpy>

using namespace tarvik;
using tarvik::testing::XConnection;

// The profiles are written over a connection of the test's own, so the watcher sees them as
// changes made by another program.
class X11ColorProfilesTest : public QObject {
    Q_OBJECT
    XConnection x_;

    // Replaces the property with raw bytes. The flush is needed because xcb holds requests back in
    // a buffer; without it the wait for a change could run out.
    void setProfile(const char* name, const QByteArray& data)
    {
        xcb_change_property(x_.get(), XCB_PROP_MODE_REPLACE, x_.root(), x_.atom(name), XCB_ATOM_CARDINAL, 8,
                            uint32_t(data.size()), data.constData());
        xcb_flush(x_.get());
    }
    void removeProfile(const char* name)
    {
        xcb_delete_property(x_.get(), x_.root(), x_.atom(name));
        xcb_flush(x_.get());
    }

private Q_SLOTS:
    void profilesFollowTheRootWindow()
    {
        // Set before the watcher exists, to show that a profile already present is read at the
        // start.
        setProfile("_ICC_PROFILE", "first profile");
        x11::X11ColorProfiles profiles;
        const QString first = profiles.colorSpace(0);
        QVERIFY(first.startsWith("icc:"));
        QVERIFY(profiles.colorSpace(1).isEmpty());

        QSignalSpy changed(&profiles, &x11::X11ColorProfiles::changed);
        // An unrelated root property, then the second screen's profile: one change.
        setProfile("_SOME_OTHER_PROPERTY", "x");
        // The first screen's property has no suffix, and the second one's ends in _1, matching
        // colour space index 1.
        setProfile("_ICC_PROFILE_1", "second profile");
        QVERIFY(changed.wait(5000));
        QCOMPARE(changed.size(), 1);
        QVERIFY(profiles.colorSpace(1).startsWith("icc:"));
        QVERIFY(profiles.colorSpace(1) != first);
        QCOMPARE(profiles.colorSpace(0), first);

        // The same bytes written again are no change; a removal is.
        setProfile("_ICC_PROFILE", "first profile");
        removeProfile("_ICC_PROFILE");
        QVERIFY(changed.wait(5000));
        QCOMPARE(changed.size(), 2);
        QVERIFY(profiles.colorSpace(0).isEmpty());
        // Root window properties outlive the program that set them, so each test removes its own;
        // the next would otherwise start with a leftover profile.
        removeProfile("_ICC_PROFILE_1");
    }

    void screensCarryTheColourSpace()
    {
        setProfile("_ICC_PROFILE", "a profile");
        x11::X11ColorProfiles profiles;
        QtScreenProvider screens;
        // Both lambdas refer to the profiles object, which is declared first and so outlives the
        // screen provider.
        screens.setColorSpaceLookup([&](int i) { return profiles.colorSpace(i); });
        QObject::connect(&profiles, &x11::X11ColorProfiles::changed, &screens, [&] { screens.colorSpacesChanged(); });
        // Taken once the lookup is in place, so the later difference comes from the new profile
        // and not from the lookup being installed.
        const ScreenInfo::Configuration before = screens.screens().at(0).configuration();
        QCOMPARE(before.colorSpace, profiles.colorSpace(0));

        QSignalSpy notices(&screens, &ScreenProvider::screenParametersChanged);
        setProfile("_ICC_PROFILE", "another profile");
        QVERIFY(notices.wait(5000));
        QVERIFY(screens.screens().at(0).configuration() != before);
        removeProfile("_ICC_PROFILE");
    }
};

TARVIK_TEST_MAIN(X11ColorProfilesTest)
#include "test_x11_color_profiles.moc"
