// Web links go to `gio open` as one argument after "--", as their text stands; a link no
// handler takes leaves one warning that names only its scheme and host.
#include "platform/command_runner.h"
#include "platform/linux/gio_url_opener.h"

#include <QTest>

using namespace tarvik;

namespace {

class FakeRunner final : public CommandRunner {
public:
    void run(const QString& program, const QStringList& arguments, int, QObject*,
             std::function<void(const Result&)> answer) override
    {
        calls << (QStringList{program} + arguments);
        answer(Result{ok, {}});
    }
    QList<QStringList> calls;
    bool ok = true;
};

} // namespace

class TestGioUrlOpener : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void handsTheLinkOnAsItStands()
    {
        FakeRunner runner;
        linux_platform::GioUrlOpener opener(runner);
        const QString link = QStringLiteral("https://teams.microsoft.com/l/meetup-join/19%3ameeting_x%40thread.v2/0?context=%7b%7d");
        QVERIFY(opener.open(link));
        QCOMPARE(runner.calls, (QList<QStringList>{{"gio", "open", "--", link}}));
        QVERIFY(!opener.open(QStringLiteral("file:///etc/passwd")));
        QCOMPARE(runner.calls.size(), 1);
    }

    void noHandlerLeavesOneLine()
    {
        FakeRunner runner;
        runner.ok = false;
        linux_platform::GioUrlOpener opener(runner);
        QTest::ignoreMessage(QtWarningMsg, "no handler opened a link to https://acme.zoom.us");
        QVERIFY(opener.open(QStringLiteral("https://acme.zoom.us/j/1?pwd=secret")));
    }
};

TARVIK_TEST_GUILESS_MAIN(TestGioUrlOpener)
#include "test_gio_url_opener.moc"
