// The view kit's QML faces wired to their rules, in real windows of the offscreen platform.
#include "ui-kit/assets.h"

#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

#include <algorithm>
#include <functional>
#include <memory>

// Loads small pieces of QML into a real window, sends them key and mouse events, and checks the
// properties that result. A test calls load() first, which replaces the previous scene, then uses
// find() to fetch items by objectName and type() or QTest to act on them. Because the engine and
// root_ are shared by the whole class, item pointers are good only until the next load(). Effects
// that arrive through animations or later events are polled with QTRY macros, while plain
// comparisons require the effect to be there as soon as the call returns.
TARVIK_IMPORT_QML_PLUGIN(Tarvik_UiKitPlugin)

class ViewKitQmlTest : public QObject {
    Q_OBJECT
    QQmlEngine engine_;
    // Comes after engine_ in the class so that the scene is torn down before the engine.
    std::unique_ptr<QObject> root_;

    // Wraps the body in a 400 by 200 window and waits until it is exposed, since mouse and key
    // events need a shown window. It returns the content item, or null on a QML error or timeout,
    // so QVERIFY(load(...)) stops a test before it touches absent items. Coordinates used in
    // clicks are relative to this window.
    QQuickItem* load(const QByteArray& body)
    {
        QQmlComponent component(&engine_);
        component.setData("import QtQuick\nimport QtQuick.Controls\nimport Tarvik.UiKit\nWindow {\n"
                          "width: 400; height: 200; visible: true\n" + body + "\n}",
                          QUrl(QStringLiteral("qrc:/test.qml")));
        root_.reset(component.create());
        if (!root_) {
            qWarning() << component.errorString();
            return nullptr;
        }
        auto* window = qobject_cast<QQuickWindow*>(root_.get());
        if (!QTest::qWaitForWindowExposed(window))
            return nullptr;
        return window->contentItem();
    }

    // Sends the characters one at a time to the window, which passes them to whichever item has
    // active focus. Callers must focus the field first.
    void type(const char* text)
    {
        for (const char* c = text; *c; ++c)
            QTest::keyClick(qobject_cast<QWindow*>(root_.get()), *c);
    }

    // Ask for QObject when the target is not a visual item, such as a QtObject or an animation;
    // with the default type the search would skip it and return null. Names must be unique in the
    // scene, or the search may pick another item.
    template <typename T = QQuickItem>
    T* find(const char* name) const
    {
        return root_->findChild<T*>(QString::fromLatin1(name));
    }

private Q_SLOTS:
    void initTestCase() { engine_.addImportPath(QStringLiteral("qrc:/")); }

    void namedColoursReachQml()
    {
        // The scene is generated from colorNames(), one Rectangle per name with the name as its
        // objectName, so a colour added to that list is tested without touching this code.
        QByteArray body;
        for (const QString& name : tarvik::assets::colorNames())
            body += "Rectangle { objectName: '" + name.toLatin1() + "'; color: Assets." + name.toLatin1() + " }\n";
        QVERIFY(load(body));
        for (const QString& name : tarvik::assets::colorNames())
            QCOMPARE(find(name.toLatin1().constData())->property("color").value<QColor>(), tarvik::assets::color(name));
    }

    void numberFieldTypingReturnAndEscape()
    {
        QVERIFY(load("SliderNumberField { objectName: 'field'; upper: 10; decimal: true; value: 2 }"));
        auto* field = find("field");
        field->forceActiveFocus();
        // Selecting everything first makes the typed text replace the initial 2 instead of being
        // added to it.
        QTest::keyClick(qobject_cast<QWindow*>(root_.get()), Qt::Key_A, Qt::ControlModifier);
        type("1,5");
        QTest::keyClick(qobject_cast<QWindow*>(root_.get()), Qt::Key_Return);
        // The comma counts as a decimal separator: "1,5" is committed as 1.5, and Return also
        // gives up the focus.
        QCOMPARE(field->property("value").toDouble(), 1.5);
        QVERIFY(!field->hasActiveFocus());

        // Focusing again starts a new edit whose starting value is 1.5; Escape below goes back to
        // that value.
        field->forceActiveFocus();
        // A step of 1 over 0...10, landing on a whole number: halves go up.
        QTest::keyClick(qobject_cast<QWindow*>(root_.get()), Qt::Key_Up);
        // 1.5 plus a step of 1 is 2.5, which rounds up to 3.
        QCOMPARE(field->property("value").toDouble(), 3.0);
        QTest::keyClick(qobject_cast<QWindow*>(root_.get()), Qt::Key_Escape);
        // Up had already changed value to 3, so Escape must restore the value as well as the text.
        QCOMPARE(field->property("value").toDouble(), 1.5);
        QCOMPARE(field->property("text").toString(), QStringLiteral("1.5"));
    }

