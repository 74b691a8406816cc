// The vertical scroll view's reset key and the effect view's material, in real windows of
// the offscreen platform.
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

#include <memory>

// Drives two QML views by their properties and reads the outcome back: a scroll view that returns
// to the top when its reset key changes, and an effect view that keeps the fill of the material it
// was created with. Each scene is written as inline QML, and the C++ reaches its items by
// objectName and string property names, so both sides must agree on them. The scroll tests start
// from loadScroll(), which leaves the view at a known offset and must succeed before contentY() is
// used. The scene lives in root_, and the next test replaces it.
TARVIK_IMPORT_QML_PLUGIN(Tarvik_UiKitPlugin)

namespace {
// Rows of the content are 1000 pt tall in a 100 pt view, so there is room to scroll.
constexpr double kScrolled = 300;
} // namespace

class ScrollAndEffectViewsTest : public QObject {
    Q_OBJECT
    QQmlEngine engine_;
    // Declared after engine_ so that it is destroyed first: the objects in the scene must not
    // outlive the engine that made them.
    std::unique_ptr<QObject> root_;
    // Borrowed from the tree under root_ and valid until root_ is next reset, so a test reads it
    // only after its own loadScroll().
    QQuickItem* scroll_ = nullptr;

    // Builds the window with the given key already in place and scrolls it to kScrolled. It
    // returns false on a QML error, an unexposed window or a missing view, and callers wrap it in
    // QVERIFY so that they stop there.
    bool loadScroll(const QVariant& initialKey)
    {
        QQmlComponent component(&engine_);
        component.setData("import QtQuick\nimport Tarvik.UiKit\n"
                          "Window {\n"
                          "  property var key\n"
                          "  property bool indicators: true\n"
                          "  property real rowHeight: 1000\n"
                          "  width: 200; height: 100; visible: true\n"
                          "  VScrollView {\n"
                          "    objectName: 'scroll'; anchors.fill: parent\n"
                          "    resetKey: key; showsIndicators: indicators\n"
                          "    Rectangle { objectName: 'row'; width: parent.width; height: rowHeight }\n"
                          "  }\n"
                          "}",
                          QUrl(QStringLiteral("qrc:/test.qml")));
        if (!component.isReady()) {
            qWarning() << component.errorString();
            return false;
        }
        QVariantMap initial;
        // An invalid QVariant is left out, so the window's key property stays undefined; that is
        // how the rows spell "none".
        if (initialKey.isValid())
            initial.insert(QStringLiteral("key"), initialKey);
        // The key goes in with creation rather than by a later setProperty(), which would itself
        // be a change of key and could hide a view that scrolls on its first value.
        root_.reset(component.createWithInitialProperties(initial));
        if (!root_) {
            qWarning() << component.errorString();
            return false;
        }
        if (!QTest::qWaitForWindowExposed(qobject_cast<QQuickWindow*>(root_.get())))
            return false;
        scroll_ = root_->findChild<QQuickItem*>(QStringLiteral("scroll"));
        if (!scroll_)
            return false;
        // Where a user would have scrolled to before the key changes.
        scroll_->setProperty("contentY", kScrolled);
        // Reading the offset back proves that the property exists and took the value; a missing
        // one would read as 0.
        return scroll_->property("contentY").toDouble() == kScrolled;
    }

    double contentY() const { return scroll_->property("contentY").toDouble(); }

private Q_SLOTS:
    void initTestCase() { engine_.addImportPath(QStringLiteral("qrc:/")); }

