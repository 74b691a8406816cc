/*
 * Checks how a first launch keeps a folder to itself and how later launches pass their requests to
 * it over a local socket. An instance has to claim the lock in its folder before it may listen; a
 * launch that finds the lock taken uses the static hand-over with just the socket path. The
 * hand-over blocks, so it runs on a second thread while the test thread's event loop plays the
 * running instance and emits the request signals. Other tests write raw bytes to the socket, put
 * obstacles at its path or use up the process's descriptors. Every test has a temporary folder of
 * its own, so locks and sockets do not carry over.
 */
#include "app/single_instance.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocalSocket>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <cstring>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <future>
#include <vector>

using tarvik::SingleInstance;
using HandOver = SingleInstance::HandOver;

namespace {

// A hand-over runs on a thread of its own: it blocks until the instance, served by this
// thread's event loop, answers.
std::future<SingleInstance::HandOverResult> handOverAsync(const QString& socketPath, const QStringList& urls,
                                                          int timeoutMs = 5000)
{
    // The launch policy must be async: a deferred task would run inside get() on this thread and
    // block the event loop that has to answer it. Capturing by value gives the thread its own
    // copies of the path and the list.
    return std::async(std::launch::async, [=] { return SingleInstance::handOver(socketPath, urls, timeoutMs); });
}

// Serves this thread's events until the hand-over has its answer.
SingleInstance::HandOverResult await(std::future<SingleInstance::HandOverResult>& pending)
{
    // The deadline ends only the polling. If it expires first, get() still blocks until the
    // hand-over returns, which its own timeout decides.
    QDeadlineTimer deadline(20000);
    while (pending.wait_for(std::chrono::seconds(0)) != std::future_status::ready && !deadline.hasExpired())
        QTest::qWait(5);
    return pending.get();
}

// Counts the warnings whose text matches, while it lives.
class WarningCounter {
public:
    explicit WarningCounter(QString pattern)
    {
        // Set before the handler goes in, because a message handler is a plain function without
        // captures and finds its counter only through this pointer. It holds one counter, so two
        // must not live at the same time.
        current() = this;
        pattern_ = QRegularExpression(std::move(pattern));
        previous_ = qInstallMessageHandler([](QtMsgType type, const QMessageLogContext& context, const QString& text) {
            WarningCounter* self = current();
            // A matching warning is counted and swallowed; everything else goes on to the handler
            // that was there before, so the test's own output is kept.
            if (type == QtWarningMsg && self->pattern_.match(text).hasMatch())
                ++self->count;
            else
                self->previous_(type, context, text);
        });
    }
    ~WarningCounter()
    {
        // The old handler returns before the pointer is cleared; the other way round, a message in
        // between would reach the lambda with a null counter.
        qInstallMessageHandler(previous_);
        current() = nullptr;
    }
    int count = 0;

private:
    static WarningCounter*& current()
    {
        static WarningCounter* instance = nullptr;
        return instance;
    }
    QRegularExpression pattern_;
    QtMessageHandler previous_ = nullptr;
};

} // namespace

class SingleInstanceTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void handsOverEachRequestExactly_data()
    {
        QTest::addColumn<QStringList>("urls");
        // An empty list stands for a plain reopen, with no URL to open.
        QTest::newRow("reopen") << QStringList();
        QTest::newRow("several, with a space") << QStringList{"tarvik://a", "tarvik://b c"};
        // Sent raw, the first string would break into three lines, the second of them a valid
        // reopen item. Both strings must arrive as two URLs with their line breaks intact, and no
        // reopen may be signalled.
        QTest::newRow("line breaks cannot inject a request") << QStringList{"tarvik://a\nreopen\nopen x", "x\r\nend\n"};
        // 9 + 70 * 1024 is 71,689 characters, more than 65,536, so the request must also survive
        // arriving in pieces.
        QTest::newRow("longer than 64 KiB") << QStringList{"tarvik://" + QString(70 * 1024, 'y')};
        // The text already holds %0A, which must arrive as those three characters and not be
        // turned into a line break.
        QTest::newRow("percent signs and non-ASCII") << QStringList{"tarvik://%0Areopen/ü/%"};
    }

    void handsOverEachRequestExactly()
    {
        QFETCH(QStringList, urls);
        QTemporaryDir dir;
        SingleInstance running(dir.path());
        QCOMPARE(running.claim(), SingleInstance::Claim::first);
        QVERIFY(running.listen());
        QSignalSpy reopen(&running, &SingleInstance::reopenRequested);
        QSignalSpy opened(&running, &SingleInstance::openUrlsRequested);

        SingleInstance second(dir.path());
        QCOMPARE(second.claim(), SingleInstance::Claim::taken);
        auto pending = handOverAsync(second.socketPath(), urls);
        QCOMPARE(await(pending).outcome, HandOver::accepted);
        QCOMPARE(reopen.count(), urls.isEmpty() ? 1 : 0);
        // URLs are gathered over all signals, so the test fixes their order and content but not
        // how they are grouped into signals.
        QStringList received;
        for (const auto& args : opened)
            received += args.at(0).toStringList();
        QCOMPARE(received, urls);
    }

    void refusedRequestsAreAnswered_data()
    {
        QTest::addColumn<QByteArray>("request");
        QTest::addColumn<QByteArray>("answer");
        QTest::newRow("unknown item") << QByteArray("delete everything\nend\n") << QByteArray("refused malformed request\n");
        QTest::newRow("raw line break in a URL") << QByteArray("open a b\nend\n") << QByteArray("refused malformed request\n");
        // This row has no line end at all, so the refusal cannot wait for one. The next row
        // repeats a 7-byte line, which takes it about 7 KB over the cap although each line is
        // short and valid.
        QTest::newRow("oversized, no line end")
            << QByteArray(SingleInstance::maxRequestBytes + 4096, 'x') << QByteArray("refused request too large\n");
        // The cap holds for the whole request, not only for an unfinished line.
        QTest::newRow("oversized in many short lines")
            << QByteArray("reopen\n").repeated(SingleInstance::maxRequestBytes / 7 + 1024)
            << QByteArray("refused request too large\n");
    }

    void refusedRequestsAreAnswered()
    {
        QFETCH(QByteArray, request);
        QFETCH(QByteArray, answer);
        QTemporaryDir dir;
        SingleInstance running(dir.path());
        QCOMPARE(running.claim(), SingleInstance::Claim::first);
        QVERIFY(running.listen());
        QSignalSpy reopen(&running, &SingleInstance::reopenRequested);
        QSignalSpy opened(&running, &SingleInstance::openUrlsRequested);

        // A bare socket is used because handOver() builds well-formed requests and could not send
        // these bytes.
        QLocalSocket peer;
        peer.connectToServer(running.socketPath());
        QVERIFY(peer.waitForConnected(1000));
        peer.write(request);
        // A valid request right behind the bad one must have no effect: one answer comes back and
        // neither signal is emitted.
        peer.write("reopen\nend\n");
        QByteArray got;
        // The condition is evaluated again on each try, so the reads add up until a whole line is
        // there.
        QTRY_VERIFY((got += peer.readAll()).endsWith('\n'));
        QCOMPARE(got, answer);
        QCOMPARE(reopen.count(), 0);
        QCOMPARE(opened.count(), 0);
    }

    void tooLargeRequestIsRefusedBeforeSending()
    {
        QTemporaryDir dir;
        // Nobody listens on this path, so trying to connect would end in noAnswer, as for the idle
        // lock holder in the next test. Getting refused shows that the size is checked first.
        const auto result = SingleInstance::handOver(dir.filePath("tarvik.socket"),
                                                     {QString(SingleInstance::maxRequestBytes, 'u')}, 200);
        QCOMPARE(result.outcome, HandOver::refused);
    }

    void onlyTheLockHolderRuns()
    {
        QTemporaryDir dir;
        auto owner = std::make_unique<SingleInstance>(dir.path());
        QCOMPARE(owner->claim(), SingleInstance::Claim::first);
        SingleInstance later(dir.path());
        QCOMPARE(later.claim(), SingleInstance::Claim::taken);
        // The expected message has to be announced before the call that logs it, and the test
        // fails if it never comes.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("does not hold the lock"));
        QVERIFY(!later.listen()); // a loser never takes the socket over
        QVERIFY(!QFile::exists(later.socketPath()));

        // The owner has the lock but is not listening: the launch says it got no answer.
        QCOMPARE(SingleInstance::handOver(later.socketPath(), {}, 300).outcome, HandOver::noAnswer);

        owner.reset(); // quit or died: the lock goes with the process
        // The earlier loser is still alive here, so this also shows that a failed claim leaves
        // nothing behind that blocks the next one.
        SingleInstance next(dir.path());
        QCOMPARE(next.claim(), SingleInstance::Claim::first);
    }

    void socketPathProblemsAreReported_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("listens");
        QTest::newRow("stale socket of a dead instance") << QStringLiteral("stale") << true;
        QTest::newRow("regular file in the way") << QStringLiteral("file") << false;
        QTest::newRow("folder in the way") << QStringLiteral("folder") << false;
        QTest::newRow("path longer than a socket address") << QStringLiteral("long") << false;
    }

    void socketPathProblemsAreReported()
    {
        QFETCH(QString, kind);
        QFETCH(bool, listens);
        QTemporaryDir base;
        QString folder = base.path();
        if (kind == "long") {
            // The folder name alone is 120 bytes, more than the 108 that sun_path holds on Linux,
            // yet still a legal file name, so the folder can be made and locked.
            folder += '/' + QString(120, 'd');
            QVERIFY(QDir().mkpath(folder));
        }
        const QString path = folder + "/tarvik.socket";
        const QByteArray encoded = QFile::encodeName(path);
        if (kind == "stale") {
            const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
            sockaddr_un addr{};
            addr.sun_family = AF_UNIX;
            // The address starts zeroed, so the copied path stays terminated. Only this kind
            // copies it, and its path is short enough to fit.
            std::memcpy(addr.sun_path, encoded.constData(), size_t(encoded.size()));
            QCOMPARE(::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)), 0);
            ::close(fd); // bound, never listening: what a crash leaves
        } else if (kind == "file") {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("mine");
        } else if (kind == "folder") {
            QVERIFY(QDir().mkpath(path));
        }

        SingleInstance running(folder);
        QCOMPARE(running.claim(), SingleInstance::Claim::first);
        if (!listens)
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^Cannot listen on .*tarvik\\.socket \\(.+\\)"));
        QCOMPARE(running.listen(), listens);
        // An obstacle that is not a socket must be left as it was, so the file keeps its content
        // and the folder stays a folder.
        if (kind == "file") {
            QFile f(path);
            QVERIFY(f.open(QIODevice::ReadOnly));
            QCOMPARE(f.readAll(), QByteArray("mine"));
        } else if (kind == "folder") {
            QVERIFY(QFileInfo(path).isDir());
        }
        if (listens) {
            QSignalSpy reopen(&running, &SingleInstance::reopenRequested);
            auto pending = handOverAsync(path, {});
            QCOMPARE(await(pending).outcome, HandOver::accepted);
            QCOMPARE(reopen.count(), 1);
        }
    }

    void keepsListeningWhenAcceptFails()
    {
        QTemporaryDir dir;
        SingleInstance running(dir.path());
        QCOMPARE(running.claim(), SingleInstance::Claim::first);
        QVERIFY(running.listen());
        QSignalSpy reopen(&running, &SingleInstance::reopenRequested);

        // Every descriptor of the process in use, given back however the test ends.
        struct Exhaustion {
            rlimit saved{};
            std::vector<int> fillers;
            Exhaustion()
            {
                ::getrlimit(RLIMIT_NOFILE, &saved);
                rlimit low = saved;
                // At most 512 descriptors keeps the filling short. Only the soft limit is lowered,
                // so it can be raised again without privileges.
                low.rlim_cur = std::min<rlim_t>(saved.rlim_cur, 512);
                ::setrlimit(RLIMIT_NOFILE, &low);
                for (int fd; (fd = ::open("/dev/null", O_RDONLY | O_CLOEXEC)) >= 0;)
                    fillers.push_back(fd);
            }
            ~Exhaustion() { end(); }
            // Runs once from the test and again from the destructor; the second time the list is
            // empty and the limit is already back, so nothing is closed twice.
            void end()
            {
                for (int fd : fillers)
                    ::close(fd);
                fillers.clear();
                ::setrlimit(RLIMIT_NOFILE, &saved);
            }
        };
        Exhaustion exhaustion;
        std::vector<int>& fillers = exhaustion.fillers;
        QVERIFY(!fillers.empty());

        // The caller takes the last free descriptor; the instance has none left to accept it.
        WarningCounter acceptFailures(QStringLiteral("^Cannot accept a hand-over"));
        ::close(fillers.back());
        fillers.pop_back();
        // The 20 s timeout is longer than the 10 s allowed for the warning below, so the hand-over
        // is still waiting when the descriptors come back.
        auto pending = handOverAsync(running.socketPath(), {}, 20000);
        QTRY_VERIFY_WITH_TIMEOUT(acceptFailures.count > 0, 10000);

        // Released only after the failed accept has been seen. The same waiting hand-over must
        // then be accepted and signalled exactly once.
        exhaustion.end();
        QCOMPARE(await(pending).outcome, HandOver::accepted);
        QCOMPARE(reopen.count(), 1);
        QVERIFY(QFileInfo(running.socketPath()).exists());
        auto again = handOverAsync(running.socketPath(), {"tarvik://later"});
        QCOMPARE(await(again).outcome, HandOver::accepted);
    }
};

TARVIK_TEST_GUILESS_MAIN(SingleInstanceTest)
#include "test_single_instance.moc"