    // A click elsewhere in the field's window commits what was typed; a click in another
    // window leaves the edit open until the user comes back.
    void numberFieldClicksOutside()
    {
        QVERIFY(load("SliderNumberField { objectName: 'field'; x: 10; y: 10; width: 60; upper: 1000; value: 5 }"));
        auto* window = qobject_cast<QQuickWindow*>(root_.get());
        auto* field = find("field");
        field->forceActiveFocus();
        QTest::keyClick(window, Qt::Key_A, Qt::ControlModifier);
        type("42");
        const QPoint inField = field->mapToScene(QPointF(field->width() / 2, field->height() / 2)).toPoint();
        QTest::mouseClick(window, Qt::LeftButton, {}, inField);
        // A click within the field must not count as a click elsewhere, so the edit stays open.
        QVERIFY(field->hasActiveFocus());

        QQuickWindow other;
        other.resize(100, 100);
        other.show();
        QVERIFY(QTest::qWaitForWindowExposed(&other));
        other.requestActivate();
        // Activation is asynchronous on a window system, so the test waits for it before clicking
        // in the other window.
        QTRY_VERIFY(other.isActive());
        QTest::mouseClick(&other, Qt::LeftButton, {}, QPoint(50, 50));
        // The typed 42 is still pending: the text shows it while the value remains 5.
        QCOMPARE(field->property("value").toDouble(), 5.0);
        QCOMPARE(field->property("text").toString(), QStringLiteral("42"));

        window->requestActivate();
        QTRY_VERIFY(field->hasActiveFocus());
        // The earlier click placed the cursor somewhere in the text; End moves it behind "42" so
        // that the next character makes "421".
        QTest::keyClick(window, Qt::Key_End);
        type("1");
        // The field covers x from 10 to 70, so this point is well outside it yet inside the 400 by
        // 200 window.
        QTest::mouseClick(window, Qt::LeftButton, {}, QPoint(300, 150));
        QCOMPARE(field->property("value").toDouble(), 421.0);
        QVERIFY(!field->hasActiveFocus());
        QCOMPARE(field->property("text").toString(), QStringLiteral("421"));
    }

    // Three values tell the outcomes apart: the setting starts at 0.75, a click in the middle of
    // the track moves it to about 0.5, and the reset gives 0.25. The slider writes to the setting
    // through onMoved, so handling the release after the reset could overwrite it.
    void doubleClickResetOutlastsTheSlidersRelease()
    {
        QVERIFY(load("QtObject { id: setting; objectName: 'setting'; property real value: 0.75 }\n"
                     "ResetToDefault { width: 300; height: 40; target: setting; defaultValue: 0.25\n"
                     "  Slider { objectName: 'slider'; from: 0; to: 1; value: setting.value\n"
                     "    onMoved: setting.value = value\n"
                     "    ResetOnDoubleClick {} } }"));
        auto* slider = find("slider");
        auto* window = qobject_cast<QWindow*>(root_.get());
        const QPoint middle = slider->mapToScene(QPointF(slider->width() / 2, slider->height() / 2)).toPoint();
        QTest::mouseDClick(window, Qt::LeftButton, {}, middle);
        QTRY_COMPARE(find<QObject>("setting")->property("value").toDouble(), 0.25);
        // The value was right a moment ago; waiting 50 ms and comparing again catches a late write
        // from the slider.
        QTest::qWait(50);
        QCOMPARE(find<QObject>("setting")->property("value").toDouble(), 0.25);
        // The handle has to follow the setting, not stay where the clicks left it.
        QCOMPARE(slider->property("value").toDouble(), 0.25);
    }