    void resetKey_data()
    {
        QTest::addColumn<QVariant>("initial");
        QTest::addColumn<QVariant>("next");
        QTest::addColumn<bool>("backToTop");
        const QVariant none;
        // A valid variant holding nullptr reaches QML as null, whereas the invalid one above
        // reaches it as undefined. The last two rows need the view to treat these as the same key.
        const QVariant null = QVariant::fromValue(nullptr);
        QTest::newRow("none to a value") << none << QVariant(QStringLiteral("calendar")) << true;
        QTest::newRow("a value to none") << QVariant(QStringLiteral("calendar")) << none << true;
        QTest::newRow("a value to another") << QVariant(QStringLiteral("calendar")) << QVariant(QStringLiteral("media")) << true;
        // The number 1 and the text "1" are different keys, so a loose comparison in the view
        // would fail here.
        QTest::newRow("a number to a text of it") << QVariant(1) << QVariant(QStringLiteral("1")) << true;
        QTest::newRow("the same value again") << QVariant(QStringLiteral("calendar")) << QVariant(QStringLiteral("calendar")) << false;
        // QML has one number type for both, so an int 2 followed by a double 2.0 is no change.
        QTest::newRow("the same number as a double") << QVariant(2) << QVariant(2.0) << false;
        QTest::newRow("none to null") << none << null << false;
        QTest::newRow("null to none") << null << none << false;
    }
    void resetKey()
    {
        QFETCH(QVariant, initial);
        QFETCH(QVariant, next);
        QFETCH(bool, backToTop);
        // The key the view is made with never scrolls it.
        QVERIFY(loadScroll(initial));
        root_->setProperty("key", next);
        QCOMPARE(contentY(), backToTop ? 0.0 : kScrolled);

        // Only a change scrolls: the same key again keeps where the user went.
        scroll_->setProperty("contentY", kScrolled);
        root_->setProperty("key", next);
        QCOMPARE(contentY(), kScrolled);
    }

    void indicatorsAndContentKeepThePosition()
    {
        QVERIFY(loadScroll(QStringLiteral("calendar")));
        auto* scroller = root_->findChild<QObject*>(QStringLiteral("verticalScroller"));
        QVERIFY(scroller);
        // The test needs just a policy that differs once the indicators are off, so it remembers
        // the first one instead of naming a value.
        const int shown = scroller->property("policy").toInt();

        root_->setProperty("indicators", false);
        QVERIFY(scroller->property("policy").toInt() != shown);
        // The row grows from 1000 to 1200 while the view is scrolled, and the offset has to stay
        // at 300.
        root_->setProperty("rowHeight", 1200);
        QCOMPARE(scroll_->property("contentHeight").toDouble(), 1200.0);
        QCOMPARE(contentY(), kScrolled);

        // Nothing scrolls sideways.
        QCOMPARE(scroll_->property("contentWidth").toDouble(), scroll_->width());
    }

    void materialIsTakenWhenMade()
    {
        QQmlComponent component(&engine_);
        component.setData("import QtQuick\nimport Tarvik.UiKit\n"
                          "Item {\n"
                          "  VisualEffectViews { objectName: 'popover'; material: VisualEffect.popover }\n"
                          "  VisualEffectViews { objectName: 'sidebar'; material: VisualEffect.sidebar }\n"
                          "}",
                          QUrl(QStringLiteral("qrc:/effect.qml")));
        root_.reset(component.create());
        QVERIFY2(root_, qPrintable(component.errorString()));
        auto* popover = root_->findChild<QObject*>(QStringLiteral("popover"));
        auto* sidebar = root_->findChild<QObject*>(QStringLiteral("sidebar"));
        const QColor popoverFill = popover->property("color").value<QColor>();
        const QColor sidebarFill = sidebar->property("color").value<QColor>();
        // A see-through fill, one per material.
        QVERIFY(popoverFill.alphaF() > 0 && popoverFill.alphaF() < 1);
        QVERIFY(popoverFill != sidebarFill);

        // The two fills were just shown to differ, so an unchanged colour after this write means
        // the view ignored the new material.
        popover->setProperty("material", sidebar->property("material"));
        QCOMPARE(popover->property("color").value<QColor>(), popoverFill);
    }
};

TARVIK_TEST_MAIN(ScrollAndEffectViewsTest)
#include "test_scroll_and_effect_views.moc"
