// Applications looked up by desktop entry id in a private XDG data folder, and launched.
#include "app/lookup/system_integration_helper.h"
#include "platform/command_runner.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>

using namespace tarvik;

namespace {
// Desktop entries and one icon are written once into a temporary folder, and lookups are then made
// against that folder as the helper's sole data root. The lookup tests pass a null runner, because
// reading an entry starts nothing. The launch test passes a runner that stores the command line
// and answers success at once, so the command can be compared without a process being started.
struct RecordingRunner final : CommandRunner {
    void run(const QString& program, const QStringList& arguments, int timeoutMs, QObject*,
             std::function<void(const Result&)> answer) override
    {
        calls << (QStringList{program} + arguments);
        timeout = timeoutMs;
        answer({true, {}});
    }
    QList<QStringList> calls;
    int timeout = 0;
};
} // namespace

class SystemIntegrationHelperTest : public QObject {
    Q_OBJECT
    QTemporaryDir data_;

    // Parent folders are made first, since opening a QFile does not create them. A failed QVERIFY
    // here marks the test as failed but returns from this helper alone.
    void write(const QString& relative, const QByteArray& text)
    {
        const QString path = data_.filePath(relative);
        QDir().mkpath(QFileInfo(path).path());
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(text);
    }

private Q_SLOTS:
    void initTestCase()
    {
        // The leading comment line and the trailing action group are there for the parser: the
        // name has to come out as Player, not New window.
        write("applications/org.example.Player.desktop",
              "# a player\n[Desktop Entry]\nType=Application\nName=Player\nIcon=org.example.Player\n"
              "Exec=player %U\n[Desktop Action New]\nName=New window\n");
        QImage icon(48, 48, QImage::Format_ARGB32);
        icon.fill(Qt::red);
        QDir().mkpath(data_.filePath("icons/hicolor/48x48/apps"));
        QVERIFY(icon.save(data_.filePath("icons/hicolor/48x48/apps/org.example.Player.png")));
        write("applications/hidden.desktop", "[Desktop Entry]\nName=Hidden\nHidden=true\n");
        write("applications/nameless.desktop", "[Desktop Entry]\nType=Application\n");
        write("applications/garbage.desktop", "Name=Garbage\n[Desktop Entry]\n");
        // This entry has a name in the right group, but another group comes first, and that alone
        // must make it invalid.
        write("applications/other-first.desktop", "[Other]\nName=Other\n[Desktop Entry]\nName=Late\n");
        // The explicit length keeps the bytes after the leading zero; built from the bare literal,
        // the array would end there and the file would be empty.
        write("applications/binary.desktop", QByteArray("\0\1\2[Desktop", 12));
    }

    void findsNameAndIcon()
    {
        SystemIntegrationHelper helper(nullptr, {data_.path()});
        const SystemAppMeta meta = helper.appMeta("org.example.Player");
        QCOMPARE(meta.bundleId, QStringLiteral("org.example.Player"));
        QCOMPARE(meta.name, QStringLiteral("Player"));
        // The stored picture is 48 x 48, so the 128 x 128 result shows that it was scaled up.
        QCOMPARE(meta.icon.size(), QSize(128, 128));
        // The second lookup hands back the cached image itself.
        QCOMPARE(helper.appMeta("org.example.Player").icon.cacheKey(), meta.icon.cacheKey());
    }

    void emptyValue_data()
    {
        QTest::addColumn<QString>("id");
        QTest::newRow("unknown") << "org.example.Missing";
        QTest::newRow("hidden") << "hidden";
        QTest::newRow("nameless") << "nameless";
        QTest::newRow("key before any group") << "garbage";
        QTest::newRow("another group first") << "other-first";
        QTest::newRow("binary") << "binary";
        // The path leads back to the existing Player entry, so an empty answer means the id was
        // refused, not that the file was absent.
        QTest::newRow("path outside") << "../applications/org.example.Player";
        QTest::newRow("empty id") << "";
    }
    void emptyValue()
    {
        QFETCH(QString, id);
        SystemIntegrationHelper helper(nullptr, {data_.path()});
        const SystemAppMeta meta = helper.appMeta(id);
        QVERIFY(meta.bundleId.isEmpty());
        QVERIFY(meta.name.isEmpty());
        QVERIFY(meta.icon.isNull());
    }

    void launchRunsGioWithTheEntryFile()
    {
        RecordingRunner runner;
        SystemIntegrationHelper helper(&runner, {data_.path()});
        // The unknown id goes first, while the list is still empty, so the single call counted
        // below belongs to Player.
        helper.openApp("org.example.Missing");
        QVERIFY(runner.calls.isEmpty());
        helper.openApp("org.example.Player");
        QCOMPARE(runner.calls.size(), 1);
        QCOMPARE(runner.calls[0], (QStringList{"gio", "launch", "--",
                                               data_.filePath("applications/org.example.Player.desktop")}));
        QVERIFY(runner.timeout > 0);
    }

    void equalByIdOrderedByName()
    {
        QVERIFY((SystemAppMeta{"a", "Zed", {}} == SystemAppMeta{"a", "Other", {}}));
        // The ids would order these the other way round, so the name must decide.
        QVERIFY((SystemAppMeta{"z", "Alpha", {}} < SystemAppMeta{"a", "Beta", {}}));
    }
};

TARVIK_TEST_GUILESS_MAIN(SystemIntegrationHelperTest)
#include "test_system_integration_helper.moc"