    // A double click on a wrapped SliderPlus's track resets, whatever the clicks did to the
    // slider; one in its number field only selects there.
    void sliderPlusTrackResetsButNotItsField()
    {
        QVERIFY(load("QtObject { id: setting; objectName: 'setting'; property real value: 30 }\n"
                     "ResetToDefault { width: 300; height: 40; target: setting; defaultValue: 5\n"
                     "  SliderPlus { objectName: 'plus'; width: 300; rangeUpper: 100; step: 1; value: setting.value\n"
                     "    onEdited: v => setting.value = v } }"));
        auto* window = qobject_cast<QWindow*>(root_.get());
        auto* track = find("sliderTrack");
        auto* field = find("numberField");
        auto* setting = find<QObject>("setting");
        QTest::mouseDClick(window, Qt::LeftButton, {}, field->mapToScene(QPointF(field->width() / 2, field->height() / 2)).toPoint());
        // Nothing should happen here, so there is no state to poll for; the pause gives a mistaken
        // reset time to show.
        QTest::qWait(50);
        QCOMPARE(setting->property("value").toDouble(), 30.0);

        // Three points from the right end the clicks drive the value towards 100, far from the
        // default of 5, so reaching 5 can come only from the reset.
        const QPoint farRight = track->mapToScene(QPointF(track->width() - 3, track->height() / 2)).toPoint();
        QTest::mouseDClick(window, Qt::LeftButton, {}, farRight);
        QTRY_COMPARE(setting->property("value").toDouble(), 5.0);
        QTest::qWait(50);
        QCOMPARE(setting->property("value").toDouble(), 5.0);
        QCOMPARE(find("plus")->property("value").toDouble(), 5.0);
    }

    // Nested wrappers: the innermost one's reset is the one a double click runs. Without
    // any wrapper the double click only moves the slider.
    void doubleClickResetPicksTheInnermostWrapper()
    {
        QVERIFY(load("QtObject { id: setting; objectName: 'setting'; property real value: 30 }\n"
                     "ResetToDefault { width: 300; height: 40; target: setting; defaultValue: 5\n"
                     "  ResetToDefault { target: setting; defaultValue: 70\n"
                     "    SliderPlus { objectName: 'nested'; rangeUpper: 100; value: setting.value; onEdited: v => setting.value = v } } }\n"
                     "SliderPlus { objectName: 'bare'; y: 100; width: 300; rangeUpper: 100; value: 30\n"
                     "  onEdited: v => value = v }"));
        auto* window = qobject_cast<QWindow*>(root_.get());
        // Two sliders in this scene contain a "sliderTrack", so each track is looked up beneath
        // its own slider and not from the root.
        auto* track = find("nested")->findChild<QQuickItem*>(QStringLiteral("sliderTrack"));
        // Clicking near the left end pushes the value towards 0, which differs from the inner
        // default 70, the outer default 5 and the starting 30.
        QTest::mouseDClick(window, Qt::LeftButton, {}, track->mapToScene(QPointF(4, track->height() / 2)).toPoint());
        QTRY_COMPARE(find<QObject>("setting")->property("value").toDouble(), 70.0);

        auto* bare = find("bare");
        auto* bareTrack = bare->findChild<QQuickItem*>(QStringLiteral("sliderTrack"));
        QTest::mouseDClick(window, Qt::LeftButton, {},
                           bareTrack->mapToScene(QPointF(bareTrack->width() - 3, bareTrack->height() / 2)).toPoint());
        QTest::qWait(50);
        // The click lands 3 points short of the end, so the test asks for more than 95 and not for
        // exactly 100.
        QVERIFY2(bare->property("value").toDouble() > 95, "the clicks move the slider; nothing resets it");
    }

