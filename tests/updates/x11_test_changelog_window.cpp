// The what's-new window on a real X server: one window, raised by a second show, its page
// presented before anything counts it as seen, a card for each clip there is.
#include "updates/changelog_window.h"
#include "updates/whats_new.h"

#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

TARVIK_IMPORT_QML_PLUGIN(Tarvik_UiKitPlugin)

using namespace tarvik;

namespace {

int countNamed(QQuickItem* item, const QString& name)
{
    int n = item->objectName() == name ? 1 : 0;
    for (QQuickItem* child : item->childItems())
        n += countNamed(child, name);
    return n;
}

// A non-visual object named `name` held by `item` or an item below it.
QObject* heldObjectNamed(QQuickItem* item, const QString& name)
{
    if (QObject* held = item->findChild<QObject*>(name, Qt::FindDirectChildrenOnly))
        return held;
    for (QQuickItem* child : item->childItems())
        if (QObject* held = heldObjectNamed(child, name))
            return held;
    return nullptr;
}

} // namespace

class TestChangelogWindow : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        // The media backend the program chooses.
        if (qEnvironmentVariableIsEmpty("QT_MEDIA_BACKEND"))
            qputenv("QT_MEDIA_BACKEND", "ffmpeg");
    }

    void oneWindowRaisedAndClosed()
    {
        QQmlEngine engine;
        engine.addImportPath(QStringLiteral("qrc:/"));
        ChangelogWindow changelog({&engine, [] { return std::optional<double>(900); }});
        QSignalSpy presented(&changelog, &ChangelogWindow::presented);
        QSignalSpy closed(&changelog, &ChangelogWindow::closed);

        changelog.show();
        QQuickWindow* window = changelog.window();
        QVERIFY(window);
        QCOMPARE(window->title(), QStringLiteral("What's New"));
        QCOMPARE(window->size(), QSize(728, 780));
        QVERIFY(presented.wait(10000));

        changelog.show();
        QCOMPARE(changelog.window(), window);
        QTRY_COMPARE(presented.count(), 1);

        // A card for the to-do clip, none for the timer's, which is not there.
        QVERIFY(whats_new::clipSource(QStringLiteral("timer")).isEmpty());
        QTRY_COMPARE(countNamed(window->contentItem(), QStringLiteral("featureVideo")), 1);

        // The clip loops: past its end it plays again from the start (the media backend
        // ignores the player's own loop count).
        QObject* clip = heldObjectNamed(window->contentItem(), QStringLiteral("featureClip"));
        QVERIFY(clip);
        QTRY_VERIFY_WITH_TIMEOUT(clip->property("position").toLongLong() > 5000, 20000);
        QTRY_VERIFY_WITH_TIMEOUT(clip->property("position").toLongLong() < 3000
                                     && clip->property("position").toLongLong() > 0, 20000);
        QTRY_COMPARE_WITH_TIMEOUT(clip->property("playbackState").toInt(), 1, 5000);

        QMetaObject::invokeMethod(window->contentItem()->childItems().first(), "closeWindow");
        QCOMPARE(closed.count(), 1);
        QVERIFY(!changelog.isOpen());
    }
};

TARVIK_TEST_MAIN(TestChangelogWindow)
#include "x11_test_changelog_window.moc"