    // At most two centred lines, the second cut short; markup stays text.
    void nonHyphenatingTextKeepsToTwoLines_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("lines");
        QTest::addColumn<bool>("truncated");
        QTest::newRow("short") << "notes.txt" << 1 << false;
        QTest::newRow("two words") << "Quarterly report" << 2 << false;
        QTest::newRow("long") << "a very long file name that cannot fit in two lines of this width.pdf" << 2 << true;
        QTest::newRow("one long word") << "Antidisestablishment" << 2 << false;
    }
    void nonHyphenatingTextKeepsToTwoLines()
    {
        QFETCH(QString, text);
        QFETCH(int, lines);
        QFETCH(bool, truncated);
        QVERIFY(load("NonHyphenatingText { objectName: 'name'; maxWidth: 80; fontSize: 13 }"));
        auto* name = find("name");
        // The text is set from C++ after loading, so the rows need no quoting for QML.
        name->setProperty("text", text);
        QCOMPARE(name->property("lineCount").toInt(), lines);
        QCOMPARE(name->property("truncated").toBool(), truncated);
        // The width stays at maxWidth even for text that would fit in less, so neighbours do not
        // shift with the name.
        QCOMPARE(name->width(), 80.0);
    }

    void nonHyphenatingTextShowsMarkupAsText()
    {
        QVERIFY(load("NonHyphenatingText { objectName: 'name'; maxWidth: 300; text: 'bold' }"));
        auto* name = find("name");
        const double plain = name->implicitWidth();
        name->setProperty("text", QStringLiteral("<b>bold</b>"));
        // Drawn literally, the string has 11 characters against 4. Had the tags been parsed, the
        // width would be that of the bold word, well under twice the plain one.
        QVERIFY2(name->implicitWidth() > 2 * plain, "the tags are drawn as characters");
    }

    void whitespaceFreeField()
    {
        QVERIFY(load("FixedWidthTextField { objectName: 'field'; width: 200 }"));
        auto* field = find("field");
        field->forceActiveFocus();
        type("a b c");
        // Both properties are checked because the field could store a stripped value and still
        // display the spaces.
        QCOMPARE(field->property("value").toString(), QStringLiteral("abc"));
        QCOMPARE(field->property("text").toString(), QStringLiteral("abc"));
        // Set from outside after stripping: still shown.
        field->setProperty("value", QStringLiteral("xyz"));
        QCOMPARE(field->property("text").toString(), QStringLiteral("xyz"));
        // A space typed mid-text goes, and typing carries on where the cursor was.
        field->setProperty("cursorPosition", 1);
        // With the cursor after the x, the space is removed and q lands at the same spot, giving
        // "xqyz". If stripping sent the cursor to the end, the result would be "xyzq".
        type(" q");
        QCOMPARE(field->property("value").toString(), QStringLiteral("xqyz"));
        QCOMPARE(field->property("text").toString(), QStringLiteral("xqyz"));
    }

    // Content that comes to fit stops the loop, in a pass or in the pause after one; content
    // too wide again starts it again.
    void marqueeStopsWhenTheContentFits()
    {
        // At this speed a pass ends almost at once, and the 100 second pause that follows is long
        // enough for the test to find the marquee waiting in it.
        QVERIFY(load("TheMarquee { objectName: 'marquee'; width: 100; speedPtsPerSec: 100000; secsBeforeLooping: 100\n"
                     "  content: Component { Text { text: 'a long line of text that scrolls' } } }"));
        auto* marquee = find("marquee");
        auto* pass = find<QObject>("marqueePass");
        auto* pause = find<QObject>("marqueePause");
        QVERIFY(pass && pause);
        QTRY_VERIFY(pause->property("running").toBool());
        marquee->setWidth(1000);
        // There is no polling here: widening the view must stop the loop within the width change
        // itself.
        QVERIFY(!pause->property("running").toBool());
        QVERIFY(!pass->property("running").toBool());
        QVERIFY(!marquee->property("animating").toBool());
        QCOMPARE(marquee->property("offset").toDouble(), 0.0);

        // At 1 point per second a pass lasts for the rest of the test, so this time the marquee is
        // caught in mid-pass.
        marquee->setProperty("speedPtsPerSec", 1);
        marquee->setWidth(100);
        QVERIFY(pass->property("running").toBool());
        marquee->setWidth(1000);
        QVERIFY(!pass->property("running").toBool());
        QCOMPARE(marquee->property("offset").toDouble(), 0.0);
    }

    void circleButtonPressAdvancesTickOnce()
    {
        QVERIFY(load("CircleButton { objectName: 'button'; x: 20; y: 20; iconName: 'clock'; hitLeading: 6\n"
                     "  property int actions: 0; onClicked: actions += 1 }"));
        auto* button = find("button");
        auto* window = qobject_cast<QWindow*>(root_.get());
        // The first click lands near the middle of the circle and sets both counters to 1, so a
        // press that advanced the tick twice would show.
        QTest::mouseClick(window, Qt::LeftButton, {}, QPoint(33, 33));
        QCOMPARE(button->property("pressTick").toInt(), 1);
        QCOMPARE(button->property("actions").toInt(), 1);
        // Inside the leading outset, outside the circle's square corner.
        QTest::mouseClick(window, Qt::LeftButton, {}, QPoint(16, 33));
        // hitLeading moves the left edge of the hit area from 20 to 14, so x = 16 counts. The next
        // click at (21, 21) is inside the bounding box but outside the round outline, so the count
        // stays at 2.
        QCOMPARE(button->property("actions").toInt(), 2);
        QTest::mouseClick(window, Qt::LeftButton, {}, QPoint(21, 21));
        QCOMPARE(button->property("actions").toInt(), 2);
    }

    // In the glass look the circle is a glass button over a soft shadow, pressed with the
    // button; the classic look has neither.
    void circleButtonGlassLook_data()
    {
        QTest::addColumn<bool>("glass");
        QTest::newRow("glass") << true;
        QTest::newRow("classic") << false;
    }
    void circleButtonGlassLook()
    {
        QFETCH(bool, glass);
        QVERIFY(load(QByteArray("CircleButton { objectName: 'button'; x: 20; y: 20; glass: ")
                     + (glass ? "true" : "false") + " }"));
        QQuickItem* chrome = nullptr;
        QQuickItem* shadow = nullptr;
        // A std::function lets the lambda call itself. It walks childItems(), the visual tree,
        // because these two parts are not looked up by objectName.
        std::function<void(QQuickItem*)> search = [&](QQuickItem* item) {
            for (QQuickItem* child : item->childItems()) {
                // QML appends a generated suffix to the class names of its types, hence the prefix
                // match.
                if (QByteArray(child->metaObject()->className()).startsWith("GlassButtonChrome"))
                    chrome = child;
                else if (child->property("color").value<QColor>() == QColor::fromRgbF(0, 0, 0, 0.4))
                    shadow = child;
                search(child);
            }
        };
        search(find("button"));
        // Both parts exist in either look; the classic one hides the shadow and leaves the chrome
        // inactive. The shadow is recognised by its colour, black at 0.4, so changing that colour
        // in the QML fails here and not at the visibility check.
        QVERIFY(chrome && shadow);
        QCOMPARE(shadow->isVisible(), glass);
        QCOMPARE(chrome->property("active").toBool(), glass);
        auto* window = qobject_cast<QWindow*>(root_.get());
        QTest::mousePress(window, Qt::LeftButton, {}, QPoint(33, 33));
        // In the classic look the press must not reach the chrome, so the expected value is glass
        // and not simply true.
        QCOMPARE(chrome->property("engaged").toBool(), glass);
        QTest::mouseRelease(window, Qt::LeftButton, {}, QPoint(33, 33));
        QVERIFY(!chrome->property("engaged").toBool());
    }

    // Held anywhere, the capsule stays small; one click runs the action once; a press
    // dragged off and released springs back without it.
    void capsulePressAndOneActionPerClick()
    {
        QVERIFY(load("AdaptiveGlassButton { objectName: 'button'; x: 20; y: 20; text: 'Reset'\n"
                     "  property int actions: 0; onClicked: actions += 1 }"));
        auto* button = find("button");
        auto* window = qobject_cast<QWindow*>(root_.get());
        const QPoint inside = button->mapToScene(QPointF(button->width() / 2, button->height() / 2)).toPoint();
        QTest::mousePress(window, Qt::LeftButton, {}, inside);
        QTRY_VERIFY(button->property("held").toBool());
        // Holding alone must not run the action; the count moves to 1 on release.
        QCOMPARE(button->property("actions").toInt(), 0);
        QTest::mouseRelease(window, Qt::LeftButton, {}, inside);
        QCOMPARE(button->property("actions").toInt(), 1);
        QVERIFY(!button->property("held").toBool());

        QTest::mousePress(window, Qt::LeftButton, {}, inside);
        QTest::mouseMove(window, QPoint(300, 150));
        // The pointer is now off the button, yet it still counts as held until the release, which
        // then leaves the count at 1.
        QVERIFY(button->property("held").toBool());
        QTest::mouseRelease(window, Qt::LeftButton, {}, QPoint(300, 150));
        QVERIFY(!button->property("held").toBool());
        QCOMPARE(button->property("actions").toInt(), 1);
        // The spring back is animated, so the scale is polled until it settles at 1.
        QTRY_COMPARE(button->scale(), 1.0);
    }

    void floatableButtonWidth()
    {
        QVERIFY(load("Row { FloatableGlassButton { objectName: 'free'; text: 'Add'; horizontalPadding: 10 }\n"
                     "FloatableGlassButton { objectName: 'round'; text: '+'; horizontalPadding: 0; fixedWidth: 32 } }"));
        auto* free = find("free");
        // The label rides inside the glass chrome, the button's background.
        QQuickItem* label = nullptr;
        // The search looks at descendants only, so the button itself, whose text is also "Add", is
        // never taken for its label.
        std::function<void(QQuickItem*)> search = [&](QQuickItem* item) {
            for (QQuickItem* child : item->childItems()) {
                if (child->property("text").toString() == QLatin1String("Add"))
                    label = child;
                search(child);
            }
        };
        search(free);
        QVERIFY(label);
        // The width is the label's own plus the horizontal padding of 10 on each side. With
        // fixedWidth the label plays no part, and the height takes the same 32.
        QCOMPARE(free->width(), label->implicitWidth() + 20);
        QCOMPARE(find("round")->width(), 32.0);
        QCOMPARE(find("round")->height(), 32.0);
    }

    void batteryLookChangesGoThroughTheScaleAndBlurEffect()
    {
        QVERIFY(load("BatteryIconView { objectName: 'battery'; width: 24; height: 30; percentage: 99 }"));
        auto* battery = find("battery");
        auto* ring = find("ringEffect");
        auto* full = find("fullEffect");
        QVERIFY(ring->isVisible());
        QVERIFY(!full->isVisible());

        // Going from 99 to 100 swaps the ring for the full glyph, which starts the transition
        // checked below.
        battery->setProperty("percentage", 100);
        // Both show while the ring leaves below the glyph; at rest only the glyph, unblurred.
        QVERIFY(ring->isVisible());
        QCOMPARE(ring->z(), -1.0);
        QTRY_VERIFY(!ring->isVisible());
        QTRY_COMPARE(full->property("shown").toDouble(), 1.0);
        // The effect's first child carries the scale and the layer, so putting another child
        // before it in the QML breaks this lookup.
        auto* content = full->childItems().value(0);
        QVERIFY(content);
        auto* layer = content->property("layer").value<QObject*>();
        QVERIFY(layer);
        // A layer left enabled at rest would keep drawing the glyph through a texture, so it must
        // be switched off once the blur is done.
        QCOMPARE(layer->property("enabled").toBool(), false);
        QCOMPARE(content->scale(), 1.0);
    }

    // A ring that comes into view rocks by the rocking rule, then rests upright.
    void batteryRingRocksAsItComes()
    {
        QVERIFY(load("BatteryIconView { objectName: 'battery'; width: 24; height: 30; percentage: 40 }"));
        auto* battery = find("battery");
        QVERIFY(battery->property("jiggling").toBool());
        QTRY_VERIFY(!battery->property("jiggling").toBool());
        // The rocking clock stops at 0.7, the end of the rule's run, where the angle is 0.
        QCOMPARE(battery->property("rockTime").toDouble(), 0.7);
        QCOMPARE(battery->property("angle").toDouble(), 0.0);
        // Half way through a swing the angle is the rule's.
        battery->setProperty("rockTime", 0.05);
        // The first swing climbs from 0 to 15 degrees in 0.1 s, so 0.05 gives 7.5. Writing
        // rockTime directly shows that the angle is computed from it and not animated separately.
        QVERIFY(std::abs(battery->property("angle").toDouble() - 7.5) < 1e-9);
    }

    // The wallpaper is laid out at the screen's size.
    void wallpaperIsLaidOutAtTheScreensSize()
    {
        QVERIFY(load("ActualSizeCurrentWallpaperView { objectName: 'wallpaper'; width: 100; height: 50 }"));
        const QSizeF screen = QGuiApplication::primaryScreen()->size();
        // The view itself is 100 by 50, so a layout that followed the view would fail.
        QCOMPARE(find("wallpaper")->property("layoutSize").toSizeF(), screen);
    }

    void timeLeftViewComesAndGoesByScaleAndBlur()
    {
        QVERIFY(load("TimeLeftView { objectName: 'timeLeft'; width: 60; height: 40; percentage: 80; charging: true;"
                     " isActive: false }"));
        auto* view = find("timeLeft");
        auto* outer = find("viewTransition");
        auto* inner = find("textTransition");
        QCOMPARE(find("timeLeftText")->property("text").toString(), "80%");
        // The text's square is the largest the view offers, centred.
        QCOMPARE(inner->width(), 40.0);
        QCOMPARE(inner->x(), 10.0);
        QTRY_VERIFY(!outer->isVisible());

        view->setProperty("isActive", true);
        QTRY_COMPARE(outer->property("shown").toDouble(), 1.0);
        QTRY_COMPARE(inner->property("shown").toDouble(), 1.0);
        QCOMPARE(outer->z(), 0.0);

        view->setProperty("isActive", false);
        // The text drops below its surroundings as soon as it starts to leave, so z is compared at
        // once, while visibility and shown are polled.
        QCOMPARE(inner->z(), -1.0);
        QTRY_VERIFY(!outer->isVisible());
        QTRY_COMPARE(inner->property("shown").toDouble(), 0.0);
    }

    // A load check for views: an unknown type or property, or a syntax error, makes creation fail
    // and load() return null. Properties set in a row are the ones its view needs to have
    // something to show.
    void kitViewsLoad_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::newRow("battery") << QByteArray("BatteryIconView { percentage: 19 }");
        QTest::newRow("full battery") << QByteArray("BatteryIconView { percentage: 100 }");
        QTest::newRow("blank") << QByteArray("BlankView { message: 'Nothing here' }");
        QTest::newRow("logo") << QByteArray("LogoView {}");
        QTest::newRow("toggle") << QByteArray("ColoredToggle { text: 'On' }");
        QTest::newRow("marquee") << QByteArray("TheMarquee { width: 100; content: Component { Text { text: 'a long line of text that scrolls' } } }");
        // Date.now() counts milliseconds, and the division turns it into the seconds that
        // initialDate is given in.
        QTest::newRow("counter") << QByteArray("TimeCounter { maxTimeInHours: 1; initialDate: Date.now() / 1000 }");
        QTest::newRow("time left") << QByteArray("TimeLeftView { width: 40; height: 40; percentage: 80; charging: true }");
        QTest::newRow("wallpaper") << QByteArray("ActualSizeCurrentWallpaperView { width: 100; height: 50 }");
        QTest::newRow("shapes") << QByteArray("Row { HorizontalCometShape { width: 100; height: 20 } RoundedTriangle { width: 20; height: 20 } SunShape { width: 30; height: 30 } }");
        QTest::newRow("wheel strip") << QByteArray("HScrollAllowingScrollWheelView { width: 100; height: 30; Rectangle { width: 500; height: 30 } }");
        QTest::newRow("wiggle") << QByteArray("Wiggle { width: 20; height: 20; animating: true; Rectangle { width: 10; height: 10 } }");
        // The strips take the sheet by its id as their source, so both sit in one Item.
        QTest::newRow("bent strips") << QByteArray("Item { Rectangle { id: sheet; width: 100; height: 20 } BendedStrips { width: 100; height: 20; source: sheet; depth: 6; slices: 5 } }");
        QTest::newRow("signed slider") << QByteArray("SliderPlusNegative { rangeLower: -10; rangeUpper: 10 }");
    }
    void kitViewsLoad()
    {
        QFETCH(QByteArray, body);
        QVERIFY(load(body));
    }
};

TARVIK_TEST_MAIN(ViewKitQmlTest)
#include "test_view_kit_qml.moc"
